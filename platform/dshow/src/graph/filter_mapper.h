// The filter mapper (CLSID_FilterMapper2): filter registrations in the platform registry
// (filter_registry.h) and the search over them (filter_search.h). IFilterMapper's version 1
// calls are kept for RegisterFilter/UnregisterFilter and write the same records.
#pragma once

#include <streams.h>

namespace lumora::dshow {

// One object serves both mapper interfaces. They share method names but not parameter lists, so
// each call is told apart by its arguments, and a changed signature here would stop overriding its
// interface method. There are no data members: results depend on the registry, not on earlier
// calls to this object.
class CFilterMapper : public CUnknown, public IFilterMapper2, public IFilterMapper {
 public:
  // Reports success through phr when it is given, since the constructor has no failure to pass on.
  static CUnknown* WINAPI CreateInstance(LPUNKNOWN outer, HRESULT* phr);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IFilterMapper2
  STDMETHODIMP CreateCategory(REFCLSID clsidCategory, DWORD dwCategoryMerit, LPCWSTR Description) override;
  // The category comes first and the filter last, the reverse of RegisterFilter below; both are
  // GUIDs, so take care with the order.
  STDMETHODIMP UnregisterFilter(const CLSID* pclsidCategory, LPCOLESTR szInstance, REFCLSID Filter) override;
  // ppMoniker is read as well as written: a moniker is returned only if the slot holds null on
  // entry.
  STDMETHODIMP RegisterFilter(REFCLSID clsidFilter, LPCWSTR Name, IMoniker** ppMoniker, const CLSID* pclsidCategory,
                              LPCOLESTR szInstance, const REGFILTER2* prf2) override;
  // The type counts are numbers of (major, minor) pairs, half the number of GUIDs in each array.
  STDMETHODIMP EnumMatchingFilters(IEnumMoniker** ppEnum, DWORD dwFlags, BOOL bExactMatch, DWORD dwMerit,
                                   BOOL bInputNeeded, DWORD cInputTypes, const GUID* pInputTypes,
                                   const REGPINMEDIUM* pMedIn, const CLSID* pPinCategoryIn, BOOL bRender,
                                   BOOL bOutputNeeded, DWORD cOutputTypes, const GUID* pOutputTypes,
                                   const REGPINMEDIUM* pMedOut, const CLSID* pPinCategoryOut) override;

  // IFilterMapper (version 1)
  STDMETHODIMP RegisterFilter(CLSID clsid, LPCWSTR Name, DWORD dwMerit) override;
  // This call answers E_NOTIMPL, as do the pin calls, UnregisterFilterInstance and the version 1
  // search.
  STDMETHODIMP RegisterFilterInstance(CLSID clsid, LPCWSTR Name, CLSID* MRId) override;
  STDMETHODIMP RegisterPin(CLSID Filter, LPCWSTR Name, BOOL bRendered, BOOL bOutput, BOOL bZero, BOOL bMany,
                           CLSID ConnectsToFilter, LPCWSTR ConnectsToPin) override;
  STDMETHODIMP RegisterPinType(CLSID clsFilter, LPCWSTR strName, CLSID clsMajorType, CLSID clsSubType) override;
  STDMETHODIMP UnregisterFilter(CLSID Filter) override;
  STDMETHODIMP UnregisterFilterInstance(CLSID MRId) override;
  STDMETHODIMP UnregisterPin(CLSID Filter, LPCWSTR Name) override;
  STDMETHODIMP EnumMatchingFilters(IEnumRegFilters** ppEnum, DWORD dwMerit, BOOL bInputNeeded, CLSID clsInMaj,
                                   CLSID clsInSub, BOOL bRender, BOOL bOututNeeded, CLSID clsOutMaj,
                                   CLSID clsOutSub) override;

 private:
  // Private, so objects outside the class come from CreateInstance.
  CFilterMapper(LPUNKNOWN outer);
};

}  // namespace lumora::dshow
