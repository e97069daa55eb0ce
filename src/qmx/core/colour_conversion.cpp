#include "qmx/core/colour_conversion.h"

#include <cstring>

#include "qmx/core/sample_arithmetic.h"

namespace {

// A line is converted in 47 chunks of 8 luma and 4 chroma samples (each with its right
// neighbour); chunk 23 (luma 184..191) is never shown and ends the left strip, chunks 22 and 46
// give only their first 8 pixels, so that each strip is 360 pixels.
constexpr int kChunks = 47;
constexpr int kSkippedChunk = 23;

int ChunkPixels(int chunk) { return chunk == 22 || chunk == 46 ? 8 : 16; }

// Writes the kept pixels of groups of 8 and returns where the next pixel goes. `group` counts
// the groups of the line (code 3 keeps 0, 3, 6, then 1, 4, 7, then 2, 5 in turn).
BYTE* EmitPixels(const SHORT* luma, const SHORT* cb, const SHORT* cr, int pixels, int horizontalCode, int* group,
                 BYTE* out) {
  for (int first = 0; first < pixels; first += 8, ++*group) {
    for (int p = 0; p < 8; ++p) {
      bool keep = true;
      switch (horizontalCode) {
        case 2: keep = p % 2 == 0; break;
        case 3: keep = p % 3 == *group % 3; break;
        case 4: keep = p % 4 == 0; break;
        default: break;
      }
      if (!keep) continue;
      const int pixel = first + p;
      ConvertYcbcrPixel(luma[pixel], cb[pixel / 2], cr[pixel / 2], out);
      out += 3;
    }
  }
  return out;
}

// C[2m] = c >> 1 (logical when `unsignedHalves`), C[2m+1] = (c + c') >> 2, m = 0..3.
void UpsampleChroma(const SHORT* c, bool unsignedHalves, SHORT* out) {
  for (int m = 0; m < 4; ++m) {
    out[2 * m] = unsignedHalves ? ShiftRightUnsigned(c[m], 1) : ShiftRight(c[m], 1);
    out[2 * m + 1] = ShiftRight(AddSat(c[m], c[m + 1]), 2);
  }
}

}  // namespace

void ConvertYcbcrPixel(SHORT luma, SHORT cb, SHORT cr, BYTE* bgr) {
  const SHORT y = MulLow(SubSat(luma, 16), 74);
  const SHORT u = SubSat(cb, 128);
  const SHORT v = SubSat(cr, 128);
  bgr[0] = ClampToByte(ShiftRight(AddSat(y, MulLow(u, 129)), 6));
  bgr[1] = ClampToByte(ShiftRight(SubSat(y, AddSat(MulLow(v, 52), MulLow(u, 25))), 6));
  bgr[2] = ClampToByte(ShiftRight(AddSat(y, MulLow(v, 102)), 6));
}

void SynthesizeLumaLine(const SHORT* source, SHORT* destination) {
  // Low band a[j] and high band b[j], j = 0..192 (192 taken from the samples after the line).
  SHORT low[193];
  SHORT high[193];
  for (int j = 0; j < 193; ++j) {
    low[j] = source[16 * (j / 8) + j % 8];
    high[j] = source[16 * (j / 8) + 8 + j % 8];
  }
  SHORT x[385];
  for (int j = 0; j < 193; ++j) {
    const SHORT update = j < 4 ? high[j] : ShiftRight(AddSat(high[j], high[j - 1]), 1);
    x[2 * j] = ShiftRight(SubSat(low[j], update), 1);
  }
  for (int j = 0; j < 192; ++j) x[2 * j + 1] = AddSat(high[j], ShiftRight(AddSat(x[2 * j], x[2 * j + 2]), 1));
  std::memcpy(destination, x, 384 * sizeof(SHORT));
}

void ConvertLineToRgb(const SHORT* luma, const SHORT* cr, const SHORT* cb, BYTE* firstTarget, BYTE* secondTarget,
                      int groupSize, int horizontalCode) {
  BYTE* out = firstTarget;
  int group = 0;
  for (int chunk = 0; chunk < kChunks; ++chunk) {
    if (chunk == kSkippedChunk) {
      if (groupSize == 8) out = secondTarget;
      continue;
    }
    const SHORT* x = luma + 8 * chunk;
    SHORT y[16];
    for (int m = 0; m < 8; ++m) {
      y[2 * m] = ShiftRight(x[m], 1);
      y[2 * m + 1] = ShiftRight(AddSat(x[m], x[m + 1]), 2);
    }
    SHORT u[8];
    SHORT v[8];
    UpsampleChroma(cb + 4 * chunk, false, u);
    UpsampleChroma(cr + 4 * chunk, false, v);
    out = EmitPixels(y, u, v, ChunkPixels(chunk), horizontalCode, &group, out);
  }
}

void ConvertDetailLineToRgb(const SHORT* luma, SHORT* detailBuffer, const SHORT* cr, const SHORT* cb,
                            BYTE* firstTarget, BYTE* secondTarget, int groupSize, int horizontalCode,
                            DecoderCoreSlot* detailSlot, const CoreStepTable& steps) {
  // The detail line: the slot's next 96 positions, four values each. A slot of fewer than two
  // entries contributes nothing.
  int step = 0;
  if (detailSlot->countMinusOne >= 1) {
    std::memset(detailBuffer, 0, 384 * sizeof(SHORT));
    const int start = detailSlot->runningPosition;
    const int limit = start + 96;
    while (detailSlot->readIndex < kCoreDetailEntryLimit && detailSlot->positions[detailSlot->readIndex] < limit) {
      const int place = 4 * (detailSlot->positions[detailSlot->readIndex] - start);
      std::memcpy(detailBuffer + place, detailSlot->values[detailSlot->readIndex], 4 * sizeof(SHORT));
      ++detailSlot->readIndex;
    }
    detailSlot->runningPosition = static_cast<WORD>(limit);
    const int quantiser = detailSlot->secondQuantiser;
    step = quantiser >= 0 && quantiser < kCoreStepCount ? steps[quantiser][0] : 0;
  }

  BYTE* out = firstTarget;
  int group = 0;
  SHORT carried = 0;  // P of the chunk's first sample; 0 at the start of the line
  for (int chunk = 0; chunk < kChunks; ++chunk) {
    if (chunk == kSkippedChunk) {
      // The value carried into sample 192 stays that of sample 184.
      if (groupSize == 8) out = secondTarget;
      continue;
    }
    const int base = 8 * chunk;
    SHORT y[16];
    for (int m = 0; m < 8; ++m) {
      const int j = base + m;
      const SHORT predictor = m == 0 ? carried : SubUnsignedSat(luma[j - 1], luma[j + 1]);
      const SHORT h = AddSat(MulLow(detailBuffer[j], step), ShiftRight(predictor, 3));
      y[2 * m] = ShiftRight(AddSat(luma[j], h), 1);
      y[2 * m + 1] = ShiftRight(SubSat(luma[j], h), 1);
    }
    carried = SubUnsignedSat(luma[base + 7], luma[base + 9]);
    SHORT u[8];
    SHORT v[8];
    UpsampleChroma(cb + 4 * chunk, true, u);
    UpsampleChroma(cr + 4 * chunk, true, v);
    out = EmitPixels(y, u, v, ChunkPixels(chunk), horizontalCode, &group, out);
  }
}
