// LoadStringA/W and FindResourceA over the registered resource table.
#include "resource_table.h"

#include <windows.h>

#include <algorithm>

namespace {

// Copies at most `capacity - 1` characters and a terminator, as LoadString truncates.
template <class Char, class Text>
int CopyTruncated(const Text& text, Char* buffer, int capacity) {
  size_t count = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(text.data(), count, buffer);
  buffer[count] = Char{};
  return static_cast<int>(count);
}

}  // namespace

extern "C" {

int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (lpBuffer == nullptr || cchBufferMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string* text = lumora::dialog::FindString(hInstance, uID);
  if (text == nullptr) {
    lpBuffer[0] = '\0';
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  return CopyTruncated(*text, lpBuffer, cchBufferMax);
}

// With a zero buffer size LoadStringW hands out a read-only pointer to the string itself.
int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  if (lpBuffer == nullptr || cchBufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string* text = lumora::dialog::FindWideString(hInstance, uID);
  if (text == nullptr) {
    if (cchBufferMax > 0) lpBuffer[0] = u'\0';
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  if (cchBufferMax == 0) {
    *reinterpret_cast<const WCHAR**>(lpBuffer) = text->c_str();
    return static_cast<int>(text->size());
  }
  return CopyTruncated(*text, lpBuffer, cchBufferMax);
}

// Dialogs are found by their name, strings by their block of sixteen (block n holds the
// strings (n - 1) * 16 to n * 16 - 1), the way string tables are stored in an image.
HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  const void* found = nullptr;
  if (lpName != nullptr && lpType == RT_DIALOG) {
    found = lumora::dialog::FindDialog(hModule, lpName).get();
  } else if (lpName != nullptr && lpType == RT_STRING && IS_INTRESOURCE(lpName)) {
    found = lumora::dialog::FindStringBlock(hModule, LOWORD(reinterpret_cast<ULONG_PTR>(lpName)));
  }
  if (found == nullptr) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return reinterpret_cast<HRSRC>(const_cast<void*>(found));
}

}  // extern "C"
