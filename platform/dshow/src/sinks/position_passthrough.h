// A sink's IMediaSeeking and IMediaPosition: a position pass-through over its input pin,
// made on the first request, so that the graph's seeking commands travel upstream.
#pragma once

#include <streams.h>

namespace lumora::sinks {

inline bool IsPositionInterface(REFIID riid) { return riid == IID_IMediaSeeking || riid == IID_IMediaPosition; }

// `slot` holds the pass-through's inner unknown (one reference) once made.
inline HRESULT QueryPassThrough(IUnknown*& slot, CCritSec& lock, LPUNKNOWN owner, IPin* pin, REFIID riid, void** ppv) {
  CAutoLock hold(&lock);
  if (slot == nullptr) {
    const HRESULT hr = CreatePosPassThru(owner, FALSE, pin, &slot);
    if (FAILED(hr)) return hr;
  }
  return slot->QueryInterface(riid, ppv);
}

inline void ReleasePassThrough(IUnknown*& slot) {
  if (slot != nullptr) slot->Release();
  slot = nullptr;
}

}  // namespace lumora::sinks
