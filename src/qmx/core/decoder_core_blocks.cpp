/*
 * Turns a coded group's coefficients into samples in the planes of its four fields, one block unit
 * at a time. DecodeFieldBlocks gives each unit its place and number; DecodeBlockUnit gathers its
 * coefficients, picks quantisers and transform variant, and has the transform write all four
 * planes. Units share the context's one block buffer, so they must run one after another.
 */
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
  // The previous unit's values are still here; a place the gather leaves unwritten must read as 0.
  std::memset(block, 0, (component == kCoreLuma ? kCoreBlockBufferValues : kCoreBlockBufferValues / 2) * sizeof(SHORT));
  const LONG* quantisers = QuantiserArray(GatherUnitCoefficients(component, block, context, blockNumber));
  const int lineSamples = component == kCoreLuma ? kCoreLumaLineSamples : kCoreChromaLineSamples;
  const int* regions = kRegionSlots[component];
  // The single-picture flag counts only in coding mode 2.
  const CoreTransformVariant variant = context->codingMode != 2 ? CoreTransformVariant::kShifted
                                       : context->singlePicture ? CoreTransformVariant::kSingle
                                                                : CoreTransformVariant::kStepped;
  int fieldQuantisers[4][4];
  SHORT* rows[4][8];
  for (int field = 0; field < 4; ++field) {
    // With base slots 0, 4, 8, 8, field 3 takes entries 3, 7, 11 and 11.
    for (int region = 0; region < 4; ++region) fieldQuantisers[field][region] = quantisers[regions[region] + field];
    // Rows 0-3 into the block row's first half-row, rows 4-7 into its second.
    SHORT* place = DecoderCoreFieldPlane(context, field) + unitPlace;
    // Row 5, for example, starts at place + kCoreHalfRowSamples + lineSamples.
    for (int row = 0; row < 8; ++row)
      rows[field][row] = place + (row / 4) * kCoreHalfRowSamples + (row % 4) * lineSamples;
  }
  InverseBlockTransformUnit(variant, component, block, fieldQuantisers, &kCoreMode2Steps, rows);
}

// Block numbers restart for each component: row 2, unit 5 is block 53 in luma, Cr and Cb alike.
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
