// Microsoft string functions. The bounds-checked forms report a bad call by their result and
// an empty destination instead of the Microsoft invalid-parameter handler.
#include <wincrt.h>

#include <cstdlib>
#include <cstring>

namespace {

int FoldAscii(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Empties the destination when there is room for the terminator at all.
errno_t Fail(char* dest, rsize_t destSize, errno_t error) {
  if (dest != nullptr && destSize > 0) dest[0] = '\0';
  return error;
}

// Copies `length` bytes of `src` to `dest + offset` when they fit with a terminator; with
// _TRUNCATE semantics (`truncate`) copies what fits and reports STRUNCATE.
errno_t PlaceText(char* dest, rsize_t destSize, rsize_t offset, const char* src, size_t length,
                  bool truncate) {
  const rsize_t room = destSize - offset;  // includes the terminator
  if (length < room) {
    std::memmove(dest + offset, src, length);
    dest[offset + length] = '\0';
    return 0;
  }
  if (!truncate) return Fail(dest, destSize, ERANGE);
  std::memmove(dest + offset, src, room - 1);
  dest[destSize - 1] = '\0';
  return STRUNCATE;
}

}  // namespace

extern "C" {

int _stricmp(const char* string1, const char* string2) {
  return _strnicmp(string1, string2, static_cast<size_t>(-1));
}

int _strnicmp(const char* string1, const char* string2, size_t count) {
  if (string1 == nullptr || string2 == nullptr) return 0x7fffffff;  // _NLSCMPERROR
  for (size_t i = 0; i < count; ++i) {
    const int a = FoldAscii(static_cast<unsigned char>(string1[i]));
    const int b = FoldAscii(static_cast<unsigned char>(string2[i]));
    if (a != b || a == 0) return a - b;
  }
  return 0;
}

int _wcsicmp(const WCHAR* string1, const WCHAR* string2) {
  if (string1 == nullptr || string2 == nullptr) return 0x7fffffff;
  for (size_t i = 0;; ++i) {
    const int a = FoldAscii(string1[i]);
    const int b = FoldAscii(string2[i]);
    if (a != b || a == 0) return a - b;
  }
}

char* _strdup(const char* strSource) {
  if (strSource == nullptr) return nullptr;
  const size_t size = std::strlen(strSource) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy != nullptr) std::memcpy(copy, strSource, size);
  return copy;
}

char* _strupr(char* str) {
  for (char* p = str; p != nullptr && *p != '\0'; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
  return str;
}

char* _strlwr(char* str) {
  for (char* p = str; p != nullptr && *p != '\0'; ++p) *p = static_cast<char>(FoldAscii(*p));
  return str;
}

char* _strrev(char* str) {
  if (str == nullptr) return nullptr;
  for (size_t i = 0, j = std::strlen(str); i + 1 < j; ++i, --j) {
    const char c = str[i];
    str[i] = str[j - 1];
    str[j - 1] = c;
  }
  return str;
}

size_t strnlen_s(const char* str, size_t numberOfElements) {
  return str == nullptr ? 0 : strnlen(str, numberOfElements);
}

errno_t strcpy_s(char* dest, rsize_t destSize, const char* src) {
  if (dest == nullptr || destSize == 0) return EINVAL;
  if (src == nullptr) return Fail(dest, destSize, EINVAL);
  return PlaceText(dest, destSize, 0, src, std::strlen(src), false);
}

errno_t strncpy_s(char* dest, rsize_t destSize, const char* src, rsize_t count) {
  if (dest == nullptr && destSize == 0 && count == 0) return 0;
  if (dest == nullptr || destSize == 0) return EINVAL;
  if (src == nullptr) return count == 0 ? Fail(dest, destSize, 0) : Fail(dest, destSize, EINVAL);
  const bool truncate = count == _TRUNCATE;
  const size_t length = strnlen(src, truncate ? destSize : count);
  return PlaceText(dest, destSize, 0, src, length, truncate);
}

errno_t strcat_s(char* dest, rsize_t destSize, const char* src) {
  if (dest == nullptr || destSize == 0) return EINVAL;
  if (src == nullptr) return Fail(dest, destSize, EINVAL);
  const size_t used = strnlen(dest, destSize);
  if (used == destSize) return Fail(dest, destSize, EINVAL);  // destination not terminated
  return PlaceText(dest, destSize, used, src, std::strlen(src), false);
}

errno_t strncat_s(char* dest, rsize_t destSize, const char* src, rsize_t count) {
  if (dest == nullptr && destSize == 0 && count == 0) return 0;
  if (dest == nullptr || destSize == 0) return EINVAL;
  if (src == nullptr) return count == 0 ? 0 : Fail(dest, destSize, EINVAL);
  const size_t used = strnlen(dest, destSize);
  if (used == destSize) return Fail(dest, destSize, EINVAL);
  const bool truncate = count == _TRUNCATE;
  const size_t length = strnlen(src, truncate ? destSize - used : count);
  return PlaceText(dest, destSize, used, src, length, truncate);
}

errno_t memcpy_s(void* dest, rsize_t destSize, const void* src, rsize_t count) {
  if (count == 0) return 0;
  if (dest == nullptr) return EINVAL;
  if (src == nullptr || destSize < count) {
    std::memset(dest, 0, destSize);
    return src == nullptr ? EINVAL : ERANGE;
  }
  std::memcpy(dest, src, count);
  return 0;
}

errno_t memmove_s(void* dest, rsize_t destSize, const void* src, rsize_t count) {
  if (count == 0) return 0;
  if (dest == nullptr || src == nullptr) return EINVAL;
  if (destSize < count) return ERANGE;
  std::memmove(dest, src, count);
  return 0;
}

}  // extern "C"
