#include "qmx/core/decoder_core_blocks.h"

#include <cstring>

#include "qmx/core/decoder_core_gather.h"
#include "qmx/core/decoder_core_slots.h"
#include "qmx/core/inverse_block_transform.h"

namespace {

// The slots whose quantisers dequantise regions A, B, C and D of field 0's quarter (field b adds b).
constexpr int kRegionSlots[3][4] = {{0, 4, 8, 8}, {16, 20, 28, 28}, {24, 28, 28, 28}};

const LONG* QuantiserArray(int array) {
  const DecoderCoreQuantisers* arrays = DecoderCoreQuantiserArrays();
  return array == kCoreArrayA ? arrays->a : array == kCoreArrayB ? arrays->b : arrays->c;
}

}  // namespace

void DecodeBlockUnit(int component, DecoderCoreContext* context, size_t unitPlace, int blockNumber) {
  // The chroma quarters fill the buffer's first half only; the second half is never read.
  SHORT* block = context->blockBuffer;
  std::memset(block, 0, (component == kCoreLuma ? kCoreBlockBufferValues : kCoreBlockBufferValues / 2) * sizeof(SHORT));
  const LONG* quantisers = QuantiserArray(GatherUnitCoefficients(component, block, context, blockNumber));
  const int width = CoreQuarterWidth(component);
  const int lineSamples = component == kCoreLuma ? kCoreLumaLineSamples : kCoreChromaLineSamples;
  const int* regions = kRegionSlots[component];
  const CoreTransformVariant variant = context->codingMode != 2 ? CoreTransformVariant::kShifted
                                       : context->singlePicture ? CoreTransformVariant::kSingle
                                                                : CoreTransformVariant::kStepped;
  for (int field = 0; field < 4; ++field) {
    const SHORT* quarter = block + field * 8 * width;
    const int fieldQuantisers[4] = {quantisers[regions[0] + field], quantisers[regions[1] + field],
                                    quantisers[regions[2] + field], quantisers[regions[3] + field]};
    // Rows 0-3 into the block row's first half-row, rows 4-7 into its second.
    SHORT* place = DecoderCoreFieldPlane(context, field) + unitPlace;
    SHORT* rows[8];
    for (int row = 0; row < 8; ++row) rows[row] = place + (row / 4) * kCoreHalfRowSamples + (row % 4) * lineSamples;
    InverseBlockTransformToRows(variant, component, quarter, fieldQuantisers, &kCoreMode2Steps, rows);
  }
}

void DecodeFieldBlocks(DecoderCoreContext* context) {
  const int rows = DecoderCoreBlockRows(context);
  for (int row = 0; row < rows; ++row) {
    const size_t rowPlace = static_cast<size_t>(row) * kCoreBlockRowSamples;
    for (int unit = 0; unit < 24; ++unit) DecodeBlockUnit(kCoreLuma, context, rowPlace + 16 * unit, 24 * row + unit);
    for (int unit = 0; unit < 24; ++unit)
      DecodeBlockUnit(kCoreCr, context, rowPlace + kCoreCrLinesOffset + 8 * unit, 24 * row + unit);
    for (int unit = 0; unit < 24; ++unit)
      DecodeBlockUnit(kCoreCb, context, rowPlace + kCoreCbLinesOffset + 8 * unit, 24 * row + unit);
  }
}
