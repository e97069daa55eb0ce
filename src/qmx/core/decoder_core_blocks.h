// Block decoding: every unit of the group's block rows, one component at a time, gathered,
// inverse transformed per field and stored into the four field planes.
#pragma once

#include <cstddef>

#include "qmx/core/decoder_core_context.h"

// For each block row (30 or 36): 24 units of luma, then of Cr, then of Cb.
void DecodeFieldBlocks(DecoderCoreContext* context);

// One unit position of one component, all four fields. `unitPlace` is the sample offset of the
// unit in a field plane's block row (the same in all four planes): 16u in the luma lines, 8u in
// the Cr or Cb lines.
void DecodeBlockUnit(int component, DecoderCoreContext* context, size_t unitPlace, int blockNumber);
