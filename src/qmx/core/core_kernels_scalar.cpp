// The reference kernels: every step in plain signed 16-bit arithmetic as the coding states it.
#include <cstring>

#include "qmx/core/block_lifting.h"
#include "qmx/core/colour_conversion.h"
#include "qmx/core/core_kernels.h"
#include "qmx/core/inverse_block_transform.h"

namespace {

// C[2m] = c >> 1 (logical when `unsignedHalves`), C[2m+1] = (c + c') >> 2, m = 0..3.
void UpsampleChroma(const SHORT* c, bool unsignedHalves, SHORT* out) {
  // Four chroma values become eight, but five are read: c[4], the right neighbour, is needed for
  // the last odd output. With c[0] = 10 and c[1] = 20 the first two outputs are 5 and 7. The
  // logical halving differs only for negative input: -2 gives 32767 instead of -1.
  for (int m = 0; m < 4; ++m) {
    out[2 * m] = unsignedHalves ? ShiftRightUnsigned(c[m], 1) : ShiftRight(c[m], 1);
    out[2 * m + 1] = ShiftRight(AddSat(c[m], c[m + 1]), 2);
  }
}

// Pixel p takes Y[p] and the chroma values C[p div 2].
void ConvertPixels(const SHORT* y, const SHORT* cb, const SHORT* cr, BYTE* bgr) {
  for (int p = 0; p < 16; ++p) ConvertYcbcrPixel(y[p], cb[p / 2], cr[p / 2], bgr + 3 * p);
}

// Y[2m] = x[m] >> 1, Y[2m+1] = (x[m] + x[m+1]) >> 2.
void Chunk(const SHORT* x, const SHORT* cb, const SHORT* cr, BYTE* bgr) {
  SHORT y[16];
  for (int m = 0; m < 8; ++m) {
    y[2 * m] = ShiftRight(x[m], 1);
    y[2 * m + 1] = ShiftRight(AddSat(x[m], x[m + 1]), 2);
  }
  SHORT u[8];
  SHORT v[8];
  UpsampleChroma(cb, false, u);
  UpsampleChroma(cr, false, v);
  ConvertPixels(y, u, v, bgr);
}

// H[j] = D[j] * step + (P[j] >> 3), Y[2m] = (x + H) >> 1, Y[2m+1] = (x - H) >> 1, P[j] the
// unsigned difference x[j-1] - x[j+1] (0 when x[j+1] is not smaller), the first carried in.
void DetailChunk(const SHORT* x, const SHORT* detail, SHORT step, SHORT* carried, const SHORT* cb, const SHORT* cr,
                 BYTE* bgr) {
  SHORT y[16];
  for (int m = 0; m < 8; ++m) {
    const SHORT predictor = m == 0 ? *carried : SubUnsignedSat(x[m - 1], x[m + 1]);
    // With x[m-1] = 100, x[m] = 90, x[m+1] = 60, a detail of 2 and a step of 3, the predictor is
    // 40 and h = 6 + 5 = 11, so the pair becomes 50 and 39.
    const SHORT h = AddSat(MulLow(detail[m], step), ShiftRight(predictor, 3));
    y[2 * m] = ShiftRight(AddSat(x[m], h), 1);
    y[2 * m + 1] = ShiftRight(SubSat(x[m], h), 1);
  }
  *carried = SubUnsignedSat(x[7], x[9]);
  SHORT u[8];
  SHORT v[8];
  UpsampleChroma(cb, true, u);
  UpsampleChroma(cr, true, v);
  ConvertPixels(y, u, v, bgr);
}

// x[2j] = (a[j] - ((b[j] + b[j-1]) >> 1)) >> 1 (for j < 4 the update is b[j]), x[2j+1] = b[j] +
// ((x[2j] + x[2j+2]) >> 1); a[j], b[j] the low and high bands (unit u: samples 16u.., 16u+8..).
void SynthesizeLuma(const SHORT* source, SHORT* destination) {
  // One entry more than the 192 pairs of the line: the last odd sample, x[383], needs x[384] as
  // its right neighbour. That entry is why source samples 384 and 392 are read.
  SHORT low[193];
  SHORT high[193];
  for (int j = 0; j < 193; ++j) {
    // The bands alternate in runs of eight: j = 9 takes its low value from sample 17 and its high
    // value from sample 25.
    low[j] = source[16 * (j / 8) + j % 8];
    high[j] = source[16 * (j / 8) + 8 + j % 8];
  }
  SHORT x[385];
  // All even samples come first, because each odd one is predicted from the even samples on both
  // sides.
  for (int j = 0; j < 193; ++j) {
    const SHORT update = j < 4 ? high[j] : ShiftRight(AddSat(high[j], high[j - 1]), 1);
    x[2 * j] = ShiftRight(SubSat(low[j], update), 1);
  }
  for (int j = 0; j < 192; ++j) x[2 * j + 1] = AddSat(high[j], ShiftRight(AddSat(x[2 * j], x[2 * j + 2]), 1));
  // The result is copied out only after the whole source has been read, which lets the two lines
  // be the same buffer; x[384] is dropped.
  std::memcpy(destination, x, 384 * sizeof(SHORT));
}

void Dequantise(int component, SHORT* quarter, const SHORT* const factors[4]) {
  const int width = CoreQuarterWidth(component);
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < width; ++column) {
      // Regions 0 and 1 are the upper and lower rows of columns 0-7, 2 and 3 those of columns
      // 8-15, which only luma has. Row 5, column 9 takes region 3, factor 1.
      const int region = (column >= 8 ? 2 : 0) + (row >= 4 ? 1 : 0);
      SHORT& value = quarter[row * width + column];
      value = MulLow(value, factors[region][column % 4]);
    }
  }
}

