// GUID text forms: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case digits, as
// StringFromGUID2 writes them; CLSIDFromString and IIDFromString read the braced form in
// either case.
#include <combaseapi.h>

#include <sys/random.h>

#include <cstring>

#include "hex_digit.h"

namespace {

constexpr int kGuidChars = 38;  // without the terminator

void PutHex(LPOLESTR& out, unsigned value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) *out++ = kDigits[(value >> shift) & 0xF];
}

bool ReadHex(LPCOLESTR& in, int digits, unsigned& value) {
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const int v = lumora::platform::HexDigitValue(in[i]);
    if (v < 0) return false;
    value = (value << 4) | static_cast<unsigned>(v);
  }
  in += digits;
  return true;
}

bool Expect(LPCOLESTR& in, OLECHAR c) {
  if (*in != c) return false;
  ++in;
  return true;
}

bool ParseBraced(LPCOLESTR in, GUID& guid) {
  unsigned v = 0;
  if (!Expect(in, u'{') || !ReadHex(in, 8, v)) return false;
  guid.Data1 = v;
  if (!Expect(in, u'-') || !ReadHex(in, 4, v)) return false;
  guid.Data2 = static_cast<WORD>(v);
  if (!Expect(in, u'-') || !ReadHex(in, 4, v)) return false;
  guid.Data3 = static_cast<WORD>(v);
  if (!Expect(in, u'-')) return false;
  for (int i = 0; i < 8; ++i) {
    if (i == 2 && !Expect(in, u'-')) return false;
    if (!ReadHex(in, 2, v)) return false;
    guid.Data4[i] = static_cast<BYTE>(v);
  }
  return Expect(in, u'}') && *in == 0;
}

HRESULT AllocGuidString(REFGUID guid, LPOLESTR* out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = static_cast<LPOLESTR>(CoTaskMemAlloc(CHARS_IN_GUID * sizeof(OLECHAR)));
  if (*out == nullptr) return E_OUTOFMEMORY;
  StringFromGUID2(guid, *out, CHARS_IN_GUID);
  return S_OK;
}

}  // namespace

STDAPI_(int) StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  if (lpsz == nullptr || cchMax < CHARS_IN_GUID) return 0;
  LPOLESTR out = lpsz;
  *out++ = u'{';
  PutHex(out, rguid.Data1, 8);
  *out++ = u'-';
  PutHex(out, rguid.Data2, 4);
  *out++ = u'-';
  PutHex(out, rguid.Data3, 4);
  *out++ = u'-';
  for (int i = 0; i < 8; ++i) {
    if (i == 2) *out++ = u'-';
    PutHex(out, rguid.Data4[i], 2);
  }
  *out++ = u'}';
  *out = 0;
  return kGuidChars + 1;
}

STDAPI StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) { return AllocGuidString(rclsid, lplpsz); }

STDAPI StringFromIID(REFIID riid, LPOLESTR* lplpsz) { return AllocGuidString(riid, lplpsz); }

STDAPI CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (pclsid == nullptr) return E_INVALIDARG;
  if (lpsz == nullptr) {
    *pclsid = GUID_NULL;
    return S_OK;
  }
  GUID guid;
  if (!ParseBraced(lpsz, guid)) {
    *pclsid = GUID_NULL;
    return CO_E_CLASSSTRING;
  }
  *pclsid = guid;
  return S_OK;
}

STDAPI IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
  if (lpiid == nullptr) return E_INVALIDARG;
  if (lpsz == nullptr) {
    *lpiid = GUID_NULL;
    return S_OK;
  }
  GUID guid;
  if (!ParseBraced(lpsz, guid)) return E_INVALIDARG;
  *lpiid = guid;
  return S_OK;
}

// A random (version 4, RFC 4122 variant) identifier.
STDAPI CoCreateGuid(GUID* pguid) {
  if (pguid == nullptr) return E_INVALIDARG;
  BYTE bytes[16];
  if (getrandom(bytes, sizeof(bytes), 0) != static_cast<ssize_t>(sizeof(bytes))) return E_FAIL;
  bytes[6] = static_cast<BYTE>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<BYTE>((bytes[8] & 0x3F) | 0x80);
  pguid->Data1 = (DWORD(bytes[0]) << 24) | (DWORD(bytes[1]) << 16) | (DWORD(bytes[2]) << 8) | bytes[3];
  pguid->Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
  pguid->Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
  std::memcpy(pguid->Data4, bytes + 8, 8);
  return S_OK;
}
