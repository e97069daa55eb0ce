// The accessor shapes of the JPEG HTTP receivers' interfaces: numbers checked against their
// bounds or clamped, texts of two kinds (R refuses a text of 256 characters or more, I ignores
// it), and text getters that write at most 256 bytes. Each runs under the given lock.
#pragma once

#include <streams.h>

#include <cstring>

#include "common/locked_settings.h"
#include "common/text_copy.h"

namespace jpeg_access {

constexpr size_t kTextBytes = 256;  // the callers' buffers, terminator included

inline HRESULT GetNumber(CCritSec& lock, const LONG& field, LONG* out) { return GetLockedNumber(lock, field, out); }

// Null-safe getters write nothing for a null pointer and still succeed.
inline HRESULT GetNumberNullSafe(CCritSec& lock, const LONG& field, LONG* out) {
  if (out == nullptr) return S_OK;
  return GetNumber(lock, field, out);
}

inline HRESULT PutInRange(CCritSec& lock, LONG& field, LONG value, LONG low, LONG high) {
  return PutLockedInRange(lock, field, value, low, high);
}

inline HRESULT PutClamped(CCritSec& lock, LONG& field, LONG value, LONG low, LONG high) {
  CAutoLock guard(&lock);
  field = value < low ? low : value > high ? high : value;
  return S_OK;
}

inline HRESULT GetText(CCritSec& lock, const CString& field, char* out) {
  if (out == nullptr) return E_POINTER;
  CAutoLock guard(&lock);
  CopyText(out, kTextBytes, field);
  return S_OK;
}

inline bool FitsSetting(const char* text) { return text != nullptr && strnlen(text, kTextBytes) < kTextBytes; }

// Kind R: a text of 256 characters or more is refused.
inline HRESULT PutTextR(CCritSec& lock, CString& field, const char* text) {
  if (text == nullptr) return E_POINTER;
  if (!FitsSetting(text)) return E_FAIL;
  CAutoLock guard(&lock);
  field = text;
  return S_OK;
}

// Kind I: such a text (and a null pointer) is ignored.
inline HRESULT PutTextI(CCritSec& lock, CString& field, const char* text) {
  if (!FitsSetting(text)) return S_OK;
  CAutoLock guard(&lock);
  field = text;
  return S_OK;
}

}  // namespace jpeg_access
