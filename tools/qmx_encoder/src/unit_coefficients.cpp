/*
 * Turns field samples into the quantised coefficients of each unit and then corrects chroma that
 * would decode below zero. AnalyseFields produces unquantised coefficients indexed by component,
 * block and field. CodeUnits chooses a temporal transform and quantiser array for each block,
 * quantises with them and records the choice. LiftNegativeChroma runs last, since it needs that
 * recorded choice to rebuild the chroma exactly as ReconstructUnit does, and it changes only the
 * first coefficient of a field.
 */
#include "unit_coefficients.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bit_writer.h"
#include "forward_transform.h"

namespace qmxenc {

namespace {

// The field must have 8 * BlockRows lines, for example 240 for 30 rows, or the block numbers would
// not match the units allocated by AnalyseFields. Each luma line is split into bands first, so a
// unit's 16 luma columns are 8 lows followed by 8 highs, the layout SynthesizeLumaLine reads back.
void AnalyseField(const FieldTargets& field, TransformVariant variant, int f, AnalysedUnits& out) {
  const int rows = field.lines / 8;
  std::vector<int> low(static_cast<size_t>(field.lines) * 192), high(low.size());
  for (int n = 0; n < field.lines; ++n) {
    AnalyseLumaLine(&field.luma[n * kLineLuma], &low[n * 192], &high[n * 192]);
  }
  for (int row = 0; row < rows; ++row) {
    for (int u = 0; u < kUnitsPerLine; ++u) {
      const int block = row * kUnitsPerLine + u;
      AnalysedQuarter& luma = out.units[kLuma][block][f];
      AnalysedQuarter& cr = out.units[kCr][block][f];
      AnalysedQuarter& cb = out.units[kCb][block][f];
      for (int r = 0; r < 8; ++r) {
        const int n = 8 * row + r;
        for (int c = 0; c < 8; ++c) {
          luma[r * 16 + c] = low[n * 192 + 8 * u + c];
          luma[r * 16 + 8 + c] = high[n * 192 + 8 * u + c];
          cr[r * 8 + c] = field.cr[n * kLineChroma + 8 * u + c];
          cb[r * 8 + c] = field.cb[n * kLineChroma + 8 * u + c];
        }
      }
      ForwardBlockTransform(variant, kLuma, luma.data());
      ForwardBlockTransform(variant, kCr, cr.data());
      ForwardBlockTransform(variant, kCb, cb.data());
      // PlaceOfSlot gives Cb rows 0 to 3 only, so values left here would be counted as bits and
      // reconstructed although no slot can hold them. The transform fills the whole quarter, so
      // the clearing has to follow it.
      std::fill(cb.begin() + 32, cb.begin() + 64, 0);  // Cb rows 4-7 carry no coefficients
    }
  }
}

// Must number the regions as the dequantiser does. Luma index 73 is row 4, column 9, hence region
// 3; chroma has 8 columns and stays in regions 0 and 1.
int RegionOf(int component, int index) {
  const int columns = kQuarterColumns[component];
  return (index / columns < 4 ? 0 : 1) + (index % columns < 8 ? 0 : 2);
}

// The limit keeps level * step within 16 bits, because the dequantiser wraps instead of
// saturating: step 6144 allows levels up to 5, or 30720. It also rules out -32768, which WriteSlot
// rejects. The step must not be 0.
int Quantise(double value, int step) {
  const int limit = 32767 / step;
  return std::clamp(static_cast<int>(std::lround(value / step)), -limit, limit);
}

// One component of one unit position under `coding`: the coded values of the four fields and
// a rough count of the bits they take.
int CodeComponent(const std::array<AnalysedQuarter, 4>& analysed, int component, UnitCoding coding,
                  TransformVariant variant, const SlotQuantisers& table, int codedFields,
                  std::array<Quarter, 4>& coded) {
  int steps[4];
  {
    int quantisers[4];
    // Field 0's quantisers serve all four fields. The decoder recombines fields before
    // dequantising, so the table has to give the fields of a region equal quantisers for the
    // temporal transform to invert correctly.
    RegionQuantisers(table, coding.array, component, 0, quantisers);
    for (int region = 0; region < 4; ++region) steps[region] = DequantiserStep(variant, quantisers[region]);
  }
  for (Quarter& quarter : coded) quarter.fill(0);
  int bits = 0;
  for (int i = 0; i < kQuarterValues[component]; ++i) {
    const int step = steps[RegionOf(component, i)];
    if (step == 0) continue;
    const double f0 = analysed[0][i], f1 = analysed[1][i], f2 = analysed[2][i], f3 = analysed[3][i];
    int values[4] = {0, 0, 0, 0};
    switch (coding.temporal) {
      case TemporalKind::FourPoint:
        // The signs match those of InverseTemporal and the division by 4 sits on this side: fields
        // 40, 36, 20, 16 become 28, 10, 2, 0 at step 1, and the decoder's plain sums restore them.
        values[0] = Quantise((f0 + f1 + f2 + f3) / 4, step);
        values[1] = Quantise((f0 + f1 - f2 - f3) / 4, step);
        values[2] = Quantise((f0 - f1 + f2 - f3) / 4, step);
        values[3] = Quantise((f0 - f1 - f2 + f3) / 4, step);
        break;
      case TemporalKind::Pairwise:
        values[0] = Quantise((f0 + f1) / 2, step);
        values[1] = Quantise((f0 - f1) / 2, step);
        values[2] = Quantise((f2 + f3) / 2, step);
        values[3] = Quantise((f2 - f3) / 2, step);
        break;
      case TemporalKind::None:
        // Without a temporal transform each field stands alone, and fields past the coded count
        // stay zero.
        for (int f = 0; f < 4; ++f) values[f] = f < codedFields ? Quantise(analysed[f][i], step) : 0;
        break;
    }
    for (int f = 0; f < 4; ++f) {
      coded[f][i] = static_cast<int16_t>(values[f]);
      // The estimate covers nonzero values only, with 3 bits added for sign and run; the cost of
      // entry positions is left out.
      if (values[f] != 0) bits += MagnitudeCodeLength(std::abs(values[f])) + 3;
    }
  }
  return bits;
}

bool PolicyFlag(BlockFlagPolicy policy, int block) {
  switch (policy) {
    case BlockFlagPolicy::AllSet: return true;
    case BlockFlagPolicy::Alternate: return block % 2 == 1;
    // Adaptive also lands here, so its first trial in CodeUnits runs with the flag clear.
    default: return false;
  }
}

// The lowest sample of each coded field of one chroma unit as the decoder reconstructs it.
std::array<int, 4> LowestChroma(const std::array<Quarter, 4>& coded, int component, UnitCoding coding,
                                TransformVariant variant, const SlotQuantisers& table, int codedFields) {
  int16_t quarters[4][128];
  int quantisers[4][4];
  for (int f = 0; f < 4; ++f) {
    // Works on a copy, because ReconstructUnit overwrites its input and the coded levels are still
    // needed.
    std::copy(coded[f].begin(), coded[f].begin() + kQuarterValues[component], quarters[f]);
    RegionQuantisers(table, coding.array, component, f, quantisers[f]);
  }
  ReconstructUnit(component, variant, coding.temporal, quantisers, quarters);
  std::array<int, 4> lowest{};
  for (int f = 0; f < codedFields; ++f) {
    // The minimum starts at 0, so a field without negative samples reports 0 and is left alone.
    for (int i = 0; i < kQuarterValues[component]; ++i) lowest[f] = std::min<int>(lowest[f], quarters[f][i]);
  }
  return lowest;
}

}  // namespace

// Returns how many chroma units were raised, counting Cr and Cb of a block separately.
int LiftNegativeChroma(CodedUnits& coded, const EncoderOptions& options, const SlotQuantisers& table) {
  const TransformVariant variant = VariantOf(options);
  const int codedFields = CodedFieldCount(options);
  int lifted = 0;
  for (int block = 0; block < coded.blocks; ++block) {
    const UnitCoding coding = coded.coding[block];
    for (int component : {kCr, kCb}) {
      std::array<Quarter, 4>& unit = coded.units[component][block];
      int quantisers[4];
      RegionQuantisers(table, coding.array, component, 0, quantisers);
      const int step = DequantiserStep(variant, quantisers[0]);
      // With step 0 the coefficient has no effect on the samples, and the divisions below would
      // fail.
      if (step == 0) continue;
      // The coded mean of field f reaches the fields of its temporal group: all four, a pair,
      // or f alone.
      const int groupSize = coding.temporal == TemporalKind::FourPoint ? 4
                            : coding.temporal == TemporalKind::Pairwise ? 2 : 1;
      bool raised = false;
      // Each pass measures the real reconstruction again, since rounding in the transform can
      // leave a sample below zero. The bound ends the loop when the coefficient has reached its
      // cap and raising it no longer helps.
      for (int attempt = 0; attempt < 16; ++attempt) {
        const std::array<int, 4> lowest = LowestChroma(unit, component, coding, variant, table, codedFields);
        bool changed = false;
        for (int head = 0; head < codedFields; head += groupSize) {
          const int groupLowest = *std::min_element(lowest.begin() + head, lowest.begin() + head + groupSize);
          if (groupLowest >= 0) continue;
          // The mean reaches every sample at a sixteenth of its dequantised value.
          const int raise = (16 * (1 - groupLowest) + step - 1) / step;
          // A lowest sample of -3 at step 32 gives (16 * 4 + 31) / 32 = 2 levels, rounded up so
          // that the lift is not too small. The cap is the same as in Quantise.
          unit[head][0] = static_cast<int16_t>(std::min(unit[head][0] + raise, 32767 / step));
          changed = true;
        }
        if (!changed) break;
        raised = true;
      }
      lifted += raised ? 1 : 0;
    }
  }
  return lifted;
}

AnalysedUnits AnalyseFields(const std::array<FieldTargets, 4>& fields, const EncoderOptions& options) {
  AnalysedUnits out;
  out.blocks = BlockCount(options.standard);
  for (auto& component : out.units) component.assign(out.blocks, {});
  // Fields past the coded count keep the zeros assigned above.
  for (int f = 0; f < CodedFieldCount(options); ++f) AnalyseField(fields[f], VariantOf(options), f, out);
  return out;
}

CodedUnits CodeUnits(const AnalysedUnits& analysed, const EncoderOptions& options,
                     const SlotQuantisers& table) {
  CodedUnits out;
  out.blocks = analysed.blocks;
  for (auto& component : out.units) component.assign(out.blocks, {});
  out.blockFlags.assign(out.blocks, 0);
  out.coding.resize(out.blocks);
  const TransformVariant variant = VariantOf(options);
  const int codedFields = CodedFieldCount(options);
  // A trial of both flag values is worthwhile only where the flag is read; elsewhere UnitCodingOf
  // gives the same coding for either.
  const bool adaptive = options.blockFlags == BlockFlagPolicy::Adaptive && BlockFlagsRead(options);
  for (int block = 0; block < out.blocks; ++block) {
    auto codeWith = [&](bool flag, std::array<std::array<Quarter, 4>, 3>& units) {
      const UnitCoding coding = UnitCodingOf(options, flag);
      int bits = 0;
      for (int component = 0; component < 3; ++component) {
        bits += CodeComponent(analysed.units[component][block], component, coding, variant, table,
                              codedFields, units[component]);
      }
      return bits;
    };
    std::array<std::array<Quarter, 4>, 3> chosen, other;
    // Mode 0 has no room for flags in the group, so they stay clear whatever the policy.
    bool flag = options.codingMode != 0 && PolicyFlag(options.blockFlags, block);
    int bits = codeWith(flag, chosen);
    // The comparison is strict, so on equal cost the clear flag stays. The second trial writes to
    // its own buffer, which leaves the first result intact if it loses.
    if (adaptive && codeWith(true, other) < bits) {
      flag = true;
      chosen = other;
    }
    out.blockFlags[block] = flag ? 1 : 0;
    out.coding[block] = UnitCodingOf(options, flag);
    for (int component = 0; component < 3; ++component) out.units[component][block] = chosen[component];
  }
  return out;
}

}  // namespace qmxenc
