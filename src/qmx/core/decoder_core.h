// The QMX decoder core: one coded picture group of the recorders' field-based coding (four
// fields of 240 or 288 lines coded together) into 2, 4 or 8 24-bit bottom-up bitmaps, each a
// BMP file image in memory (54-byte header, then the rows). Plain procedural code over one
// process-wide context (DecoderCoreInit / DecoderCoreTerm at module load and unload); every call
// runs under the core's own process-wide lock, so a caller that holds a lock of its own (the
// decoder filter's) takes it before this one.
#pragma once

#include <windows.h>

// One output record per picture, four words in this order.
struct DecoderCorePicture {
  DWORD groupValue;    // the group's value (offset 4), unchanged
  DWORD pictureValue;  // the picture entry's value (offset 20 + 16 i), unchanged
  BYTE* bitmap;        // the buffer that holds the picture
  DWORD pixels;        // width x height
};

// Every bitmap buffer must hold this many bytes: the BMP image of a 720 x 576 picture and 5
// bytes more. The core writes nothing outside a picture's BMP size.
constexpr DWORD kDecoderCoreBitmapBytes = 1244219;

// Decodes `group` (`groupLength` bytes, the frame's picture data) into `bitmaps[0..7]` and
// returns the number of pictures written (1 to 8), or 0 when nothing usable came out: a missing
// argument or bitmap, a scale outside 0..2, no context, a group shorter than its header area
// (1344 bytes in coding mode 0, 1472 in modes 1 and 2), slot headers or data that are invalid
// (counts, mode-2 quantisers, codes past the group's end, position overflow, runs that miss four
// coefficients per entry), a size the group's line standard or scale does not allow.
//   reserved    not used, 0
//   selector    0 all pictures; 1..count only that picture, into bitmaps[0] (other values: 0)
//   scale       decoding scale 0, 1 or 2 (fewer coefficient bands)
//   sizeIndex   with nativeSize 0: 0..3 for 480-line groups (720 x 480, 360 x 240, 180 x 120,
//               240 x 160), 4..7 for 576-line groups (720 x 576, 360 x 288, 180 x 144, 240 x 192)
//   nativeSize  non-zero: the group's own size at the scale
// Picture i lands in bitmaps[i] with record pictures[i]; the group's single-picture flag yields
// one picture, as selector 1 does. The BMP headers may have been written when the call fails.
int DecoderCoreDecode(DWORD reserved, const BYTE* group, DWORD groupLength, BYTE* const* bitmaps, int selector,
                      int scale, int sizeIndex, DecoderCorePicture* pictures, int nativeSize);

// The picture count that a group's first byte announces (bits 0-1: 1 two, 0 four, 2 or 3 eight
// pictures); 0 for an empty group.
int DecoderCoreGroupPictures(const BYTE* group, DWORD groupLength);

// What a bitmap the core wrote holds, read back from its own header: a caller copying its rows
// sizes the copy from this, not from the size it asked for.
struct DecoderCoreBitmapInfo {
  int width;
  int height;
  DWORD rowBytes;    // 3 * width and the row fill
  DWORD bitmapSize;  // 54 + rowBytes * height
};
// 1 when `bitmap` holds one of the core's headers that fits in `capacity` bytes, else 0.
int DecoderCoreReadBitmapInfo(const BYTE* bitmap, DWORD capacity, DecoderCoreBitmapInfo* info);

// One step of a call, for the stages' own tests: 1 when the group decoded (slot headers, slot
// data, field blocks, conversion), else 0.
struct DecoderCoreContext;
int DecodeCodedGroup(DecoderCoreContext* context);
