/*
 * Picks a filter name unique to whatever the caller's `taken` test covers, asking first about the
 * cut name and then about numbered forms in rising order, so the lowest free number wins.
 */
#include "graph/filter_naming.h"

#include <strmif.h>

namespace lumora::dshow {
namespace {

constexpr size_t kMaxNameLength = MAX_FILTER_NAME - 1;
constexpr int kMaxNumber = 9999;
constexpr size_t kNumberLength = 4;

std::u16string FourDigits(int n) {
  std::u16string digits(kNumberLength, u'0');
  for (size_t i = kNumberLength; i-- > 0; n /= 10) digits[i] = static_cast<char16_t>(u'0' + n % 10);
  return digits;
}

// "name 0001": the number with its separating space must fit, so a long name loses its end.
std::u16string Numbered(const std::u16string& base, int n) {
  if (base.empty()) return FourDigits(n);
  // With MAX_FILTER_NAME at 128 this is 122: 122 characters, a space and 4 digits make 127,
  // leaving one place for the terminator.
  const size_t room = kMaxNameLength - kNumberLength - 1;
  return base.substr(0, room) + u' ' + FourDigits(n);
}

}  // namespace

std::optional<ChosenName> ChooseFilterName(const std::u16string& wanted,
                                           const std::function<bool(const std::u16string&)>& taken) {
  const std::u16string base = wanted.substr(0, kMaxNameLength);
  if (!base.empty() && !taken(base)) return ChosenName{base, false};
  for (int n = 1; n <= kMaxNumber; ++n) {
    std::u16string candidate = Numbered(base, n);
    // A number given to a filter that came without a name does not count as a rename.
    if (!taken(candidate)) return ChosenName{std::move(candidate), !base.empty()};
  }
  return std::nullopt;
}

}  // namespace lumora::dshow
