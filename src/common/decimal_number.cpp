#include "common/decimal_number.h"

#include <charconv>
#include <cstring>

BOOL ReadDecimalNumber(LPCSTR text, LONG* value) {
  if (text == nullptr) return FALSE;
  const char* at = text;
  while (*at == ' ' || (*at >= '\t' && *at <= '\r')) ++at;
  if (*at == '+' && at[1] != '-') ++at;  // from_chars takes a minus sign only
  LONG number = 0;
  const auto [end, error] = std::from_chars(at, at + std::strlen(at), number, 10);
  (void)end;
  if (error == std::errc::result_out_of_range) return FALSE;
  *value = error == std::errc() ? number : 0;
  return TRUE;
}
