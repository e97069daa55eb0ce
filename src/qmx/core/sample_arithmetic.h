// Signed 16-bit sample arithmetic of the decoder core: saturating sums and differences, wrapping
// ones (modulo 2^16), products that keep their low 16 bits and arithmetic right shifts. Each step
// of the core says which one it takes; the results must be bit-exact.
#pragma once

#include <windows.h>

inline SHORT Saturate16(int value) {
  return static_cast<SHORT>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}
inline SHORT Wrap16(int value) { return static_cast<SHORT>(static_cast<WORD>(value)); }

inline SHORT AddSat(SHORT a, SHORT b) { return Saturate16(a + b); }
inline SHORT SubSat(SHORT a, SHORT b) { return Saturate16(a - b); }
inline SHORT AddWrap(SHORT a, SHORT b) { return Wrap16(a + b); }
inline SHORT SubWrap(SHORT a, SHORT b) { return Wrap16(a - b); }
inline SHORT MulLow(SHORT a, int b) { return Wrap16(a * b); }
inline SHORT ShiftRight(SHORT value, int bits) { return static_cast<SHORT>(value >> bits); }

// The difference of two samples taken as unsigned 16-bit values, 0 when b is not smaller.
inline SHORT SubUnsignedSat(SHORT a, SHORT b) {
  const WORD ua = static_cast<WORD>(a);
  const WORD ub = static_cast<WORD>(b);
  return ua > ub ? static_cast<SHORT>(static_cast<WORD>(ua - ub)) : 0;
}
inline SHORT ShiftRightUnsigned(SHORT value, int bits) {
  return static_cast<SHORT>(static_cast<WORD>(static_cast<WORD>(value) >> bits));
}

inline BYTE ClampToByte(SHORT value) { return static_cast<BYTE>(value < 0 ? 0 : value > 255 ? 255 : value); }
