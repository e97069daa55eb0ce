#include "module/class_factories.h"

// Entries whose filter or page is not part of this build: the class factory reports E_NOTIMPL.
CUnknown* CALLBACK CreateNotBuilt(LPUNKNOWN outer, HRESULT* phr) {
  if (phr) *phr = E_NOTIMPL;
  return nullptr;
}
