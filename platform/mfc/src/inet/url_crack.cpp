// InternetCrackUrlA: each component either copied into the caller's buffer (pointer and
// buffer size given) or pointed at inside the URL (NULL pointer, non-zero length); a zero
// length means the component is not wanted.
#include <string>

#include "hex_digit.h"
#include "url_parts.h"
#include "wininet_call.h"

using namespace lumora::platform::inet;

namespace {

// ICU_DECODE / ICU_ESCAPE: %XX sequences become the bytes they stand for.
std::string Unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    int high = text[i] == '%' && i + 2 < text.size() ? lumora::platform::HexDigitValue(text[i + 1]) : -1;
    int low = high >= 0 ? lumora::platform::HexDigitValue(text[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Returns false when the caller's buffer is too small; its length then holds the size needed.
bool Deliver(std::string_view url, std::optional<std::string_view> part, LPSTR& pointer, DWORD& length, bool decode) {
  if (length == 0) return true;
  if (pointer == nullptr) {
    pointer = part ? const_cast<LPSTR>(url.data()) + (part->data() - url.data()) : nullptr;
    length = part ? static_cast<DWORD>(part->size()) : 0;
    return true;
  }
  std::string text = part ? (decode ? Unescaped(*part) : std::string(*part)) : std::string();
  if (text.size() + 1 > length) {
    length = static_cast<DWORD>(text.size() + 1);
    return false;
  }
  std::memcpy(pointer, text.c_str(), text.size() + 1);
  length = static_cast<DWORD>(text.size());
  return true;
}

void Crack(LPCSTR lpszUrl, DWORD dwUrlLength, DWORD dwFlags, LPURL_COMPONENTSA c) {
  if (lpszUrl == nullptr || c == nullptr || c->dwStructSize != sizeof(URL_COMPONENTSA)) Fail(ERROR_INVALID_PARAMETER);
  std::string_view url = dwUrlLength == 0 ? std::string_view(lpszUrl) : std::string_view(lpszUrl, dwUrlLength);
  UrlParts parts;
  if (DWORD status = SplitUrl(url, parts); status != ERROR_SUCCESS) Fail(status);
  bool decode = (dwFlags & (ICU_DECODE | ICU_ESCAPE)) != 0;
  c->nScheme = parts.schemeNumber;
  c->nPort = parts.port;
  bool fits = Deliver(url, parts.scheme, c->lpszScheme, c->dwSchemeLength, false);
  fits &= Deliver(url, parts.host, c->lpszHostName, c->dwHostNameLength, decode);
  fits &= Deliver(url, parts.user, c->lpszUserName, c->dwUserNameLength, decode);
  fits &= Deliver(url, parts.password, c->lpszPassword, c->dwPasswordLength, decode);
  fits &= Deliver(url, parts.path, c->lpszUrlPath, c->dwUrlPathLength, decode);
  fits &= Deliver(url, parts.extra, c->lpszExtraInfo, c->dwExtraInfoLength, decode);
  if (!fits) Fail(ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace

extern "C" BOOL WINAPI InternetCrackUrlA(LPCSTR lpszUrl, DWORD dwUrlLength, DWORD dwFlags,
                                         LPURL_COMPONENTSA lpUrlComponents) {
  return WinInetCall([&] { Crack(lpszUrl, dwUrlLength, dwFlags, lpUrlComponents); });
}
