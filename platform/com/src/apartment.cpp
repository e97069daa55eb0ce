// COM initialisation counts per thread. A thread keeps the concurrency model of its first
// successful call until its count returns to zero; another model then fails with
// RPC_E_CHANGED_MODE. Nothing here requires initialisation before other COM calls (see
// CoCreateInstance), since there is no marshalling between apartments on this platform.
#include <combaseapi.h>

namespace {

struct ThreadApartment {
  ULONG count = 0;
  bool multithreaded = false;
};

thread_local ThreadApartment t_apartment;

}  // namespace

STDAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit) {
  if (pvReserved != nullptr) return E_INVALIDARG;
  const bool multithreaded = (dwCoInit & COINIT_APARTMENTTHREADED) == 0;
  ThreadApartment& apartment = t_apartment;
  if (apartment.count > 0 && apartment.multithreaded != multithreaded) return RPC_E_CHANGED_MODE;
  apartment.multithreaded = multithreaded;
  return apartment.count++ == 0 ? S_OK : S_FALSE;
}

STDAPI CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

STDAPI_(void) CoUninitialize() {
  ThreadApartment& apartment = t_apartment;
  if (apartment.count > 0) --apartment.count;
}
