// Arithmetic and text helpers of the class library.
#include <wxutil.h>
#include <wchar_util.h>

#include <cstring>
#include <limits>

// Scales 64-bit values through a 128-bit intermediate and copies wide strings into COM task
// memory. The variant with 32-bit factors widens them and shares the same routine.
LONGLONG WINAPI llMulDiv(LONGLONG a, LONGLONG b, LONGLONG c, LONGLONG rnd) {
  // A zero divisor saturates by the signs of a and b, ignoring rnd: 5 and -2 give the minimum.
  if (c == 0) return (a < 0) != (b < 0) ? std::numeric_limits<LONGLONG>::min()
                                        : std::numeric_limits<LONGLONG>::max();
  // rnd is added before the truncating division: 7 * 3 + 1 = 22, and 22 / 2 gives 11.
  const __int128 product = static_cast<__int128>(a) * b + rnd;
  const __int128 result = product / c;
  if (result > std::numeric_limits<LONGLONG>::max()) return std::numeric_limits<LONGLONG>::max();
  if (result < std::numeric_limits<LONGLONG>::min()) return std::numeric_limits<LONGLONG>::min();
  return static_cast<LONGLONG>(result);
}

LONGLONG WINAPI Int64x32Div32(LONGLONG a, LONG b, LONG c, LONG rnd) { return llMulDiv(a, b, c, rnd); }

STDAPI AMGetWideString(LPCWSTR pszString, LPWSTR* ppszReturn) {
  if (ppszReturn == NULL) return E_POINTER;
  *ppszReturn = NULL;
  const size_t units = lumora::wtext::Length(pszString) + 1;
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(units * sizeof(WCHAR)));
  if (copy == NULL) return E_OUTOFMEMORY;
  if (pszString != NULL) {
    std::memcpy(copy, pszString, units * sizeof(WCHAR));
  } else {
    // A null source still yields an allocated empty string, which the caller frees with
    // CoTaskMemFree.
    copy[0] = 0;
  }
  *ppszReturn = copy;
  return NOERROR;
}
