/*
 * Runs a decode call from coded group to finished bitmaps. Under the process-wide lock, the call's
 * settings are worked out and stored in the shared context, the slot lists are read, the blocks
 * are decoded into the field planes and the planes are converted to pictures. The later stages get
 * only the context, so preparation has to come first. A 0 from preparation or from slot reading
 * ends the call with 0.
 */
#include "qmx/core/decoder_core.h"

#include <cstring>

#include "common/byte_order.h"
#include "qmx/core/decoder_core_blocks.h"
#include "qmx/core/decoder_core_context.h"
#include "qmx/core/decoder_core_layout.h"
#include "qmx/core/decoder_core_slots.h"
#include "qmx/core/picture_output.h"

namespace {

// Held for the whole call; released on every way out.
class CoreLock {
 public:
  CoreLock() { EnterCriticalSection(DecoderCoreLock()); }
  ~CoreLock() { LeaveCriticalSection(DecoderCoreLock()); }
  // A copy would leave the critical section twice for one entry.
  CoreLock(const CoreLock&) = delete;
  CoreLock& operator=(const CoreLock&) = delete;
};

// Picture end i takes the i-th converted picture: for 8 pictures the left strip of field f is
// picture f, its right strip picture f + 4.
constexpr int kEightPictureOrder[8] = {0, 4, 1, 5, 2, 6, 3, 7};

int GroupSizeOfWord(DWORD word) {
  switch (word & 3) {
    case 1: return 2;
    case 0: return 4;
    // Both 2 and 3 stand for 8 pictures.
    default: return 8;
  }
}

}  // namespace

int DecoderCoreGroupPictures(const BYTE* group, DWORD groupLength) {
  return group && groupLength ? GroupSizeOfWord(group[0]) : 0;
}

int DecodeCodedGroup(DecoderCoreContext* context) {
  // Headers come first, since their entry counts tell the list reader how much to read. A bad
  // group stops here, before any block is decoded, though the bitmap headers are already written
  // by then.
  if (!SetUpSlots(context) || !ReadSlotLists(context)) return 0;
  DecodeFieldBlocks(context);
  ConvertFields(context);
  return 1;
}

int PrepareDecoderCoreCall(DecoderCoreContext* context, const BYTE* group, DWORD groupLength, BYTE* const* bitmaps,
                           int selector, int scale, int sizeIndex, int nativeSize, DecoderCoreLayout* layout) {
  // This length covers the fixed-offset reads that follow in every mode: the last slot header
  // starts at 204 + 32 * 35 = 1324, and its four bytes in use end below 1344.
  if (groupLength < kCoreSlotDataOffsetMode0) return 0;
  const DWORD word = ReadLittleEndian32(group);
  // Code 3 is taken as mode 2. As an example, the word 0x00000805 gives coding mode 1, 576 lines,
  // 2 pictures and no single-picture flag.
  const int codingMode = ((word >> 11) & 3) == 3 ? 2 : static_cast<int>((word >> 11) & 3);
  // Modes 1 and 2 have 128 bytes of block flags ahead of the slot data, hence the longer minimum.
  if (codingMode != 0 && groupLength < kCoreSlotDataOffsetMode12) return 0;
  context->singlePicture = (word >> 31) & 1;
  context->lineStandard = (word >> 2) & 1;
  context->groupSize = GroupSizeOfWord(word);
  context->codingMode = codingMode;
  context->decodingScale = scale;
  context->group = group;
  context->groupLength = groupLength;
  context->temporalMode = static_cast<SHORT>(ReadLittleEndian16(group + kCoreTemporalModeOffset));
  context->pictureSelector = 0;

  int count = context->groupSize;
  // A selector outside 1..count is no error but means all pictures: 5 with a 4-picture group
  // writes four.
  if (selector > 0 && selector <= count) {
    context->pictureSelector = selector;
    count = 1;
  }
  // This overrides whatever selector the caller gave.
  if (context->singlePicture) {
    context->pictureSelector = 1;
    count = 1;
  }

  if (!ChooseDecoderCoreLayout(context->groupSize, context->lineStandard, scale, sizeIndex, nativeSize, layout))
    return 0;
  context->outputWidth = layout->width;
  context->rowFill = DecoderCoreRowFill(layout->width);
  context->horizontalResampling = layout->horizontalCode;
  context->verticalResampling = layout->verticalCode;
  const DWORD bitmapSize = DecoderCoreBitmapSize(layout->width, layout->height);

  // A pass of its own, so that a missing bitmap is found before any header is written.
  for (int i = 0; i < count; ++i) {
    if (!bitmaps[i]) return 0;  // the caller's buffer was not allocated
  }
  for (int i = 0; i < count; ++i) {
    WriteDecoderCoreBitmapHeader(bitmaps[i], layout->width, layout->height);
    // The end is one past the bitmap's last byte. With 8 pictures, end 1 belongs to bitmaps[4];
    // with any other count the order is unchanged.
    context->pictureEnds[i] = bitmaps[count == 8 ? kEightPictureOrder[i] : i] + bitmapSize;
  }
  return count;
}

int DecoderCoreDecode(DWORD reserved, const BYTE* group, DWORD groupLength, BYTE* const* bitmaps, int selector,
                      int scale, int sizeIndex, DecoderCorePicture* pictures, int nativeSize) {
  CoreLock lock;
  DecoderCoreContext* context = DecoderCoreGetContext();
  if (!group || !bitmaps || !pictures || scale < 0 || scale > 2 || !context) return 0;
  DecoderCoreLayout layout = {};
  const int count =
      PrepareDecoderCoreCall(context, group, groupLength, bitmaps, selector, scale, sizeIndex, nativeSize, &layout);
  if (!count || !DecodeCodedGroup(context)) return 0;

  const DWORD groupValue = ReadLittleEndian32(group + kCoreGroupValueOffset);
  for (int i = 0; i < count; ++i) {
    pictures[i].groupValue = groupValue;
    pictures[i].pictureValue = ReadLittleEndian32(group + kCorePictureValueOffset + 16 * i);
    pictures[i].bitmap = bitmaps[i];
    pictures[i].pixels = static_cast<DWORD>(layout.width * layout.height);
  }
  return count;
}

int DecoderCoreReadBitmapInfo(const BYTE* bitmap, DWORD capacity, DecoderCoreBitmapInfo* info) {
  if (!bitmap || !info || capacity < kCoreBitmapHeaderBytes) return 0;
  if (bitmap[0] != 0x42 || bitmap[1] != 0x4D || ReadLittleEndian16(bitmap + 28) != 24) return 0;
  const LONG width = static_cast<LONG>(ReadLittleEndian32(bitmap + 18));
  const LONG height = static_cast<LONG>(ReadLittleEndian32(bitmap + 22));
  // Bounding both sides first keeps the size computation from overflowing. A negative height,
  // which marks a top-down bitmap, is refused as well.
  if (width <= 0 || width > 720 || height <= 0 || height > 576) return 0;
  const DWORD size = DecoderCoreBitmapSize(width, height);
  // A 360 x 240 picture has to state 54 + 1080 * 240 = 259254 bytes.
  if (ReadLittleEndian32(bitmap + 2) != size || size > capacity) return 0;
  info->width = width;
  info->height = height;
  info->rowBytes = static_cast<DWORD>(3 * width + DecoderCoreRowFill(width));
  info->bitmapSize = size;
  return 1;
}
