// The group's coefficients unit by unit: the block analysis of every coded field, then, per
// unit position, the forward temporal transform over the four fields and the quantisation that
// the decoder's gathering, temporal combination and dequantisation undo.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "field_targets.h"
#include "group_layout.h"

namespace qmxenc {

using Quarter = std::array<int16_t, 128>;
using AnalysedQuarter = std::array<int, 128>;

struct AnalysedUnits {
  int blocks = 0;
  std::array<std::vector<std::array<AnalysedQuarter, 4>>, 3> units;  // [component][block][field]
};

struct CodedUnits {
  int blocks = 0;
  std::array<std::vector<std::array<Quarter, 4>>, 3> units;  // [component][block][field]
  std::vector<uint8_t> blockFlags;                           // per block, as written
  std::vector<UnitCoding> coding;                            // per block, as the decoder reads it
};

AnalysedUnits AnalyseFields(const std::array<FieldTargets, 4>& fields, const EncoderOptions& options);

CodedUnits CodeUnits(const AnalysedUnits& analysed, const EncoderOptions& options,
                     const SlotQuantisers& table);

// Coding mode 2 halves the even colour-difference samples as unsigned values, so a sample that
// decodes below zero (an edge's overshoot plus quantisation) would show as a huge one. Raises
// the mean of every unit where that happens until none does. Returns how many units it raised.
int LiftNegativeChroma(CodedUnits& coded, const EncoderOptions& options, const SlotQuantisers& table);

}  // namespace qmxenc
