// The class factories' last step for a filter whose constructor reports failures through its
// result argument: a filter that failed is deleted, one that could not be made at all is
// E_OUTOFMEMORY, and the caller's result gets the outcome.
#pragma once

#include <streams.h>

template <class Filter>
CUnknown* CheckedCreate(Filter* filter, HRESULT hr, HRESULT* phr) {
  if (filter == nullptr) hr = E_OUTOFMEMORY;
  if (FAILED(hr)) {
    delete filter;
    filter = nullptr;
  }
  if (phr != nullptr) *phr = hr;
  return filter;
}
