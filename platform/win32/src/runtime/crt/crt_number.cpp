// Integer-to-text conversions of the Microsoft run-time (lower-case digits, radix 2..36).
#include <wincrt.h>

#include <cstdint>
#include <string>

namespace {

bool IsValidRadix(int radix) { return radix >= 2 && radix <= 36; }

// Only decimal text carries a sign; other radixes show the value's unsigned bits.
std::string ToText(unsigned long long magnitude, bool negative, int radix) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[magnitude % static_cast<unsigned>(radix)]);
    magnitude /= static_cast<unsigned>(radix);
  } while (magnitude != 0);
  if (negative) text.insert(text.begin(), '-');
  return text;
}

std::string SignedText(long long value, int radix, unsigned long long unsigned_bits) {
  if (radix == 10 && value < 0) return ToText(0ULL - static_cast<unsigned long long>(value), true, radix);
  return ToText(radix == 10 ? static_cast<unsigned long long>(value) : unsigned_bits, false, radix);
}

// A Windows long is 32 bits: its non-decimal text is the 32-bit complement when it fits.
unsigned long long WindowsLongBits(long value) {
  if (value >= INT32_MIN && value <= INT32_MAX) return static_cast<uint32_t>(static_cast<int32_t>(value));
  return static_cast<unsigned long>(value);
}

char* Store(const std::string& text, char* buffer) {
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

errno_t StoreChecked(const std::string& text, char* buffer, size_t size, int radix) {
  if (buffer == nullptr || size == 0) return EINVAL;
  if (!IsValidRadix(radix)) {
    buffer[0] = '\0';
    return EINVAL;
  }
  if (text.size() >= size) {
    buffer[0] = '\0';
    return ERANGE;
  }
  Store(text, buffer);
  return 0;
}

char* StoreUnchecked(const std::string& text, char* buffer, int radix) {
  if (buffer == nullptr) return nullptr;
  if (!IsValidRadix(radix)) {
    buffer[0] = '\0';
    return buffer;
  }
  return Store(text, buffer);
}

std::string IntText(int value, int radix) {
  return IsValidRadix(radix) ? SignedText(value, radix, static_cast<uint32_t>(value)) : std::string();
}
std::string LongText(long value, int radix) {
  return IsValidRadix(radix) ? SignedText(value, radix, WindowsLongBits(value)) : std::string();
}
std::string Int64Text(long long value, int radix) {
  return IsValidRadix(radix) ? SignedText(value, radix, static_cast<unsigned long long>(value))
                             : std::string();
}
std::string UnsignedText(unsigned long long value, int radix) {
  return IsValidRadix(radix) ? ToText(value, false, radix) : std::string();
}

}  // namespace

extern "C" {

char* _itoa(int value, char* buffer, int radix) {
  return StoreUnchecked(IntText(value, radix), buffer, radix);
}
char* _ltoa(long value, char* buffer, int radix) {
  return StoreUnchecked(LongText(value, radix), buffer, radix);
}
char* _ultoa(unsigned long value, char* buffer, int radix) {
  return StoreUnchecked(UnsignedText(value, radix), buffer, radix);
}
char* _i64toa(long long value, char* buffer, int radix) {
  return StoreUnchecked(Int64Text(value, radix), buffer, radix);
}
char* _ui64toa(unsigned long long value, char* buffer, int radix) {
  return StoreUnchecked(UnsignedText(value, radix), buffer, radix);
}

errno_t _itoa_s(int value, char* buffer, size_t size, int radix) {
  return StoreChecked(IntText(value, radix), buffer, size, radix);
}
errno_t _ltoa_s(long value, char* buffer, size_t size, int radix) {
  return StoreChecked(LongText(value, radix), buffer, size, radix);
}
errno_t _ultoa_s(unsigned long value, char* buffer, size_t size, int radix) {
  return StoreChecked(UnsignedText(value, radix), buffer, size, radix);
}
errno_t _i64toa_s(long long value, char* buffer, size_t size, int radix) {
  return StoreChecked(Int64Text(value, radix), buffer, size, radix);
}
errno_t _ui64toa_s(unsigned long long value, char* buffer, size_t size, int radix) {
  return StoreChecked(UnsignedText(value, radix), buffer, size, radix);
}

long long _atoi64(const char* str) { return str == nullptr ? 0 : std::strtoll(str, nullptr, 10); }

long long _strtoi64(const char* strSource, char** endptr, int base) {
  if (strSource == nullptr) {
    errno = EINVAL;
    return 0;
  }
  return std::strtoll(strSource, endptr, base);
}

unsigned long long _strtoui64(const char* strSource, char** endptr, int base) {
  if (strSource == nullptr) {
    errno = EINVAL;
    return 0;
  }
  return std::strtoull(strSource, endptr, base);
}

}  // extern "C"
