// The decoder core's output sizes: the native size of a group at each decoding scale, the
// requested sizes and the resampling codes that produce them, and the pictures' BMP header.
#pragma once

#include <windows.h>

struct DecoderCoreLayout {
  int width;
  int height;
  int horizontalCode;
  int verticalCode;
};

// 1 with the layout filled, 0 when the combination is refused: with `nativeSize` the group's own
// size at the scale; otherwise `sizeIndex` 0..3 (480-line groups: 720 x 480, 360 x 240,
// 180 x 120, 240 x 160) or 4..7 (576-line groups: 720 x 576, 360 x 288, 180 x 144, 240 x 192),
// at the scales each group size accepts for it.
int ChooseDecoderCoreLayout(int groupSize, int lineStandard, int scale, int sizeIndex, int nativeSize,
                            DecoderCoreLayout* layout);

constexpr DWORD kCoreBitmapHeaderBytes = 54;
inline int DecoderCoreRowFill(int width) { return width == 90 ? 2 : 0; }
inline DWORD DecoderCoreBitmapSize(int width, int height) {
  return kCoreBitmapHeaderBytes + static_cast<DWORD>(3 * width + DecoderCoreRowFill(width)) * height;
}

// The 54-byte header of a 24-bit bottom-up bitmap of this size.
void WriteDecoderCoreBitmapHeader(BYTE* bitmap, int width, int height);

// Steps of a decode call before the group's slots are read: the group word (size, line
// standard, coding mode, single-picture flag), the temporal mode, the picture selector, the
// layout and the BMP headers and picture ends. The number of pictures the call writes, or 0
// when the group is shorter than its header area, the size is refused or a bitmap is missing.
struct DecoderCoreContext;
int PrepareDecoderCoreCall(DecoderCoreContext* context, const BYTE* group, DWORD groupLength, BYTE* const* bitmaps,
                           int selector, int scale, int sizeIndex, int nativeSize, DecoderCoreLayout* layout);
