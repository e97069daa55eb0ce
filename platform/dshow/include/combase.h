// The class library's COM base: CBaseObject (counts live objects), INonDelegatingUnknown
// and CUnknown (aggregation: the object's own IUnknown is separate from the one its methods
// forward to), DECLARE_IUNKNOWN, GetInterface and the class-factory template of a module.
#pragma once

#include <wxdebug.h>
#include <wxutil.h>
#include <strmif.h>

class CBaseObject {
 public:
  explicit CBaseObject(LPCTSTR pName);
  CBaseObject(const CBaseObject&) = delete;
  CBaseObject& operator=(const CBaseObject&) = delete;
  virtual ~CBaseObject();

  // Objects alive in the whole process.
  static LONG ObjectsActive();

 protected:
  LPCTSTR m_pName;
};

struct INonDelegatingUnknown {
  STDMETHOD(NonDelegatingQueryInterface)(REFIID, LPVOID*) = 0;
  STDMETHOD_(ULONG, NonDelegatingAddRef)() = 0;
  STDMETHOD_(ULONG, NonDelegatingRelease)() = 0;
};
typedef INonDelegatingUnknown* PNDUNKNOWN;

class CUnknown : public INonDelegatingUnknown, public CBaseObject {
 public:
  CUnknown(LPCTSTR pName, LPUNKNOWN pUnk);
  CUnknown(LPCTSTR pName, LPUNKNOWN pUnk, HRESULT* phr);
  virtual ~CUnknown() = default;

  // The unknown every interface forwards to: the outer object when aggregated, else this
  // object's own non-delegating unknown.
  LPUNKNOWN GetOwner() const { return m_pUnknown; }
  // This object's non-delegating unknown as a true IUnknown (what an aggregating object
  // holds, and what NonDelegatingQueryInterface(IID_IUnknown) hands out).
  LPUNKNOWN NonDelegatingUnknown() { return &m_nonDelegating; }

  STDMETHODIMP NonDelegatingQueryInterface(REFIID, void**) override;
  STDMETHODIMP_(ULONG) NonDelegatingAddRef() override;
  STDMETHODIMP_(ULONG) NonDelegatingRelease() override;

 protected:
  volatile LONG m_cRef;

 private:
  // An IUnknown whose methods are the owner's non-delegating ones. (Windows code casts the
  // INonDelegatingUnknown part to IUnknown, which has the same vtable layout; a real object
  // keeps that well defined here.)
  struct NonDelegatingIUnknown final : public IUnknown {
    explicit NonDelegatingIUnknown(CUnknown* owner) : m_owner(owner) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
      return m_owner->NonDelegatingQueryInterface(riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return m_owner->NonDelegatingAddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return m_owner->NonDelegatingRelease(); }
    CUnknown* const m_owner;
  };

  NonDelegatingIUnknown m_nonDelegating;
  const LPUNKNOWN m_pUnknown;
};

// Hands out `pUnk` (already cast to the interface asked for) with a reference added.
STDAPI GetInterface(LPUNKNOWN pUnk, void** ppv);

// Whether two interface pointers belong to one object (their IUnknowns are the same).
BOOL WINAPI IsEqualObject(IUnknown* pFirst, IUnknown* pSecond);

#define DECLARE_IUNKNOWN                                            \
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) {            \
    return GetOwner()->QueryInterface(riid, ppv);                   \
  }                                                                 \
  STDMETHODIMP_(ULONG) AddRef() { return GetOwner()->AddRef(); }    \
  STDMETHODIMP_(ULONG) Release() { return GetOwner()->Release(); }

typedef CUnknown*(CALLBACK* LPFNNewCOMObject)(LPUNKNOWN pUnkOuter, HRESULT* phr);
typedef void(CALLBACK* LPFNInitRoutine)(BOOL bLoading, const CLSID* rclsid);

// One entry of a module's class table.
class CFactoryTemplate {
 public:
  const WCHAR* m_Name;
  const CLSID* m_ClsID;
  LPFNNewCOMObject m_lpfnNew;
  LPFNInitRoutine m_lpfnInit;
  const AMOVIESETUP_FILTER* m_pAMovieSetup_Filter;

  BOOL IsClassID(REFCLSID rclsid) const { return IsEqualCLSID(*m_ClsID, rclsid); }
  CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) const { return m_lpfnNew(pUnk, phr); }
};

// Defined by each module (not by libplatform); the class library's DllGetClassObject,
// DllCanUnloadNow and AMovieDllRegisterServer2 walk it.
extern CFactoryTemplate g_Templates[];
extern int g_cTemplates;
