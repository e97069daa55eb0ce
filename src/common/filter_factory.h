// The end of every class factory entry of the module: an object that could not be allocated is
// E_OUTOFMEMORY, one whose construction failed is destroyed and its failure reported.
#pragma once

#include <streams.h>

// `object` comes from `new (std::nothrow)`; `hr` is what its constructor reported.
template <class T>
CUnknown* FinishConstruction(T* object, const HRESULT& hr, HRESULT* phr) {
  HRESULT result = object == nullptr ? E_OUTOFMEMORY : hr;
  if (FAILED(result)) {
    delete object;
    object = nullptr;
  }
  if (phr != nullptr) *phr = result;
  return object;
}
