/*
 * Encodes a set of pictures into one group and, when a byte limit is set, coarsens the quantisers
 * until the group fits. EncodeGroup checks its input, then builds the field targets and their
 * analysis once, since neither depends on the raise. Each attempt takes a raise and redoes the
 * rest: quantiser table, coded units, detail lines in mode 2, and serialising to bytes and
 * statistics. Problems found by the checks or by the limit come back as text in the result's
 * error, which is empty on success.
 */
#include <algorithm>
#include <string>

#include "detail_lines.h"
#include "group_layout.h"
#include "qmxenc/encoder.h"
#include "qmxenc/group_writer.h"
#include "slot_writer.h"
#include "unit_coefficients.h"

namespace qmxenc {

namespace {

// Slots share a band in fours, so slot / 4 picks it: slot 13 gives 3 and lumaHigh, while 28 and up
// fall to detail.
int BandOfSlot(const BandQuantisers& bands, int slot) {
  switch (slot / 4) {
    case 0: return bands.lumaLow;
    case 1: return bands.lumaVertical;
    case 2:
    case 3: return bands.lumaHigh;  // the decoder takes slots 8-11's for both luma high regions
    case 4: return bands.crLow;
    case 5: return bands.crHigh;
    case 6: return bands.cb;
    default: return bands.detail;
  }
}

// The coarsest quantiser that still codes anything.
int CoarsestQuantiser(const EncoderOptions& options) {
  return VariantOf(options) == TransformVariant::Stepped ? 21 : 15;
}

bool InRange(const BandQuantisers& bands, int low, int high) {
  for (int v : {bands.lumaLow, bands.lumaVertical, bands.lumaHigh, bands.crLow, bands.crHigh, bands.cb,
                bands.detail}) {
    if (v < low || v > high) return false;
  }
  return true;
}

// A band raised by `raise`, but not past the coarsest useful value; a band set to decode to zero
// (a negative shift, or one beyond the coarsest) stays as it is.
int Raised(const EncoderOptions& options, int value, int raise) {
  // With a coarsest value of 15, a band at 12 raised by 5 stops at 15, while 20 and -1 come back
  // unchanged.
  const int coarsest = CoarsestQuantiser(options);
  return value < 0 || value >= coarsest ? value : std::min(value + raise, coarsest);
}

// Fills all three sets whatever the coding mode; mode0 and first both come from options.first, and
// second from options.second.
SlotQuantisers BuildQuantiserTable(const EncoderOptions& options, int raise) {
  SlotQuantisers table;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const int first = Raised(options, BandOfSlot(options.first, slot), raise);
    const int second = Raised(options, BandOfSlot(options.second, slot), raise);
    table.mode0[slot] = first;
    table.first[slot] = first;
    table.second[slot] = second;
  }
  return table;
}

// Gathers one slot's groups of four coefficients from all blocks. Positions rise through the list,
// and all-zero groups are left out, so a slot may end up empty.
std::vector<SlotEntry> BlockSlotEntries(const CodedUnits& coded, int slot) {
  const SlotPlace place = PlaceOfSlot(slot);
  const int columns = kQuarterColumns[place.component];
  std::vector<SlotEntry> entries;
  for (int block = 0; block < coded.blocks; ++block) {
    const Quarter& quarter = coded.units[place.component][block][place.field];
    for (int local = 0; local < kPositionsPerBlock; ++local) {
      // Two groups of four lie side by side in a row: local 5 is row 2 of the region, columns 4 to
      // 7.
      const int start = (place.firstRow + local / 2) * columns + place.firstColumn + 4 * (local % 2);
      SlotEntry entry{static_cast<uint16_t>(block * kPositionsPerBlock + local),
                      {quarter[start], quarter[start + 1], quarter[start + 2], quarter[start + 3]}};
      if (entry.values != std::array<int16_t, 4>{0, 0, 0, 0}) entries.push_back(entry);
    }
  }
  return entries;
}

struct Attempt {
  std::vector<uint8_t> bytes;
  EncodeStats stats;
};

// Turns one attempt's data into bytes and statistics. Slots that SlotOrder does not return keep
// empty entries but still get quantisers.
Attempt Serialise(const EncoderOptions& options, const SlotQuantisers& table, const CodedUnits& coded,
                  const DetailSlots& detail) {
  GroupContent content;
  content.groupWord = GroupWordOf(options.pictures, options.standard == LineStandard::Lines576,
                                  options.codingMode, options.singlePicture) |
                      options.groupWordExtra;
  content.groupValue = options.groupValue;
  content.pictureValues = options.pictureValues;
  content.temporalMode = options.temporalMode;
  content.codes = {options.zeroLengthRow, options.longFormPeriod};
  for (int slot : SlotOrder(options.singlePicture)) {
    content.slots[slot].entries = slot >= 28 ? detail.entries[slot - 28] : BlockSlotEntries(coded, slot);
  }
  Attempt out;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    GroupSlot& s = content.slots[slot];
    s.quantiser16 = table.mode0[slot];
    s.first = table.first[slot];
    // Mode 2 may have moved a detail slot to a coarser step than the table holds, so the step its
    // entries were coded with is written instead.
    s.second = slot >= 28 && options.codingMode == 2 ? detail.quantisers[slot - 28] : table.second[slot];
    out.stats.slotEntries[slot] = static_cast<int>(s.entries.size());
    out.stats.slotQuantiserFirst[slot] = options.codingMode == 0 ? s.quantiser16 : s.first;
    out.stats.slotQuantiserSecond[slot] = options.codingMode == 0 ? s.quantiser16 : s.second;
  }
  if (options.codingMode != 0) {
    for (int block = 0; block < coded.blocks; ++block) {
      // Flags fill each byte from the lowest bit: block 10 sets bit 2 of byte 1.
      if (coded.blockFlags[block]) content.blockFlags[block / 8] |= static_cast<uint8_t>(1u << (block % 8));
    }
  }
  SlotCodeCounts counts;
  out.bytes = WriteGroup(content, &counts);
  out.stats.zeroLengthCodes = counts.zeroLengthCodes;
  out.stats.longFormCodes = counts.longFormCodes;
  out.stats.droppedDetailEntries = detail.dropped;
  for (int block = 0; block < coded.blocks; ++block) {
    out.stats.blockFlagsSet += coded.blockFlags[block];
    int& units = coded.coding[block].temporal == TemporalKind::FourPoint ? out.stats.unitsFourPoint
                 : coded.coding[block].temporal == TemporalKind::Pairwise ? out.stats.unitsPairwise
                                                                          : out.stats.unitsNone;
    // One temporal kind is recorded per block and counts for three units.
    units += 3;
  }
  return out;
}

