/*
 * Rebuilds luma from the coded units, then codes the pixel-pair differences that a predictor
 * working on that luma misses. ReconstructLuma must get the same units and quantiser table that go
 * into the group, or the predictions would differ from the decoder's. Its planes feed
 * CodeDetailLines, which fills one slot for each coded field and line parity and settles that
 * slot's step on its own.
 */
#include "detail_lines.h"

#include <algorithm>
#include <cmath>

namespace qmxenc {

namespace {

bool Shown(int j) { return j < 180 || (j >= 192 && j < 372); }

// The entries of one detail slot (the field lines of one parity) at step `step`.
std::vector<SlotEntry> DetailEntries(const FieldTargets& field, const std::vector<int16_t>& luma,
                                     int parity, int step) {
  std::vector<SlotEntry> entries;
  // Keeps value x step within 16 bits: at step 100, values are held to -327..327.
  const int limit = 32767 / step;
  for (int n = parity; n < field.lines; n += 2) {
    const int16_t* x = &luma[n * kLineLuma];
    const float* wanted = &field.lumaDifference[n * kLineLuma];
    for (int group = 0; group < kPositionsPerDetailLine; ++group) {
      SlotEntry entry{static_cast<uint16_t>((n / 2) * kPositionsPerDetailLine + group), {0, 0, 0, 0}};
      bool any = false;
      for (int k = 0; k < 4; ++k) {
        const int j = 4 * group + k;
        if (!Shown(j)) continue;
        const double rest = (wanted[j] - DetailPredictor(x, j)) / step;
        const int value = std::clamp(static_cast<int>(std::lround(rest)), -limit, limit);
        entry.values[k] = static_cast<int16_t>(value);
        any = any || value != 0;
      }
      if (any) entries.push_back(entry);
    }
  }
  return entries;
}

}  // namespace

std::array<std::vector<int16_t>, 4> ReconstructLuma(const CodedUnits& coded, const EncoderOptions& options,
                                                    const SlotQuantisers& table) {
  const int lines = FieldLines(options.standard);
  const int fields = CodedFieldCount(options);
  const TransformVariant variant = VariantOf(options);
  std::array<std::vector<int16_t>, 4> planes;
  for (int f = 0; f < fields; ++f) planes[f].assign(static_cast<size_t>(lines) * kLineLuma, 0);
  for (int block = 0; block < coded.blocks; ++block) {
    int16_t quarters[4][128];
    int quantisers[4][4];
    // All four quarters are filled even when only one field is coded, because ReconstructUnit
    // works on them together.
    for (int f = 0; f < 4; ++f) {
      std::copy(coded.units[kLuma][block][f].begin(), coded.units[kLuma][block][f].end(), quarters[f]);
      RegionQuantisers(table, coded.coding[block].array, kLuma, f, quantisers[f]);
    }
    ReconstructUnit(kLuma, variant, coded.coding[block].temporal, quantisers, quarters);
    const int row = block / kUnitsPerLine, u = block % kUnitsPerLine;
    for (int f = 0; f < fields; ++f) {
      for (int r = 0; r < 8; ++r) {
        std::copy(quarters[f] + 16 * r, quarters[f] + 16 * r + 16, &planes[f][(8 * row + r) * kLineLuma + 16 * u]);
      }
    }
  }
  for (int f = 0; f < fields; ++f) {
    // Has to wait until every block is in place, as it works on a whole line across the units.
    for (int n = 0; n < lines; ++n) SynthesizeLumaLine(&planes[f][n * kLineLuma]);
  }
  return planes;
}

DetailSlots CodeDetailLines(const std::array<FieldTargets, 4>& fields,
                            const std::array<std::vector<int16_t>, 4>& luma,
                            const EncoderOptions& options, int quantiser) {
  DetailSlots out;
  // Slots of fields that are not coded keep this step and have no entries.
  out.quantisers.fill(quantiser);
  for (int f = 0; f < CodedFieldCount(options); ++f) {
    for (int parity = 0; parity < 2; ++parity) {
      const int index = DetailSlot(f, parity) - 28;
      int q = quantiser;
      std::vector<SlotEntry> entries;
      for (;; ++q) {
        const int step = DequantiserStep(TransformVariant::Stepped, q);
        if (step == 0) break;  // 22 and 23: no detail at all
        entries = DetailEntries(fields[f], luma[f], parity, step);
        if (static_cast<int>(entries.size()) <= options.detailEntryCap || q >= 21) break;
      }
      if (static_cast<int>(entries.size()) > options.detailEntryCap) {
        // The cut takes the end of the list, so the last lines of the field lose their detail
        // first.
        out.dropped += static_cast<int>(entries.size()) - options.detailEntryCap;
        entries.resize(options.detailEntryCap);
      }
      // The decoder uses a slot's entries only when there are at least two.
      if (entries.size() == 1) entries.clear();
      out.entries[index] = std::move(entries);
      out.quantisers[index] = q;
    }
  }
  return out;
}

}  // namespace qmxenc
