/*
 * Splits samples into low and high bands by integer lifting, along a luma line or in both
 * directions of a block quarter. Each lifting step predicts the odd samples from the even ones,
 * then updates the even ones with the resulting highs. The rounding must mirror the decoder's, or
 * the inverse is no longer exact.
 */
#include "forward_transform.h"

namespace qmxenc {

namespace {

enum class Analysis { PreShifted, Summed, Halved };

// The inverse of one synthesis step: 2n samples E0, O0, E1, O1, ... (read with `stride`)
// become n lows followed by n highs in the same places.
void Analyse(Analysis kind, int* base, int stride, int n) {
  // The copies let results overwrite the input; they hold four values, so n must not exceed 4.
  // Halved turns 10, 12, 14, 20 into lows 20, 31 and highs 0, 6.
  int even[4], odd[4], low[4], high[4];
  for (int k = 0; k < n; ++k) {
    even[k] = base[2 * k * stride];
    odd[k] = base[(2 * k + 1) * stride];
  }
  for (int k = 0; k < n; ++k) {
    if (kind == Analysis::Halved && k == n - 1) {
      high[k] = odd[k] - even[k];
    } else {
      high[k] = odd[k] - ((even[k] + even[k + 1 < n ? k + 1 : n - 1]) >> 1);
    }
  }
  for (int k = 0; k < n; ++k) {
    const int previous = high[k == 0 ? 0 : k - 1];
    switch (kind) {
      case Analysis::PreShifted:
        // Shifting each high before adding differs from Summed: highs 3 and 1 give 0 here and 1
        // there.
        low[k] = even[k] + ((previous >> 2) + (high[k] >> 2));
        break;
      case Analysis::Summed:
        low[k] = even[k] + ((previous + high[k]) >> 2);
        break;
      case Analysis::Halved:
        low[k] = 2 * even[k] + (k == 0 ? high[0] : (previous + high[k]) >> 1);
        break;
    }
  }
  for (int k = 0; k < n; ++k) {
    base[k * stride] = low[k];
    base[(n + k) * stride] = high[k];
  }
}

}  // namespace

void AnalyseLumaLine(const int* x, int* low, int* high) {
  for (int j = 0; j < 192; ++j) {
    // Sample 384 lies past the line; the decoder's value there reaches only sample 383.
    const int next = j < 191 ? x[2 * j + 2] : x[2 * j];
    high[j] = x[2 * j + 1] - ((x[2 * j] + next) >> 1);
  }
  for (int j = 0; j < 192; ++j) {
    const int update = j < 4 ? high[j] : (high[j] + high[j - 1]) >> 1;
    low[j] = 2 * x[2 * j] + update;
  }
}

void ForwardBlockTransform(TransformVariant variant, int component, int* quarter) {
  const int columns = kQuarterColumns[component];
  auto at = [&](int row, int column) -> int& { return quarter[row * columns + column]; };
  // Each step works on what the earlier ones left in the first rows and columns, so the order is
  // fixed.
  for (int column = 0; column < columns; ++column) Analyse(Analysis::Halved, &at(0, column), columns, 4);
  for (int column = 0; column < 8; ++column) Analyse(Analysis::Halved, &at(0, column), columns, 2);
  for (int row = 0; row < 4; ++row) Analyse(Analysis::Summed, &at(row, 0), 1, 4);
  for (int row = 0; row < 2; ++row) Analyse(Analysis::PreShifted, &at(row, 0), 1, 2);
  for (int column = 0; column < 4; ++column) {
    const int top = at(0, column), bottom = at(1, column);
    at(0, column) = top + bottom;
    at(1, column) = top - bottom;
  }
  const int e = at(0, 0), o = at(0, 1);
  if (variant == TransformVariant::Shifted) {
    // With e = 7 and o = 4 this stores 5 and 2, whose difference is 3, not 4; when e + o is even
    // both come back exactly.
    at(0, 0) = (e + o) >> 1;
    at(0, 1) = e - at(0, 0);
  } else {
    at(0, 0) = e + o;
    at(0, 1) = e - o;
  }
  at(0, 0) -= LevelOffset(variant, component);
}

}  // namespace qmxenc
