// Copies into caller buffers of a known size, always terminated and never past the size.
#pragma once

#include <windows.h>

#include <cstring>

// Copies at most capacity - 1 characters of `text` (nullptr is empty) and a terminator.
inline void CopyText(LPSTR out, size_t capacity, LPCSTR text) {
  if (out == nullptr || capacity == 0) return;
  const size_t length = text == nullptr ? 0 : strnlen(text, capacity - 1);
  if (length != 0) std::memcpy(out, text, length);
  out[length] = '\0';
}
