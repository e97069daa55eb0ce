// The accessor shapes every filter's number settings share: a getter that copies the value
// under the settings lock, and a setter that refuses values outside their bounds.
#pragma once

#include <streams.h>

// Copies `field` to `*out` under `lock`; `nullResult` when `out` is missing (filters differ:
// most answer E_POINTER, some E_FAIL).
inline HRESULT GetLockedNumber(CCritSec& lock, const LONG& field, LONG* out, HRESULT nullResult = E_POINTER) {
  if (out == nullptr) return nullResult;
  CAutoLock guard(&lock);
  *out = field;
  return S_OK;
}

// Stores `value` under `lock` when it lies in [low, high]; E_FAIL otherwise.
inline HRESULT PutLockedInRange(CCritSec& lock, LONG& field, LONG value, LONG low, LONG high) {
  if (value < low || value > high) return E_FAIL;
  CAutoLock guard(&lock);
  field = value;
  return S_OK;
}
