/*
 * Decides how large the output pictures are and which resampling codes lead there, and writes the
 * matching bitmap header. A native size is computed from the group size and scale, while a
 * requested size is looked up in a table that also limits the scale. On refusal the layout is left
 * untouched.
 */
#include "qmx/core/decoder_core_layout.h"

#include <cstring>

#include "common/byte_order.h"

namespace {

struct RequestedCell {
  // Largest decoding scale accepted for this size; larger ones are refused.
  int highestScale;
  int horizontalCode;
  int verticalCode;
};

// By group size (2, 4, 8 pictures) and requested width (720, 360, 180, 240).
constexpr RequestedCell kRequested[3][4] = {
    {{0, 1, 1}, {1, 2, 2}, {2, 4, 4}, {2, 3, 3}},
    {{0, 1, 6}, {0, 2, 1}, {2, 4, 2}, {0, 3, 5}},
    {{0, 6, 6}, {0, 1, 1}, {1, 2, 2}, {0, 5, 5}},
};
constexpr int kRequestedWidth[4] = {720, 360, 180, 240};
constexpr int kRequestedHeight[2][4] = {{480, 240, 120, 160}, {576, 288, 144, 192}};

int GroupSizeRow(int groupSize) { return groupSize == 2 ? 0 : groupSize == 4 ? 1 : 2; }

}  // namespace

int ChooseDecoderCoreLayout(int groupSize, int lineStandard, int scale, int sizeIndex, int nativeSize,
                            DecoderCoreLayout* layout) {
  if (scale < 0 || scale > 2) return 0;
  const int fieldLines = lineStandard ? 288 : 240;
  if (nativeSize) {
    constexpr int kCodes[3][2] = {{1, 1}, {2, 2}, {4, 2}};
    const int fullWidth = groupSize == 8 ? 360 : 720;
    const int fullHeight = groupSize == 2 ? 2 * fieldLines : fieldLines;
    layout->width = fullWidth >> scale;
    // The height is halved at most once: scale 2 narrows the picture further but keeps the height
    // of scale 1. A 480-line group of 2 gives 720 x 480, 360 x 240 and 180 x 240.
    layout->height = groupSize == 2 ? (scale == 0 ? fullHeight : fieldLines) : (scale == 0 ? fullHeight : fieldLines / 2);
    layout->horizontalCode = kCodes[scale][0];
    layout->verticalCode = kCodes[scale][1];
    return 1;
  }
  const int first = lineStandard ? 4 : 0;
  // An index belonging to the other line standard is refused. Index 6 with 576 lines is column 2,
  // so 180 x 144.
  if (sizeIndex < first || sizeIndex > first + 3) return 0;
  const int column = sizeIndex - first;
  const RequestedCell& cell = kRequested[GroupSizeRow(groupSize)][column];
  if (scale > cell.highestScale) return 0;
  layout->width = kRequestedWidth[column];
  layout->height = kRequestedHeight[lineStandard ? 1 : 0][column];
  layout->horizontalCode = cell.horizontalCode;
  layout->verticalCode = cell.verticalCode;
  return 1;
}

void WriteDecoderCoreBitmapHeader(BYTE* bitmap, int width, int height) {
  // Fields not set below stay zero, among them the compression field, where zero means
  // uncompressed.
  std::memset(bitmap, 0, kCoreBitmapHeaderBytes);
  bitmap[0] = 0x42;
  bitmap[1] = 0x4D;
  WriteLittleEndian32(bitmap + 2, DecoderCoreBitmapSize(width, height));
  WriteLittleEndian32(bitmap + 10, kCoreBitmapHeaderBytes);
  WriteLittleEndian32(bitmap + 14, 40);
  WriteLittleEndian32(bitmap + 18, static_cast<DWORD>(width));
  // A positive height marks the rows as stored bottom-up.
  WriteLittleEndian32(bitmap + 22, static_cast<DWORD>(height));
  WriteLittleEndian16(bitmap + 26, 1);
  WriteLittleEndian16(bitmap + 28, 24);
}
