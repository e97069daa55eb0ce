// The one-dimensional synthesis steps of the inverse block transform over a strided line of n
// low values followed by n high values, results in the order E0, O0, E1, O1, ...
#pragma once

#include "qmx/core/sample_arithmetic.h"

struct LiftingLine {
  SHORT* first;
  int stride;
  SHORT& operator[](int i) const { return first[i * stride]; }
};

inline void SplitBands(LiftingLine line, int n, SHORT* low, SHORT* high) {
  for (int k = 0; k < n; ++k) {
    low[k] = line[k];
    high[k] = line[n + k];
  }
}

// The two horizontal updates: pre-shifted, E = L - sat((H[k-1] >> 2) + (H[k] >> 2)), and summed,
// E = L - (sat(H[k-1] + H[k]) >> 2), with H[-1] = H[0]; then O = H + (sat(E[k] + E[k+1]) >> 1)
// with E[n] = E[n-1].
inline void SynthesizeHorizontal(LiftingLine line, int n, bool preShifted) {
  SHORT low[4];
  SHORT high[4];
  SplitBands(line, n, low, high);
  SHORT even[5];
  for (int k = 0; k < n; ++k) {
    const SHORT previous = high[k > 0 ? k - 1 : 0];
    const SHORT update = preShifted ? AddSat(ShiftRight(previous, 2), ShiftRight(high[k], 2))
                                    : ShiftRight(AddSat(previous, high[k]), 2);
    even[k] = SubSat(low[k], update);
  }
  even[n] = even[n - 1];
  for (int k = 0; k < n; ++k) {
    line[2 * k] = even[k];
    line[2 * k + 1] = AddSat(high[k], ShiftRight(AddSat(even[k], even[k + 1]), 1));
  }
}

// The vertical step with the low band halved: E0 = sat(L0 - H0) >> 1, Ek = sat(Lk -
// (sat(H[k-1] + Hk) >> 1)) >> 1; Ok = sat(Hk + (sat(Ek + E[k+1]) >> 1)), the last O = sat(H + E).
inline void SynthesizeVerticalHalved(LiftingLine line, int n) {
  SHORT low[4];
  SHORT high[4];
  SplitBands(line, n, low, high);
  SHORT even[4];
  even[0] = ShiftRight(SubSat(low[0], high[0]), 1);
  for (int k = 1; k < n; ++k) even[k] = ShiftRight(SubSat(low[k], ShiftRight(AddSat(high[k - 1], high[k]), 1)), 1);
  for (int k = 0; k < n; ++k) {
    line[2 * k] = even[k];
    line[2 * k + 1] = k < n - 1 ? AddSat(high[k], ShiftRight(AddSat(even[k], even[k + 1]), 1))
                                : AddSat(high[k], even[k]);
  }
}
