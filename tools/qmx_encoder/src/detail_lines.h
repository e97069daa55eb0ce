// Coding mode 2's luma detail lines: per field line, the differences of the pixel pairs whose
// sums the field plane carries, coded as what the decoder's predictor leaves over. The
// predictor works on the luma the decoder reconstructs, so the field planes are reconstructed
// here first, bit for bit.
#pragma once

#include <array>
#include <vector>

#include "slot_writer.h"
#include "unit_coefficients.h"

namespace qmxenc {

// The synthesized luma lines (lines x 384) of each coded field, as the decoder has them.
std::array<std::vector<int16_t>, 4> ReconstructLuma(const CodedUnits& coded, const EncoderOptions& options,
                                                    const SlotQuantisers& table);

struct DetailSlots {
  std::array<std::vector<SlotEntry>, 8> entries;  // slots 28..35
  std::array<int, 8> quantisers{};                // the step index each slot ends up with
  int dropped = 0;                                // entries beyond the cap
};

// `quantiser` is the finest step index to try; a slot whose entries exceed options.detailEntryCap
// goes to coarser steps until they fit (and is cut at the cap at step 21).
DetailSlots CodeDetailLines(const std::array<FieldTargets, 4>& fields,
                            const std::array<std::vector<int16_t>, 4>& luma,
                            const EncoderOptions& options, int quantiser);

}  // namespace qmxenc
