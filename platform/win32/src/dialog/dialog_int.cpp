#include "dialog_int.h"

#include <cstdint>

namespace lumora::dialog {

std::optional<UINT> ParseDialogInt(std::string_view text, bool is_signed) {
  size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = is_signed && pos < text.size() && text[pos] == '-';
  if (negative) ++pos;
  size_t digits = pos;
  uint64_t value = 0;
  constexpr uint64_t kLargest = 0xFFFFFFFFull + 1;  // -2147483648 needs one past INT_MAX
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + static_cast<uint64_t>(text[pos] - '0');
    if (value > kLargest) return std::nullopt;
    ++pos;
  }
  if (pos == digits) return std::nullopt;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos != text.size()) return std::nullopt;
  if (!is_signed) {
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<UINT>(value);
  }
  uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
  if (value > limit) return std::nullopt;
  int64_t signed_value = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  return static_cast<UINT>(static_cast<int32_t>(signed_value));
}

}  // namespace lumora::dialog
