// The class library's class factory and the module's DllGetClassObject/DllCanUnloadNow,
// which walk the module's g_Templates. These two are the module's COM exports.
#include <combase.h>
#include <com_internal.h>

#define LUMORA_MODULE_EXPORT __attribute__((visibility("default")))

namespace {

class CClassFactory : public IClassFactory, public CBaseObject {
 public:
  explicit CClassFactory(const CFactoryTemplate* pTemplate)
      : CBaseObject(NAME("Class factory")), m_pTemplate(pTemplate), m_cRef(0) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    CheckPointer(ppv, E_POINTER);
    *ppv = NULL;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return NOERROR;
    }
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(__atomic_add_fetch(&m_cRef, 1, __ATOMIC_ACQ_REL)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG lRef = __atomic_sub_fetch(&m_cRef, 1, __ATOMIC_ACQ_REL);
    if (lRef == 0) delete this;
    return static_cast<ULONG>(lRef);
  }

  STDMETHODIMP CreateInstance(LPUNKNOWN pUnkOuter, REFIID riid, void** pv) override {
    CheckPointer(pv, E_POINTER);
    *pv = NULL;
    // An aggregated object can only hand its inner unknown to the outer object.
    if (pUnkOuter != NULL && riid != IID_IUnknown) return E_NOINTERFACE;
    HRESULT hr = NOERROR;
    CUnknown* pObj = m_pTemplate->CreateInstance(pUnkOuter, &hr);
    if (pObj == NULL) return SUCCEEDED(hr) ? E_OUTOFMEMORY : hr;
    if (FAILED(hr)) {
      delete pObj;
      return hr;
    }
    pObj->NonDelegatingAddRef();
    hr = pObj->NonDelegatingQueryInterface(riid, pv);
    pObj->NonDelegatingRelease();
    return hr;
  }

  STDMETHODIMP LockServer(BOOL fLock) override {
    if (fLock) {
      __atomic_add_fetch(&s_cLocked, 1, __ATOMIC_ACQ_REL);
    } else {
      __atomic_sub_fetch(&s_cLocked, 1, __ATOMIC_ACQ_REL);
    }
    return NOERROR;
  }

  static BOOL IsLocked() { return __atomic_load_n(&s_cLocked, __ATOMIC_ACQUIRE) > 0; }

 private:
  const CFactoryTemplate* const m_pTemplate;
  LONG m_cRef;
  static LONG s_cLocked;
};

LONG CClassFactory::s_cLocked = 0;

}  // namespace

STDAPI LUMORA_MODULE_EXPORT DllGetClassObject(REFCLSID rClsID, REFIID riid, void** pv) {
  CheckPointer(pv, E_POINTER);
  *pv = NULL;
  if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
  for (int i = 0; i < g_cTemplates; i++) {
    const CFactoryTemplate* pT = &g_Templates[i];
    if (!pT->IsClassID(rClsID)) continue;
    CClassFactory* factory = new CClassFactory(pT);
    factory->AddRef();
    *pv = static_cast<IClassFactory*>(factory);
    return NOERROR;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

// The module may go when no class factory is locked and no object of its classes (class
// objects included) is alive.
STDAPI LUMORA_MODULE_EXPORT DllCanUnloadNow() {
  const HMODULE self = lumora::platform::ModuleOfAddress(&g_cTemplates);
  if (CClassFactory::IsLocked() || lumora::platform::ObjectsActiveInModule(self) > 0) return S_FALSE;
  return S_OK;
}