std::string CheckPictures(const std::vector<Picture>& pictures, const EncoderOptions& options) {
  if (static_cast<int>(pictures.size()) != ExpectedPictureCount(options)) {
    return "expected " + std::to_string(ExpectedPictureCount(options)) + " pictures, got " +
           std::to_string(pictures.size());
  }
  const PictureSize size = NativePictureSize(options);
  for (const Picture& picture : pictures) {
    if (picture.width != size.width || picture.height != size.height) {
      return "pictures must be " + std::to_string(size.width) + " x " + std::to_string(size.height) +
             ", got " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
    }
    // ToYCbCr relies on this size: it reads 3 x width x height bytes in either pixel format.
    if (picture.pixels.size() != static_cast<size_t>(size.width) * size.height * 3) {
      return "a picture's pixel buffer does not hold 3 bytes per pixel";
    }
  }
  return {};
}

}  // namespace

// Two pictures are full frames whose rows alternate between two fields, four are one field each,
// and eight are half as wide because two share each field's lines.
PictureSize NativePictureSize(const EncoderOptions& options) {
  const int field = options.standard == LineStandard::Lines480 ? 240 : 288;
  if (options.pictures == 2) return {720, 2 * field};
  if (options.pictures == 8) return {360, field};
  return {720, field};
}

