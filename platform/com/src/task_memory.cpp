// Task memory: the allocator callers free with CoTaskMemFree (returned lists, strings, media
// types). It is the C heap, so blocks may also cross between modules.
#include <combaseapi.h>

#include <malloc.h>

#include <cstdlib>

namespace {

// The process task allocator as IMalloc (CoGetMalloc); not reference counted.
class TaskMalloc : public IMalloc {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMalloc) {
      *ppv = static_cast<IMalloc*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP_(void*) Alloc(SIZE_T cb) override { return CoTaskMemAlloc(cb); }
  STDMETHODIMP_(void*) Realloc(void* pv, SIZE_T cb) override { return CoTaskMemRealloc(pv, cb); }
  STDMETHODIMP_(void) Free(void* pv) override { CoTaskMemFree(pv); }
  STDMETHODIMP_(SIZE_T) GetSize(void* pv) override {
    return pv == nullptr ? static_cast<SIZE_T>(-1) : malloc_usable_size(pv);
  }
  STDMETHODIMP_(int) DidAlloc(void*) override { return -1; }  // cannot tell
  STDMETHODIMP_(void) HeapMinimize() override {}
};

}  // namespace

STDAPI_(LPVOID) CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb == 0 ? 1 : cb); }

// As on Windows, a size of 0 frees the block and answers NULL.
STDAPI_(LPVOID) CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
  if (cb == 0 && pv != nullptr) {
    std::free(pv);
    return nullptr;
  }
  return std::realloc(pv, cb == 0 ? 1 : cb);
}

STDAPI_(void) CoTaskMemFree(LPVOID pv) { std::free(pv); }

STDAPI CoGetMalloc(DWORD dwMemContext, LPMALLOC* ppMalloc) {
  static TaskMalloc malloc;
  if (ppMalloc == nullptr) return E_INVALIDARG;
  if (dwMemContext != 1) {  // MEMCTX_TASK
    *ppMalloc = nullptr;
    return E_INVALIDARG;
  }
  *ppMalloc = &malloc;
  return S_OK;
}
