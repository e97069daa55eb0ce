/*
 * Turns COM calls for registering, removing and finding filters into records for the filter
 * registry and queries for the filter search. Registration and removal derive the entry's key in
 * the same way, so a filter is removed with the category and instance it was registered with.
 * Search results come back as monikers, wrapped in an enumerator. The object keeps no data of its
 * own between calls.
 */
#include "graph/filter_mapper.h"

#include "graph/filter_moniker.h"
#include "graph/filter_registry.h"
#include "graph/filter_search.h"
#include "graph/guid_text.h"

#include <wchar_util.h>

namespace lumora::dshow {
namespace {

// A registry key name: the instance text the caller gave, or the filter's braced CLSID.
bool InstanceKeyName(LPCOLESTR instance, REFCLSID filter, std::string& name) {
  // Null text selects the CLSID, but empty text is not replaced and fails below. A backslash is
  // refused because it separates registry key levels: "Cam\1" would name a key inside "Cam". The
  // length limit counts UTF-8 bytes, not characters, and includes no room for equality: MAX_PATH
  // itself is too long.
  name = instance != nullptr ? lumora::wtext::ToUtf8(instance) : GuidToString(filter);
  return !name.empty() && name.find('\\') == std::string::npos && name.size() < MAX_PATH;
}

// Hands back a reference, possibly to the caller's own GUID, so the result must not outlive the
// call that supplied it.
const GUID& CategoryOrDefault(const CLSID* category) {
  return category != nullptr ? *category : CLSID_LegacyAmFilterCategory;
}

// EnumMatchingFilters takes its types as (major, minor) pairs of GUIDs.
std::vector<RegisteredPinType> TypePairs(DWORD count, const GUID* types) {
  std::vector<RegisteredPinType> pairs;
  // The count is in pairs, so the array holds twice as many GUIDs: a count of 2 reads elements 0
  // to 3. A count of 0 never touches the pointer, which may then be null.
  for (DWORD i = 0; i < count; ++i) pairs.push_back({types[2 * i], types[2 * i + 1]});
  return pairs;
}

}  // namespace

CUnknown* WINAPI CFilterMapper::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  if (phr != nullptr) *phr = S_OK;
  // The new object carries no reference yet; whoever receives it takes the first one.
  return new CFilterMapper(outer);
}

CFilterMapper::CFilterMapper(LPUNKNOWN outer) : CUnknown(NAME("Filter mapper"), outer) {}