int ExpectedPictureCount(const EncoderOptions& options) {
  return options.singlePicture ? 1 : options.pictures;
}

// Returns the first problem found, or an empty string. Quantiser limits depend on the mode; mode 0
// checks only the first set, which supplies its single quantiser per slot.
std::string CheckOptions(const EncoderOptions& options) {
  if (options.pictures != 2 && options.pictures != 4 && options.pictures != 8) return "pictures must be 2, 4 or 8";
  if (options.codingMode < 0 || options.codingMode > 2) return "coding mode must be 0, 1 or 2";
  if (options.detailEntryCap < 0) return "detail entry cap must not be negative";
  if (options.longFormPeriod < 0) return "long-form period must not be negative";
  switch (options.codingMode) {
    case 0:
      if (!InRange(options.first, 0, 65535)) return "mode 0 quantisers are 16-bit values (0..65535)";
      break;
    case 1:
      if (!InRange(options.first, -128, 127) || !InRange(options.second, -128, 127)) {
        return "mode 1 quantisers are signed bytes (-128..127)";
      }
      break;
    default:
      if (!InRange(options.first, 0, 23) || !InRange(options.second, 0, 23)) {
        return "mode 2 quantisers must lie in 0..23";
      }
      break;
  }
  return {};
}

EncodedGroup EncodeGroup(const std::vector<Picture>& pictures, const EncoderOptions& options) {
  EncodedGroup result;
  result.error = CheckOptions(options);
  if (result.error.empty()) result.error = CheckPictures(pictures, options);
  if (!result.error.empty()) return result;

  std::vector<YCbCrPlanes> planes;
  for (const Picture& picture : pictures) planes.push_back(ToYCbCr(picture));
  const std::array<FieldTargets, 4> fields = BuildFieldTargets(planes, options);
  const AnalysedUnits analysed = AnalyseFields(fields, options);

  // Encodes everything at one raise. Changed quantisers change the decoded luma, so the detail
  // lines must be predicted afresh each time.
  auto attemptAt = [&](int raise) {
    const SlotQuantisers table = BuildQuantiserTable(options, raise);
    CodedUnits coded = CodeUnits(analysed, options, table);
    DetailSlots detail;
    int liftedUnits = 0;
    if (options.codingMode == 2) {
      // Comes before the reconstruction and Serialise so that both read the units in their final
      // state.
      liftedUnits = LiftNegativeChroma(coded, options, table);
      detail = CodeDetailLines(fields, ReconstructLuma(coded, options, table), options,
                               Raised(options, options.second.detail, raise));
    }
    Attempt attempt = Serialise(options, table, coded, detail);
    attempt.stats.quantiserRaise = raise;
    attempt.stats.liftedChromaUnits = liftedUnits;
    return attempt;
  };
  // A limit of 0 means none, so the first attempt then stands.
  auto fits = [&](const Attempt& a) { return options.maxGroupBytes == 0 || a.bytes.size() <= options.maxGroupBytes; };

  Attempt best = attemptAt(0);
  if (!fits(best)) {
    // The group shrinks as the quantisers grow: the smallest raise that fits, by bisection.
    int low = 0, high = CoarsestQuantiser(options) + 1;
    // At this raise every band that can be raised sits at the coarsest value, so raising further
    // would not make the group smaller.
    Attempt coarsest = attemptAt(high);
    if (!fits(coarsest)) {
      result.error = "the group does not fit in " + std::to_string(options.maxGroupBytes) + " bytes";
      return result;
    }
    best = std::move(coarsest);
    // `low` is a raise that did not fit and `high` one that did, with `best` encoded at `high`, so
    // the result fits when the loop ends. From 0 and 22 it tries 11 first and makes at most five
    // attempts.
    while (high - low > 1) {
      const int middle = (low + high) / 2;
      Attempt attempt = attemptAt(middle);
      if (fits(attempt)) {
        high = middle;
        best = std::move(attempt);
      } else {
        low = middle;
      }
    }
  }
  result.bytes = std::move(best.bytes);
  result.stats = best.stats;
  return result;
}

}  // namespace qmxenc