void HorizontalSteps(int component, SHORT* quarter, SHORT levelOffset, bool halvingCoarsest) {
  const int width = CoreQuarterWidth(component);
  auto at = [quarter, width](int row, int column) -> SHORT& { return quarter[row * width + column]; };
  // 2. Level offset on the mean.
  at(0, 0) = AddWrap(at(0, 0), levelOffset);
  // 3. Coarsest horizontal step (its sums wrap).
  const SHORT a = at(0, 0);
  // Both inputs are copied before either place is overwritten. For 100 and 20 the results are 60
  // and 40 with halving, 120 and 80 without.
  const SHORT b = at(0, 1);
  at(0, 0) = halvingCoarsest ? ShiftRight(AddWrap(a, b), 1) : AddWrap(a, b);
  at(0, 1) = halvingCoarsest ? ShiftRight(SubWrap(a, b), 1) : SubWrap(a, b);
  // 4. Coarsest vertical step, columns 0 to 3.
  for (int column = 0; column < 4; ++column) {
    const SHORT top = at(0, column);
    const SHORT bottom = at(1, column);
    at(0, column) = ShiftRight(AddSat(top, bottom), 1);
    at(1, column) = ShiftRight(SubSat(top, bottom), 1);
  }
  // 5. Level-2 horizontal, rows 0 and 1; 6. level-1 horizontal, rows 0 to 3.
  for (int row = 0; row < 2; ++row) SynthesizeHorizontal(LiftingLine{&at(row, 0), 1}, 2, true);
  // This must follow the level-2 step, whose results in rows 0 and 1 are part of its input.
  for (int row = 0; row < 4; ++row) SynthesizeHorizontal(LiftingLine{&at(row, 0), 1}, 4, false);
}

void VerticalSteps(int component, SHORT* quarter) {
  const int width = CoreQuarterWidth(component);
  // A stride of one row width walks down a column. Level 2 has to finish before the level-1 loop
  // below, which works on its results in columns 0-7.
  for (int column = 0; column < 8; ++column) SynthesizeVerticalHalved(LiftingLine{quarter + column, width}, 2);
  for (int column = 0; column < width; ++column) SynthesizeVerticalHalved(LiftingLine{quarter + column, width}, 4);
}

void BlockTransform(int component, const SHORT* quarter, const SHORT* const factors[4], SHORT levelOffset,
                    bool halvingCoarsest, SHORT* const rows[8]) {
  // Room for a luma quarter of 16 by 8; chroma fills half. Working on a copy leaves the input
  // unchanged until the rows are written, so those rows may lie in the quarter itself.
  SHORT work[128];
  const int width = CoreQuarterWidth(component);
  std::memcpy(work, quarter, 8 * width * sizeof(SHORT));
  Dequantise(component, work, factors);
  HorizontalSteps(component, work, levelOffset, halvingCoarsest);
  VerticalSteps(component, work);
  for (int row = 0; row < 8; ++row) std::memmove(rows[row], work + row * width, width * sizeof(SHORT));
}

void Temporal(CoreTemporalTransform transform, SHORT* blockBuffer, int values, int pitch) {
  if (transform == CoreTemporalTransform::kNone) return;
  SHORT* q0 = blockBuffer;
  SHORT* q1 = blockBuffer + pitch;
  SHORT* q2 = blockBuffer + 2 * pitch;
  SHORT* q3 = blockBuffer + 3 * pitch;
  // The four values at one index are all read before any is written, so the transform runs in
  // place. Sums saturate while differences wrap: 30000 and -10000 differ by 40000, which is stored
  // as -25536.
  for (int i = 0; i < values; ++i) {
    const SHORT a = AddSat(q0[i], q1[i]);
    const SHORT b = SubWrap(q0[i], q1[i]);
    const SHORT c = AddSat(q2[i], q3[i]);
    const SHORT d = SubWrap(q2[i], q3[i]);
    if (transform == CoreTemporalTransform::kPairwise) {
      q0[i] = a;
      q1[i] = b;
      q2[i] = c;
      q3[i] = d;
    } else {
      // Values 8, 2, 3, 1 give a = 10, b = 6, c = 4, d = 2; the pairwise form stores these as they
      // are, this one stores 14, 6, 8, 4.
      q0[i] = AddSat(a, c);
      q1[i] = SubWrap(a, c);
      q2[i] = AddSat(b, d);
      q3[i] = SubWrap(b, d);
    }
  }
}

void Chunks(const SHORT* x, const SHORT* cb, const SHORT* cr, BYTE* bgr, int count) {
  for (int k = 0; k < count; ++k) Chunk(x + 8 * k, cb + 4 * k, cr + 4 * k, bgr + 48 * k);
}

void DetailChunks(const SHORT* x, const SHORT* detail, SHORT step, SHORT* carried, const SHORT* cb, const SHORT* cr,
                  BYTE* bgr, int count) {
  // Chunks must run from left to right, since each leaves in `carried` the predictor that the next
  // one starts with.
  for (int k = 0; k < count; ++k)
    DetailChunk(x + 8 * k, detail + 8 * k, step, carried, cb + 4 * k, cr + 4 * k, bgr + 48 * k);
}

// The entries are matched by position, so their order must stay that of the fields of
// DecoderCoreKernels.
constexpr DecoderCoreKernels kScalar = {"scalar",
                                        Chunks,
                                        DetailChunks,
                                        SynthesizeLuma,
                                        BlockTransform,
                                        CoreUnitTransformByQuarters<BlockTransform>,
                                        Temporal};

}  // namespace

const DecoderCoreKernels& ScalarCoreKernels() { return kScalar; }
