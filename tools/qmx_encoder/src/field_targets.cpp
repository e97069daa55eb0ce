#include "field_targets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qmxenc {

namespace {

constexpr int kStripPixels = 360;
constexpr int kStripLuma = 192, kShownLuma = 180;
constexpr int kStripChroma = 96;
// At twice the 8-bit scale: (Y - 16) x 74 and (Cb - 128) x 129 stay within 16 bits.
constexpr int kLargestLuma = 2 * 458, kLargestChroma = 2 * 382;

// One picture line's 360 pixels, or none for a strip that shows no picture (mid grey).
struct StripSource {
  const float* y = nullptr;
  const float* cb = nullptr;
  const float* cr = nullptr;
};

int Round(double value) { return static_cast<int>(std::lround(value)); }

float Sample(const float* line, int i) { return line[std::clamp(i, 0, kStripPixels - 1)]; }

// The samples (at twice the 8-bit scale) whose interpolation by the decoder comes closest, in
// the least-squares sense, to a strip's 360 pixels. The decoder shows sample s alone at its first
// `span` / 2 pixels and the average of s and s + 1 at the next ones (span 2 for luma in modes 0
// and 1, 4 for chroma); the last sample is only the neighbour of the one before it. Each pixel
// touches two neighbouring samples at most, so the normal equations are tridiagonal. The fit
// overshoots at edges; `maximum` keeps it where the decoder's 16-bit colour products do not wrap.
void FitInterpolatedSamples(const float* pixels, int span, int maximum, int* out, int count) {
  const int samples = kStripPixels / span + 1;
  std::vector<double> diagonal(samples, 0), upper(samples, 0), right(samples, 0);
  for (int p = 0; p < kStripPixels; ++p) {
    const int s = p / span;
    if (p % span < span / 2) {
      diagonal[s] += 0.25;
      right[s] += 0.5 * pixels[p];
    } else {
      diagonal[s] += 0.0625;
      diagonal[s + 1] += 0.0625;
      upper[s] += 0.0625;
      right[s] += 0.25 * pixels[p];
      right[s + 1] += 0.25 * pixels[p];
    }
  }
  for (int s = 1; s < samples; ++s) {  // forward elimination
    const double factor = upper[s - 1] / diagonal[s - 1];
    diagonal[s] -= factor * upper[s - 1];
    right[s] -= factor * right[s - 1];
  }
  std::vector<double> value(samples);
  value[samples - 1] = right[samples - 1] / diagonal[samples - 1];
  for (int s = samples - 2; s >= 0; --s) value[s] = (right[s] - upper[s] * value[s + 1]) / diagonal[s];
  for (int s = 0; s < count; ++s) out[s] = std::clamp(Round(value[std::min(s, samples - 1)]), 0, maximum);
}

void FillLuma(const float* source, bool pairSums, int* out, float* difference) {
  std::fill(difference, difference + kStripLuma, 0.0f);
  if (!pairSums) {
    FitInterpolatedSamples(source, 2, kLargestLuma, out, kStripLuma);
    return;
  }
  for (int m = 0; m < kShownLuma; ++m) {
    out[m] = Round(Sample(source, 2 * m) + Sample(source, 2 * m + 1));
    difference[m] = Sample(source, 2 * m) - Sample(source, 2 * m + 1);
  }
  std::fill(out + kShownLuma, out + kStripLuma, out[kShownLuma - 1]);
}

void FillStrip(const StripSource& source, bool pairSums, FieldTargets& field, int line, int strip) {
  int* luma = &field.luma[line * kLineLuma + strip * kStripLuma];
  float* difference = &field.lumaDifference[line * kLineLuma + strip * kStripLuma];
  int* cr = &field.cr[line * kLineChroma + strip * kStripChroma];
  int* cb = &field.cb[line * kLineChroma + strip * kStripChroma];
  if (source.y == nullptr) {
    std::fill(luma, luma + kStripLuma, 256);
    std::fill(difference, difference + kStripLuma, 0.0f);
    std::fill(cr, cr + kStripChroma, 256);
    std::fill(cb, cb + kStripChroma, 256);
    return;
  }
  FillLuma(source.y, pairSums, luma, difference);
  FitInterpolatedSamples(source.cr, 4, kLargestChroma, cr, kStripChroma);
  FitInterpolatedSamples(source.cb, 4, kLargestChroma, cb, kStripChroma);
}

StripSource SourceAt(const YCbCrPlanes& picture, int row, int column) {
  const size_t at = static_cast<size_t>(row) * picture.width + column;
  return {&picture.y[at], &picture.cb[at], &picture.cr[at]};
}

}  // namespace

int FieldLines(LineStandard standard) { return standard == LineStandard::Lines480 ? 240 : 288; }

int CodedFieldCount(const EncoderOptions& options) { return options.singlePicture ? 1 : 4; }

std::array<FieldTargets, 4> BuildFieldTargets(const std::vector<YCbCrPlanes>& pictures,
                                              const EncoderOptions& options) {
  const int lines = FieldLines(options.standard);
  const bool pairSums = options.codingMode >= 2;
  std::array<FieldTargets, 4> fields;
  for (int f = 0; f < CodedFieldCount(options); ++f) {
    FieldTargets& field = fields[f];
    field.lines = lines;
    field.luma.assign(static_cast<size_t>(lines) * kLineLuma, 0);
    field.lumaDifference.assign(static_cast<size_t>(lines) * kLineLuma, 0.0f);
    field.cr.assign(static_cast<size_t>(lines) * kLineChroma, 0);
    field.cb.assign(static_cast<size_t>(lines) * kLineChroma, 0);
    for (int n = 0; n < lines; ++n) {
      StripSource left, right;
      if (options.pictures == 8) {
        left = SourceAt(pictures[f], n, 0);
        if (static_cast<size_t>(f + 4) < pictures.size()) right = SourceAt(pictures[f + 4], n, 0);
      } else {
        const YCbCrPlanes& picture = pictures[options.pictures == 2 ? f / 2 : f];
        const int row = options.pictures == 2 ? 2 * n + f % 2 : n;
        left = SourceAt(picture, row, 0);
        right = SourceAt(picture, row, kStripPixels);
      }
      FillStrip(left, pairSums, field, n, 0);
      FillStrip(right, pairSums, field, n, 1);
    }
  }
  return fields;
}

}  // namespace qmxenc
