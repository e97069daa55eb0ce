/*
 * Multiplies two ints and divides by a third through a 64-bit product, answering -1 for a zero
 * divisor or a result that does not fit an int.
 */
#include <wingdi.h>

#include <cstdint>
#include <cstdlib>

extern "C" {

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  int64_t product = static_cast<int64_t>(nNumber) * nNumerator;
  // Adding half the divisor rounds halves away from zero: 5 * 3 / 2 becomes (15 + 1) / 2 = 8, and
  // -5 * 3 / 2 becomes -8.
  int64_t magnitude = (std::llabs(product) + std::llabs(static_cast<int64_t>(nDenominator)) / 2) /
                      std::llabs(static_cast<int64_t>(nDenominator));
  int64_t result = (product < 0) != (nDenominator < 0) ? -magnitude : magnitude;
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}

}  // extern "C"
