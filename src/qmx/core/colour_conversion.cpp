#include "qmx/core/colour_conversion.h"

#include <cstring>

#include "qmx/core/core_kernels.h"
#include "qmx/core/sample_arithmetic.h"

namespace {

// A line is converted in 47 chunks of 8 luma and 4 chroma samples (each with its right
// neighbour); chunk 23 (luma 184..191) is never shown and ends the left strip, chunks 22 and 46
// give only their first 8 pixels, so that each strip is 360 pixels.
constexpr int kChunks = 47;
constexpr int kSkippedChunk = 23;
// Chunks 0..21 and 24..45: the full chunks of the left and of the right strip.
constexpr int kFullChunksPerStrip = 22;

int ChunkPixels(int chunk) { return chunk == 22 || chunk == 46 ? 8 : 16; }

// Copies the kept pixels of a chunk's groups of 8 and returns where the next pixel goes.
// `group` counts the groups of the line (code 3 keeps 0, 3, 6, then 1, 4, 7, then 2, 5 in turn).
BYTE* EmitPixels(const BYTE* bgr, int pixels, int horizontalCode, int* group, BYTE* out) {
  if (horizontalCode < 2 || horizontalCode > 4) {
    std::memcpy(out, bgr, 3 * pixels);
    *group += pixels / 8;
    return out + 3 * pixels;
  }
  for (int first = 0; first < pixels; first += 8, ++*group) {
    const int start = horizontalCode == 3 ? *group % 3 : 0;
    for (int p = start; p < 8; p += horizontalCode) {
      std::memcpy(out, bgr + 3 * (first + p), 3);
      out += 3;
    }
  }
  return out;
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

void SynthesizeLumaLine(const SHORT* source, SHORT* destination) { CoreKernels().synthesizeLuma(source, destination); }

// Codes that keep every pixel take the 22 full chunks of each strip straight into the row in one
// run; the 8-pixel chunks and the thinning codes go through a chunk's worth of scratch, so that
// nothing beyond the row's pixels is written.
void ConvertLineToRgb(const SHORT* luma, const SHORT* cr, const SHORT* cb, BYTE* firstTarget, BYTE* secondTarget,
                      int groupSize, int horizontalCode) {
  const DecoderCoreKernels& kernels = CoreKernels();
  const bool everyPixel = horizontalCode < 2 || horizontalCode > 4;
  BYTE* out = firstTarget;
  int group = 0;
  BYTE bgr[48];
  for (int chunk = 0; chunk < kChunks; ++chunk) {
    if (chunk == kSkippedChunk) {
      if (groupSize == 8) out = secondTarget;
      continue;
    }
    if (everyPixel && ChunkPixels(chunk) == 16) {
      const int run = kFullChunksPerStrip;  // every full chunk of the strip, from its first
      kernels.chunks(luma + 8 * chunk, cb + 4 * chunk, cr + 4 * chunk, out, run);
      out += 48 * run;
      chunk += run - 1;
      continue;
    }
    kernels.chunks(luma + 8 * chunk, cb + 4 * chunk, cr + 4 * chunk, bgr, 1);
    out = EmitPixels(bgr, ChunkPixels(chunk), horizontalCode, &group, out);
  }
}

void ConvertDetailLineToRgb(const SHORT* luma, SHORT* detailBuffer, const SHORT* cr, const SHORT* cb,
                            BYTE* firstTarget, BYTE* secondTarget, int groupSize, int horizontalCode,
                            DecoderCoreSlot* detailSlot, const CoreStepTable& steps) {
  // The detail line: the slot's next 96 positions, four values each. A slot of fewer than two
  // entries contributes nothing.
  SHORT step = 0;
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

  const DecoderCoreKernels& kernels = CoreKernels();
  const bool everyPixel = horizontalCode < 2 || horizontalCode > 4;
  BYTE* out = firstTarget;
  int group = 0;
  SHORT carried = 0;  // P of the chunk's first sample; 0 at the start of the line
  BYTE bgr[48];
  for (int chunk = 0; chunk < kChunks; ++chunk) {
    if (chunk == kSkippedChunk) {
      // The value carried into sample 192 stays that of sample 184.
      if (groupSize == 8) out = secondTarget;
      continue;
    }
    if (everyPixel && ChunkPixels(chunk) == 16) {
      const int run = kFullChunksPerStrip;
      kernels.detailChunks(luma + 8 * chunk, detailBuffer + 8 * chunk, step, &carried, cb + 4 * chunk, cr + 4 * chunk,
                           out, run);
      out += 48 * run;
      chunk += run - 1;
      continue;
    }
    kernels.detailChunks(luma + 8 * chunk, detailBuffer + 8 * chunk, step, &carried, cb + 4 * chunk, cr + 4 * chunk,
                         bgr, 1);
    out = EmitPixels(bgr, ChunkPixels(chunk), horizontalCode, &group, out);
  }
}
