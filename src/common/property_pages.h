// ISpecifyPropertyPages::GetPages for a filter that names one page: a task-memory array of one
// class identifier, which the caller frees with CoTaskMemFree.
#pragma once

#include <objbase.h>
#include <ocidl.h>

inline HRESULT NameOnePropertyPage(CAUUID* pages, REFCLSID page) {
  if (pages == nullptr) return E_POINTER;
  pages->cElems = 0;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (pages->pElems == nullptr) return E_OUTOFMEMORY;
  pages->cElems = 1;
  pages->pElems[0] = page;
  return S_OK;
}
