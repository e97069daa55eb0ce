/*
 * Parses a coded group into slots of positions and values, then turns those into RGB pictures.
 * ReadCodedGroup takes the header fields from fixed offsets and moves one BitReader through the
 * slots, so each slot's start depends on everything read before it. DecodeCodedGroup places the
 * values into the blocks of four fields, undoes the temporal and block transforms, and converts
 * each field line into two strips of 360 pixels. A non-empty error in ReadGroup stops decoding
 * before any slot is used.
 */
#include "group_reader.h"

#include <algorithm>

#include "qmxenc/reconstruction.h"

namespace qmxtest {

// Does not move the position or mark an overrun, so Magnitude can look past the last byte without
// making a complete slot fail.
int BitReader::Peek(size_t ahead) const {
  const size_t bit = bit_ + ahead;
  if (bit / 8 >= size_) return 0;
  return (data_[bit / 8] >> (bit % 8)) & 1;
}

int BitReader::Get() {
  if (bit_ / 8 >= size_) overrun_ = true;
  const int bit = Peek(0);
  ++bit_;
  return bit;
}

uint32_t BitReader::GetBits(int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 1 | static_cast<uint32_t>(Get());
  return value;
}

// Up to two leading zeros, n zeros and a 1 are followed by n more bits, giving 2^n plus those
// bits: 001 01 is 4 + 1 = 5. Longer prefixes have their own rules below.
int BitReader::Magnitude() {
  // The limit also ends the loop past the data, where Peek returns zeros forever.
  int zeros = 0;
  while (zeros < 16 && Peek(zeros) == 0) ++zeros;
  switch (zeros) {
    case 0: Get(); return 1;
    case 1: GetBits(2); return 2 + static_cast<int>(GetBits(1));
    case 2: GetBits(3); return 4 + static_cast<int>(GetBits(2));
    // 0001 followed by 11 is 8. Otherwise the value is 1 and nothing is consumed: in the value
    // loop the sign then takes the first 0 and Run reads 001 as 3.
    case 3:
      if (Peek(4) == 1 && Peek(5) == 1) {
        GetBits(6);
        return 8;
      }
      return 1;  // length 0: the bits stay for the next code
    case 4: GetBits(5); return 9 + static_cast<int>(GetBits(3));
    default: {
      // As many bits follow as there were zeros, the leading 1 among them: 00000 10011 is 19. From
      // sixteen zeros on, the length stays 15 and the value's own top bit is 0, so this form can
      // carry small numbers too; thirty zeros give 0.
      const int length = std::min(zeros, 15);
      GetBits(length);
      return static_cast<int>(GetBits(length));
    }
  }
}

// A run counts the value itself: run 3 means two zeros and then the value. Six zeros already mean
// 7, so no closing 1 follows them.
int BitReader::Run() {
  for (int run = 1; run <= 6; ++run) {
    if (Get() == 1) return run;
  }
  return 7;
}

// A position already on a boundary still moves a whole byte: bit 13 goes to 24, and so does bit
// 16. The padding is neither read nor checked, and stepping over it never marks an overrun.
void BitReader::EndSlot() { bit_ = (bit_ + 7) / 8 * 8 + 8; }

namespace {

uint32_t U32(const std::vector<uint8_t>& g, size_t at) {
  return g[at] | g[at + 1] << 8 | g[at + 2] << 16 | static_cast<uint32_t>(g[at + 3]) << 24;
}
int16_t I16(const std::vector<uint8_t>& g, size_t at) { return static_cast<int16_t>(g[at] | g[at + 1] << 8); }

}  // namespace

// A header of -1 means no entries: no code is read, but EndSlot still advances, so an empty slot
// takes up space in the data.
bool ReadSlotEntries(BitReader& bits, ReadSlot& slot) {
  const int n = slot.header + 1;
  // Starting at -1 lets position 0 be coded as a step of 1; steps 1 and 8 give positions 0 and 8.
  int counter = -1;
  for (int i = 0; i < n; ++i) {
    counter += bits.Magnitude();
    slot.positions.push_back(static_cast<uint16_t>(counter));
  }
  // Runs cross entry borders: 1 with run 1, then -2 with run 7, fills two entries as 1 0 0 0 and 0
  // 0 0 -2. Zeros at the very end need a closing value of magnitude 0, because the loop stops only
  // at exactly four values per entry.
  while (static_cast<int>(slot.values.size()) < 4 * n) {
    const int magnitude = bits.Magnitude();
    const bool negative = bits.Get() == 1;
    const int run = bits.Run();
    if (static_cast<int>(slot.values.size()) + run > 4 * n) return false;
    slot.values.insert(slot.values.end(), run - 1, 0);
    slot.values.push_back(static_cast<int16_t>(negative ? -magnitude : magnitude));
  }
  bits.EndSlot();
  return !bits.Overrun();
}

ReadGroup ReadCodedGroup(const std::vector<uint8_t>& g) {
  ReadGroup r;
  if (g.size() < 4) {
    r.error = "no group word";
    return r;
  }
  r.word = U32(g, 0);
  r.pictures = (r.word & 3) == 0 ? 4 : (r.word & 3) == 1 ? 2 : 8;
  r.lines576 = (r.word >> 2) & 1;
  // A coded mode of 3 is treated as mode 2.
  r.mode = std::min<int>((r.word >> 11) & 3, 2);
  r.single = r.word >> 31;
  if (g.size() < (r.mode == 0 ? 1344u : 1472u)) {
    r.error = "shorter than the header area";
    return r;
  }
  r.groupValue = U32(g, 4);
  for (int i = 0; i < 8; ++i) r.pictureValues[i] = U32(g, 20 + 16 * i);
  r.temporal = I16(g, 172);
  // The 128 flag bytes, one bit per block, exist only outside mode 0. In mode 0 slot data already
  // begins at 1344, so the flags stay zero.
  if (r.mode != 0) std::copy(g.begin() + 1344, g.begin() + 1472, r.flags.begin());
  for (int j = 0; j < 36; ++j) {
    ReadSlot& slot = r.slots[j];
    const size_t at = 204 + 32 * j;
    slot.header = I16(g, at);
    // The two bytes after the header are kept in both readings, and DecodeFields picks one per
    // block. Bytes 05 03 give quantiser16 0x0305 = 773, first 5 and second 3.
    slot.quantiser16 = static_cast<uint16_t>(I16(g, at + 2));
    slot.first = static_cast<int8_t>(g[at + 2]);
    slot.second = static_cast<int8_t>(g[at + 3]);
    if (slot.header < -1 || slot.header > 13827) r.error = "slot header out of range";
    // This range keeps second a valid index into the 24 entries of kStepTable.
    if (r.mode == 2 && (slot.first < 0 || slot.first > 23 || slot.second < 0 || slot.second > 23)) {
      r.error = "mode-2 quantiser out of range";
    }
  }
  if (!r.error.empty()) return r;

  // With the single flag, just the slots of field 0 are present. The others keep no entries and so
  // decode as zero coefficients.
  if (r.single) {
    r.order = {0, 16, 24, 8, 20, 4, 12, 28, 32};
  } else {
    r.order = {0, 16, 24, 1, 17, 25, 2, 18, 26, 3, 19, 27, 8, 20, 9, 21, 10, 22,
               11, 23, 4, 5, 6, 7, 12, 13, 14, 15, 28, 29, 30, 31, 32, 33, 34, 35};
  }
  BitReader bits(g.data(), g.size(), r.mode == 0 ? 1344 : 1472);
  for (size_t i = 0; i < r.order.size(); ++i) {
    ReadSlot& slot = r.slots[r.order[i]];
    slot.startByte = bits.BitPosition() / 8;
    if (!ReadSlotEntries(bits, slot)) {
      r.error = "slot " + std::to_string(r.order[i]) + " does not read";
      return r;
    }
    slot.endByte = bits.BitPosition() / 8;
    // 32 bytes are passed over after slots 24, 20 and 32 in a single-picture group, and after
    // slots 27 and 23 otherwise. endByte is taken before the skip, while r.end includes a skip
    // after the last slot.
    const bool skip = r.single ? (i == 2 || i == 4 || i == 8) : (i == 11 || i == 19);
    if (skip) bits.Skip(32);
  }
  r.end = bits.BitPosition() / 8;
  return r;
}

namespace {

using qmxenc::Sat16;
using qmxenc::Wrap16;

constexpr int kStepTable[24] = {4,   8,   12,  16,   24,   32,   48,   64,   96,   128,  192, 256,
                                384, 512, 768, 1024, 1536, 2048, 3072, 4096, 6144, 8192, 0,   0};

struct Plane {
  std::vector<int16_t> luma, cr, cb;  // lines x 384 / 192 / 192
};

// Which slots fill which places, per component: (first slot of four, first row, first column).
struct SlotFill {
  int slot, row, column;
};
// Each fill names the slot for field 0; field f uses slot + f. Luma's 16x8 block is split into
// four 8x4 parts, cr's 8x8 block into an upper and a lower half, and cb has values for its upper
// four rows only.
const std::vector<SlotFill>& FillsOf(int component) {
  static const std::vector<SlotFill> luma = {{0, 0, 0}, {4, 4, 0}, {8, 0, 8}, {12, 4, 8}};
  static const std::vector<SlotFill> cr = {{16, 0, 0}, {20, 4, 0}};
  static const std::vector<SlotFill> cb = {{24, 0, 0}};
  return component == 0 ? luma : component == 1 ? cr : cb;
}

void DecodeFields(const ReadGroup& r, std::array<Plane, 4>& planes) {
  const int rows = r.lines576 ? 36 : 30;
  const int lines = rows * 8;
  for (Plane& p : planes) {
    p.luma.assign(lines * 384, 0);
    p.cr.assign(lines * 192, 0);
    p.cb.assign(lines * 192, 0);
  }
  // Every slot's entries by position (later entries of a position replace earlier ones).
  std::array<std::vector<int>, 36> byPosition;
  // Inverts each slot into a table from position to entry number, -1 where there is none, so a
  // block finds its eight entries at block * 8 onwards. Positions beyond the picture are dropped.
  // Detail slots are left out because DetailWalk reads them in order.
  for (int j = 0; j < 28; ++j) {
    byPosition[j].assign(rows * 24 * 8, -1);
    for (size_t e = 0; e < r.slots[j].positions.size(); ++e) {
      if (r.slots[j].positions[e] < byPosition[j].size()) byPosition[j][r.slots[j].positions[e]] = static_cast<int>(e);
    }
  }
  const bool other = r.temporal != 0 && r.temporal != 1;
  for (int block = 0; block < rows * 24; ++block) {
    const bool flag = (r.flags[block / 8] >> (block % 8)) & 1;
    // The temporal kind and the quantiser reading are chosen together. In mode 1 with temporal
    // mode 2, a clear flag gives FourPoint with the first byte; a set flag gives the second byte,
    // with Pairwise if the group has two pictures and None otherwise.
    qmxenc::TemporalKind temporal = qmxenc::TemporalKind::None;
    int array = 0;  // 0: 16-bit, 1: first byte, 2: second byte
    if (r.mode == 0) {
      if (!r.single && r.temporal == 0) temporal = qmxenc::TemporalKind::FourPoint;
    } else if (r.single) {
      array = 2;
    } else if (r.temporal == 0 || (other && !flag)) {
      temporal = qmxenc::TemporalKind::FourPoint;
      array = 1;
    } else {
      temporal = r.pictures == 2 ? qmxenc::TemporalKind::Pairwise : qmxenc::TemporalKind::None;
      array = 2;
    }
    const qmxenc::TransformVariant variant = r.mode < 2 ? qmxenc::TransformVariant::Shifted
                                             : r.single ? qmxenc::TransformVariant::Single
                                                        : qmxenc::TransformVariant::Stepped;
    for (int component = 0; component < 3; ++component) {
      const int columns = component == 0 ? 16 : 8;
      int16_t quarters[4][128] = {};
      for (const SlotFill& fill : FillsOf(component)) {
        for (int f = 0; f < 4; ++f) {
          const ReadSlot& slot = r.slots[fill.slot + f];
          for (int local = 0; local < 8; ++local) {
            const int e = byPosition[fill.slot + f][block * 8 + local];
            if (e < 0) continue;
            // An entry holds four neighbouring coefficients of one row. Slot 12 with local 3 lands
            // on row 4 + 1 and column 8 + 4, so at indexes 92 to 95.
            for (int v = 0; v < 4; ++v) {
              quarters[f][(fill.row + local / 2) * columns + fill.column + 4 * (local % 2) + v] = slot.values[4 * e + v];
            }
          }
        }
      }
      // The temporal step combines the same coefficient across the fields, so all four must be
      // filled before it, and it must come before the per-field block transform.
      int16_t* fields[4] = {quarters[0], quarters[1], quarters[2], quarters[3]};
      qmxenc::InverseTemporal(temporal, fields, component == 0 ? 128 : 64);
      // First slots of the quantiser regions, to which the field is added: luma in field 2 takes
      // them from slots 2, 6, 10 and 10.
      static constexpr int kFirst[3][4] = {{0, 4, 8, 8}, {16, 20, 28, 28}, {24, 28, 28, 28}};
      for (int f = 0; f < 4; ++f) {
        int q[4];
        for (int region = 0; region < 4; ++region) {
          const ReadSlot& s = r.slots[kFirst[component][region] + f];
          q[region] = array == 0 ? s.quantiser16 : array == 1 ? s.first : s.second;
        }
        qmxenc::InverseBlockTransform(variant, component, quarters[f], q);
        const int row = block / 24, u = block % 24;
        for (int rr = 0; rr < 8; ++rr) {
          std::vector<int16_t>& plane = component == 0 ? planes[f].luma : component == 1 ? planes[f].cr : planes[f].cb;
          const int width = component == 0 ? 384 : 192;
          std::copy(quarters[f] + rr * columns, quarters[f] + rr * columns + columns,
                    &plane[(row * 8 + rr) * width + u * columns]);
        }
      }
    }
  }
  // Line synthesis works on all 384 samples of a line, so it has to wait until every block is in
  // place.
  for (Plane& p : planes) {
    for (int n = 0; n < lines; ++n) qmxenc::SynthesizeLumaLine(&p.luma[n * 384]);
  }
}

uint8_t Clamp(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Fixed point with six fraction bits. Neutral colour with Y 128 gives 112 * 74 = 8288, and 8288 >>
// 6 = 129.
void PutPixel(uint8_t* rgb, int yValue, int cbValue, int crValue) {
  const int y = Wrap16(Sat16(yValue - 16) * 74);
  const int cb = Sat16(cbValue - 128), cr = Sat16(crValue - 128);
  rgb[2] = Clamp(Sat16(y + Wrap16(cb * 129)) >> 6);
  rgb[1] = Clamp(Sat16(y - Sat16(Wrap16(cr * 52) + Wrap16(cb * 25))) >> 6);
  rgb[0] = Clamp(Sat16(y + Wrap16(cr * 102)) >> 6);
}

// A mode-2 detail slot as the conversion walks it, line by line.
struct DetailWalk {
  // Position and index carry over between calls, so Next must be called once per line, in line
  // order. A line spans 96 positions of four values: on the second line, position 100 fills
  // detail[16] to detail[19].
  const ReadSlot* slot;
  int position = 0;
  size_t index = 0;
  // The line's 384 detail values and the step, or 0 when the slot has fewer than two entries.
  int Next(int16_t* detail) {
    std::fill(detail, detail + 384, 0);
    if (slot->positions.size() < 2) return 0;
    while (index < slot->positions.size() && index < 4983 && slot->positions[index] < position + 96) {
      const int at = 4 * (slot->positions[index] - position);
      for (int v = 0; v < 4; ++v) {
        if (at >= 0) detail[at + v] = slot->values[4 * index + v];
      }
      ++index;
    }
    position += 96;
    return kStepTable[slot->second];
  }
};

// One field line into its two strips of 360 pixels (each 3 bytes).
void ConvertLine(const int16_t* x, const int16_t* cr, const int16_t* cb, int mode, DetailWalk* walk,
                 uint8_t* left, uint8_t* right) {
  // Each chunk turns 8 luma samples into 16 pixels. Chunks 0 to 22 fill the left strip and 24 to
  // 46 the right, the last of each giving 8 pixels: 22 * 16 + 8 = 360. Chunk 23 produces no
  // output.
  int16_t detail[384] = {};
  const int step = mode == 2 ? walk->Next(detail) : 0;
  // Zero for the first chunk, because sample 0 has no left neighbour to read.
  int carried = 0;  // the predictor for the first sample of the next chunk
  // Nonzero only where the left neighbour exceeds the right one, compared as unsigned: 100 and 60
  // give 40, while 60 and 100 give 0.
  auto predictor = [&](int j) {
    const uint16_t a = static_cast<uint16_t>(x[j - 1]), b = static_cast<uint16_t>(x[j + 1]);
    return a > b ? static_cast<int>(static_cast<int16_t>(static_cast<uint16_t>(a - b))) : 0;
  };
  uint8_t* out = left;
  for (int k = 0; k < 47; ++k) {
    if (k == 23) {
      out = right;
      continue;
    }
    int y[16], c1[8], c2[8];
    for (int m = 0; m < 8; ++m) {
      const int j = 8 * k + m;
      // Samples are on twice the pixel scale. Mode 2 splits one into a pair around it: 200 with h
      // = 10 gives 105 and 95. The other modes interpolate: 200 followed by 204 gives 100 and 101.
      if (mode == 2) {
        const int p = m == 0 ? carried : predictor(j);
        const int h = Sat16(Wrap16(detail[j] * step) + (static_cast<int16_t>(p) >> 3));
        y[2 * m] = Sat16(x[j] + h) >> 1;
        y[2 * m + 1] = Sat16(x[j] - h) >> 1;
      } else {
        y[2 * m] = x[j] >> 1;
        y[2 * m + 1] = Sat16(x[j] + x[j + 1]) >> 2;
      }
    }
    if (mode == 2) carried = predictor(8 * k + 8);
    // One colour sample covers four pixels: two use the sample itself and two its mean with the
    // next sample.
    for (int m = 0; m < 4; ++m) {
      const int c = 4 * k + m;
      c1[2 * m] = mode == 2 ? static_cast<uint16_t>(cr[c]) >> 1 : cr[c] >> 1;
      c2[2 * m] = mode == 2 ? static_cast<uint16_t>(cb[c]) >> 1 : cb[c] >> 1;
      c1[2 * m + 1] = Sat16(cr[c] + cr[c + 1]) >> 2;
      c2[2 * m + 1] = Sat16(cb[c] + cb[c + 1]) >> 2;
    }
    const int pixels = (k == 22 || k == 46) ? 8 : 16;
    for (int p = 0; p < pixels; ++p) {
      PutPixel(out, y[p], c2[p / 2], c1[p / 2]);
      out += 3;
    }
  }
}

}  // namespace

std::vector<RgbPicture> DecodeCodedGroup(const std::vector<uint8_t>& group) {
  const ReadGroup r = ReadCodedGroup(group);
  if (!r.error.empty()) return {};
  std::array<Plane, 4> planes;
  DecodeFields(r, planes);
  const int lines = r.lines576 ? 288 : 240;
  const int count = r.single ? 1 : r.pictures;
  const int width = r.pictures == 8 ? 360 : 720;
  const int height = r.pictures == 2 ? 2 * lines : lines;
  std::vector<RgbPicture> pictures(count);
  for (RgbPicture& p : pictures) {
    p.width = width;
    p.height = height;
    p.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  }
  std::vector<uint8_t> unused(360 * 3);
  // A single-picture group of two-field pictures still converts field 1. Its slots are empty, but
  // the conversion's level offsets decide what the odd rows show.
  const int fields = r.single ? (r.pictures == 2 ? 2 : 1) : 4;
  for (int f = 0; f < fields; ++f) {
    DetailWalk even{&r.slots[28 + f]}, odd{&r.slots[32 + f]};
    for (int n = 0; n < lines; ++n) {
      uint8_t *left, *right;
      if (r.pictures == 8) {
        left = &pictures[f].rgb[static_cast<size_t>(n) * width * 3];
        right = r.single ? unused.data() : &pictures[f + 4].rgb[static_cast<size_t>(n) * width * 3];
      } else {
        RgbPicture& p = pictures[r.pictures == 2 ? f / 2 : f];
        const int row = r.pictures == 2 ? 2 * n + f % 2 : n;
        left = &p.rgb[static_cast<size_t>(row) * width * 3];
        right = left + 360 * 3;
      }
      ConvertLine(&planes[f].luma[n * 384], &planes[f].cr[n * 192], &planes[f].cb[n * 192], r.mode,
                  n % 2 == 0 ? &even : &odd, left, right);
    }
  }
  return pictures;
}

}  // namespace qmxtest