STDMETHODIMP CFilterMapper::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (riid == IID_IFilterMapper2) return GetInterface(static_cast<IFilterMapper2*>(this), ppv);
  if (riid == IID_IFilterMapper) return GetInterface(static_cast<IFilterMapper*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CFilterMapper::CreateCategory(REFCLSID clsidCategory, DWORD dwCategoryMerit, LPCWSTR Description) {
  return WriteCategory(clsidCategory, dwCategoryMerit, Description != nullptr ? lumora::wtext::ToUtf8(Description) : "");
}

STDMETHODIMP CFilterMapper::RegisterFilter(REFCLSID clsidFilter, LPCWSTR Name, IMoniker** ppMoniker,
                                           const CLSID* pclsidCategory, LPCOLESTR szInstance, const REGFILTER2* prf2) {
  if (prf2 == nullptr) return E_POINTER;
  RegisteredFilter record;
  record.clsid = clsidFilter;
  record.name = Name != nullptr ? lumora::wtext::ToUtf8(Name) : "";
  std::string instance;
  // Checked before anything is written, so a bad instance name leaves the registry untouched.
  if (!InstanceKeyName(szInstance, clsidFilter, instance)) return E_INVALIDARG;
  HRESULT hr = RecordFromRegFilter2(*prf2, record);
  // Reached only when the pin and merit description was converted successfully.
  if (SUCCEEDED(hr)) hr = WriteFilterInstance(CategoryOrDefault(pclsidCategory), instance, record);
  // On Windows a moniker passed in names where to write; ours always write to the category
  // key, and hand back a moniker of the new registration when the caller's slot is empty.
  if (SUCCEEDED(hr) && ppMoniker != nullptr && *ppMoniker == nullptr) {
    // The record is copied into the moniker, which therefore keeps the values as registered even
    // if the entry changes later.
    auto* moniker = new CFilterMoniker(CategoryOrDefault(pclsidCategory), instance, record);
    // This query takes the moniker's first reference, which passes to the caller.
    hr = moniker->NonDelegatingQueryInterface(IID_IMoniker, reinterpret_cast<void**>(ppMoniker));
  }
  return hr;
}

STDMETHODIMP CFilterMapper::UnregisterFilter(const CLSID* pclsidCategory, LPCOLESTR szInstance, REFCLSID Filter) {
  std::string instance;
  // The CLSID matters only when no instance text is given. A filter registered under its own
  // instance text is found only by that text.
  if (!InstanceKeyName(szInstance, Filter, instance)) return E_INVALIDARG;
  return DeleteFilterInstance(CategoryOrDefault(pclsidCategory), instance);
}

STDMETHODIMP CFilterMapper::EnumMatchingFilters(IEnumMoniker** ppEnum, DWORD dwFlags, BOOL bExactMatch, DWORD dwMerit,
                                                BOOL bInputNeeded, DWORD cInputTypes, const GUID* pInputTypes,
                                                const REGPINMEDIUM* pMedIn, const CLSID* pPinCategoryIn, BOOL bRender,
                                                BOOL bOutputNeeded, DWORD cOutputTypes, const GUID* pOutputTypes,
                                                const REGPINMEDIUM* pMedOut, const CLSID* pPinCategoryOut) {
  if (ppEnum == nullptr) return E_POINTER;
  *ppEnum = nullptr;
  // A null array is accepted with a count of 0, which leaves the type list empty.
  if ((cInputTypes > 0 && pInputTypes == nullptr) || (cOutputTypes > 0 && pOutputTypes == nullptr)) return E_POINTER;
  FilterQuery query;
  query.exactMatch = bExactMatch != FALSE;
  query.minMerit = dwMerit;
  // The rendering requirement applies to input pins alone; the output query below passes false for
  // it.
  query.input = PinQuery{bInputNeeded != FALSE, TypePairs(cInputTypes, pInputTypes), pMedIn, pPinCategoryIn,
                         bRender != FALSE};
  query.output = PinQuery{bOutputNeeded != FALSE, TypePairs(cOutputTypes, pOutputTypes), pMedOut, pPinCategoryOut,
                          false};
  std::vector<ComRef<IMoniker>> monikers;
  for (RegisteredFilter& filter : FindRegisteredFilters(query)) {
    // Copied before the move: the name lives inside the record, and the order in which constructor
    // arguments are evaluated is not fixed, so reading it in the same call could find it already
    // emptied.
    const std::string instance = filter.instance;
    auto* moniker = new CFilterMoniker(CLSID_LegacyAmFilterCategory, instance, std::move(filter));
    // ComRef takes the moniker's first reference, so the list owns it from here.
    monikers.emplace_back(static_cast<IMoniker*>(moniker));
  }
  // Without matches the caller still gets an enumerator, just an empty one.
  auto* enumerator = new CEnumFilterMonikers(std::move(monikers));
  return enumerator->NonDelegatingQueryInterface(IID_IEnumMoniker, reinterpret_cast<void**>(ppEnum));
}

// IFilterMapper (version 1): Windows keeps these under HKEY_CLASSES_ROOT\Filter; here they
// become ordinary entries of the DirectShow filters category, without pins.

STDMETHODIMP CFilterMapper::RegisterFilter(CLSID clsid, LPCWSTR Name, DWORD dwMerit) {
  RegisteredFilter record;
  record.clsid = clsid;
  record.name = Name != nullptr ? lumora::wtext::ToUtf8(Name) : "";
  record.merit = dwMerit;
  // The key is the braced CLSID, the same one the newer call uses for a null instance, so either
  // interface can remove the entry.
  return WriteFilterInstance(CLSID_LegacyAmFilterCategory, GuidToString(clsid), record);
}

STDMETHODIMP CFilterMapper::UnregisterFilter(CLSID Filter) {
  // Reaches only entries keyed by CLSID in this category; one stored under other instance text or
  // in another category stays.
  return DeleteFilterInstance(CLSID_LegacyAmFilterCategory, GuidToString(Filter));
}

STDMETHODIMP CFilterMapper::RegisterFilterInstance(CLSID clsid, LPCWSTR Name, CLSID* MRId) { return E_NOTIMPL; }

// A version 1 caller that adds pins after RegisterFilter fails here, while the filter's entry
// remains without them.
STDMETHODIMP CFilterMapper::RegisterPin(CLSID Filter, LPCWSTR Name, BOOL bRendered, BOOL bOutput, BOOL bZero,
                                        BOOL bMany, CLSID ConnectsToFilter, LPCWSTR ConnectsToPin) {
  return E_NOTIMPL;
}

STDMETHODIMP CFilterMapper::RegisterPinType(CLSID clsFilter, LPCWSTR strName, CLSID clsMajorType, CLSID clsSubType) {
  return E_NOTIMPL;
}

STDMETHODIMP CFilterMapper::UnregisterFilterInstance(CLSID MRId) { return E_NOTIMPL; }

STDMETHODIMP CFilterMapper::UnregisterPin(CLSID Filter, LPCWSTR Name) { return E_NOTIMPL; }

STDMETHODIMP CFilterMapper::EnumMatchingFilters(IEnumRegFilters** ppEnum, DWORD dwMerit, BOOL bInputNeeded,
                                                CLSID clsInMaj, CLSID clsInSub, BOOL bRender, BOOL bOututNeeded,
                                                CLSID clsOutMaj, CLSID clsOutSub) {
  // Cleared so that a caller who ignores the result does not use a stale pointer.
  if (ppEnum != nullptr) *ppEnum = nullptr;
  return E_NOTIMPL;
}

}  // namespace lumora::dshow
