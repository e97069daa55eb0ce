// WCHAR text helpers: bounded copies and UTF-8 <-> UTF-16 conversion.
#include <wchar_util.h>

#include <cstring>

namespace lumora::wtext {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one code point at s[i] (advancing i). Every byte that does not belong to a
// well-formed sequence gives one U+FFFD.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  }
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + extra >= s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if (!IsContinuation(cc)) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  // Overlong forms, surrogates and values past U+10FFFF are malformed: one replacement for
  // the lead byte, and the rest is read again on its own.
  if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += extra + 1;
  return cp;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
    return;
  }
  cp -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

size_t Length(const WCHAR* s) {
  if (s == nullptr) return 0;
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

size_t CopyBounded(WCHAR* dst, size_t capacity, const WCHAR* src) {
  if (dst == nullptr || capacity == 0) return 0;
  size_t n = 0;
  if (src != nullptr) {
    while (n + 1 < capacity && src[n] != 0) {
      dst[n] = src[n];
      ++n;
    }
  }
  dst[n] = 0;
  return n;
}

int Compare(const WCHAR* a, const WCHAR* b) {
  static const WCHAR kEmpty[] = {0};
  if (a == nullptr) a = kEmpty;
  if (b == nullptr) b = kEmpty;
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return (*a < *b) ? -1 : (*a > *b ? 1 : 0);
}

int CompareNoCase(const WCHAR* a, const WCHAR* b) {
  static const WCHAR kEmpty[] = {0};
  if (a == nullptr) a = kEmpty;
  if (b == nullptr) b = kEmpty;
  while (*a != 0 && FoldAscii(*a) == FoldAscii(*b)) {
    ++a;
    ++b;
  }
  const char16_t ca = FoldAscii(*a);
  const char16_t cb = FoldAscii(*b);
  return (ca < cb) ? -1 : (ca > cb ? 1 : 0);
}

WCHAR* Duplicate(const WCHAR* s) {
  if (s == nullptr) return nullptr;
  const size_t n = Length(s);
  WCHAR* copy = new WCHAR[n + 1];
  std::memcpy(copy, s, (n + 1) * sizeof(WCHAR));
  return copy;
}

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::string ToUtf8(const WCHAR* s) {
  return s == nullptr ? std::string() : ToUtf8(std::u16string_view(s, Length(s)));
}

std::u16string FromUtf8(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) AppendUtf16(out, DecodeUtf8(s, i));
  return out;
}

size_t FromUtf8(WCHAR* dst, size_t capacity, const char* src) {
  const std::u16string wide = FromUtf8(src == nullptr ? std::string_view() : std::string_view(src));
  return CopyBounded(dst, capacity, wide.c_str());
}

size_t ToUtf8(char* dst, size_t capacity, const WCHAR* src) {
  if (dst == nullptr || capacity == 0) return 0;
  const std::string narrow = ToUtf8(src);
  size_t n = narrow.size() < capacity - 1 ? narrow.size() : capacity - 1;
  // A truncated text ends on a whole character.
  while (n < narrow.size() && n > 0 && IsContinuation(static_cast<unsigned char>(narrow[n]))) --n;
  std::memcpy(dst, narrow.data(), n);
  dst[n] = 0;
  return n;
}

}  // namespace lumora::wtext
