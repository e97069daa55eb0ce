// CBaseObject keeps a register of live objects so that each module's DllCanUnloadNow can ask
// for the objects of its own classes (libplatform's class library is shared by every module,
// unlike the static class library of a Windows module). CUnknown implements aggregation.
#include <combase.h>
#include <com_internal.h>

#include <mutex>
#include <unordered_set>

namespace {

struct LiveObjects {
  std::mutex lock;
  std::unordered_set<const CBaseObject*> objects;
};

LiveObjects& Live() {
  static LiveObjects* live = new LiveObjects;  // never destroyed: objects may outlive statics
  return *live;
}

}  // namespace

CBaseObject::CBaseObject(LPCTSTR pName) : m_pName(pName) {
  LiveObjects& live = Live();
  std::lock_guard<std::mutex> guard(live.lock);
  live.objects.insert(this);
}

CBaseObject::~CBaseObject() {
  LiveObjects& live = Live();
  std::lock_guard<std::mutex> guard(live.lock);
  live.objects.erase(this);
}

LONG CBaseObject::ObjectsActive() {
  LiveObjects& live = Live();
  std::lock_guard<std::mutex> guard(live.lock);
  return static_cast<LONG>(live.objects.size());
}

namespace lumora::platform {

LONG ObjectsActiveInModule(HMODULE module) {
  LiveObjects& live = Live();
  std::lock_guard<std::mutex> guard(live.lock);
  LONG count = 0;
  for (const CBaseObject* object : live.objects) {
    if (ModuleOfObject(object) == module) ++count;
  }
  return count;
}

HRESULT CreateClassLibraryObject(CUnknown* (*create)(IUnknown* outer, HRESULT* phr),
                                 IUnknown* outer, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  // An aggregated object can only hand its inner unknown to the outer object.
  if (outer != nullptr && riid != IID_IUnknown) return E_NOINTERFACE;
  HRESULT hr = S_OK;
  CUnknown* object = create(outer, &hr);
  if (object == nullptr) return FAILED(hr) ? hr : E_OUTOFMEMORY;
  if (FAILED(hr)) {
    delete object;
    return hr;
  }
  // The reference taken here keeps the object alive through the query.
  object->NonDelegatingAddRef();
  hr = object->NonDelegatingQueryInterface(riid, ppv);
  object->NonDelegatingRelease();
  return hr;
}

}  // namespace lumora::platform

CUnknown::CUnknown(LPCTSTR pName, LPUNKNOWN pUnk)
    : CBaseObject(pName), m_cRef(0), m_nonDelegating(this), m_pUnknown(pUnk != NULL ? pUnk : &m_nonDelegating) {}

CUnknown::CUnknown(LPCTSTR pName, LPUNKNOWN pUnk, HRESULT*) : CUnknown(pName, pUnk) {}

STDMETHODIMP CUnknown::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IUnknown) {
    return GetInterface(&m_nonDelegating, ppv);
  }
  *ppv = NULL;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CUnknown::NonDelegatingAddRef() {
  return static_cast<ULONG>(__atomic_add_fetch(&m_cRef, 1, __ATOMIC_ACQ_REL));
}

// At zero the count is raised again before deleting, so that a destructor that briefly
// adds and drops references (as aggregates do) cannot delete the object twice.
STDMETHODIMP_(ULONG) CUnknown::NonDelegatingRelease() {
  const LONG lRef = __atomic_sub_fetch(&m_cRef, 1, __ATOMIC_ACQ_REL);
  if (lRef == 0) {
    __atomic_add_fetch(&m_cRef, 1, __ATOMIC_ACQ_REL);
    delete this;
    return ULONG(0);
  }
  return static_cast<ULONG>(lRef);
}

STDAPI GetInterface(LPUNKNOWN pUnk, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  *ppv = pUnk;
  pUnk->AddRef();
  return NOERROR;
}

BOOL WINAPI IsEqualObject(IUnknown* pFirst, IUnknown* pSecond) {
  if (pFirst == pSecond) return TRUE;
  if (pFirst == NULL || pSecond == NULL) return FALSE;
  LPUNKNOWN pUnknown1 = NULL;
  LPUNKNOWN pUnknown2 = NULL;
  pFirst->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pUnknown1));
  pSecond->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pUnknown2));
  const BOOL same = pUnknown1 != NULL && pUnknown1 == pUnknown2;
  if (pUnknown1 != NULL) pUnknown1->Release();
  if (pUnknown2 != NULL) pUnknown2->Release();
  return same;
}
