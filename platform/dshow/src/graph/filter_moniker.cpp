/*
 * Presents one filter registration as a COM moniker and a list of them as an enumerator. Binding a
 * moniker to an object creates the filter from its CLSID; binding it to storage gives a property
 * bag with its name and CLSID. The display name, built from category and instance, is the
 * moniker's identity: comparison and hashing both rest on it. Composition, parsing and persistence
 * are not offered.
 */
#include "graph/filter_moniker.h"

#include "graph/guid_text.h"

#include <oleauto.h>
#include <wchar_util.h>

#include <functional>

namespace lumora::dshow {
namespace {

// {4315D437-5B8C-11D0-BD3B-00A0C911CE86}, the class of Windows' device monikers.
constexpr GUID kDeviceMonikerClass = {0x4315D437, 0x5B8C, 0x11D0, {0xBD, 0x3B, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}};

// The registration's values as IPropertyBag gives them: VT_BSTR text.
class CRegistrationBag : public CUnknown, public IPropertyBag {
 public:
  // The texts are converted and copied here, so the bag stays usable after the moniker that made
  // it is gone.
  explicit CRegistrationBag(const RegisteredFilter& filter)
      : CUnknown(NAME("Filter registration bag"), nullptr),
        name_(lumora::wtext::FromUtf8(filter.name)),
        clsid_(lumora::wtext::FromUtf8(GuidToString(filter.clsid))) {}

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IPropertyBag) return GetInterface(static_cast<IPropertyBag*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
  }

  STDMETHODIMP Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) override {
    if (pszPropName == nullptr || pVar == nullptr) return E_POINTER;
    // A preset type is the caller's request for that type. Only text is available and nothing is
    // converted, so asking for VT_I4, for example, fails.
    if (pVar->vt != VT_EMPTY && pVar->vt != VT_BSTR) return E_FAIL;
    const std::u16string property(pszPropName);
    // Names are matched exactly, including case: "friendlyname" is an unknown property and gives
    // E_INVALIDARG.
    const std::u16string* value = property == u"FriendlyName" ? &name_ : property == u"CLSID" ? &clsid_ : nullptr;
    if (value == nullptr) return E_INVALIDARG;
    BSTR text = SysAllocString(value->c_str());
    if (text == nullptr) return E_OUTOFMEMORY;
    pVar->vt = VT_BSTR;
    // The string now belongs to the caller, who frees it with the VARIANT.
    pVar->bstrVal = text;
    return S_OK;
  }

  // The registration is changed through the filter mapper, not through its monikers.
  STDMETHODIMP Write(LPCOLESTR pszPropName, VARIANT* pVar) override { return E_ACCESSDENIED; }

 private:
  std::u16string name_;
  std::u16string clsid_;
};

// Shared answer for operations that would return an object: the out slot is cleared, if there is
// one, so no stale pointer is left behind.
template <class T>
HRESULT NotOffered(T** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

}  // namespace

// Both strings and records arrive by value and are moved in, so the moniker owns its data and
// never looks at the registry again.
CFilterMoniker::CFilterMoniker(const GUID& category, std::string instance, RegisteredFilter filter)
    : CUnknown(NAME("Filter moniker"), nullptr), category_(category), instance_(std::move(instance)), filter_(std::move(filter)) {}

STDMETHODIMP CFilterMoniker::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  // IMoniker derives from IPersistStream, which derives from IPersist, so one pointer answers for
  // all three.
  if (riid == IID_IMoniker || riid == IID_IPersistStream || riid == IID_IPersist) {
    return GetInterface(static_cast<IMoniker*>(this), ppv);
  }
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

std::u16string CFilterMoniker::DisplayName() const {
  // The form is "@device:sw:{category}\instance". The mapper refuses backslashes in the instance
  // names it registers, so for those the last backslash marks where the instance begins. Changing
  // this text changes what IsEqual and Hash treat as the same moniker.
  return lumora::wtext::FromUtf8("@device:sw:" + GuidToString(category_) + "\\" + instance_);
}

STDMETHODIMP CFilterMoniker::GetClassID(CLSID* pClassID) {
  if (pClassID == nullptr) return E_POINTER;
  *pClassID = kDeviceMonikerClass;
  return S_OK;
}

// S_FALSE means unchanged: the data is fixed at construction.
STDMETHODIMP CFilterMoniker::IsDirty() { return S_FALSE; }
STDMETHODIMP CFilterMoniker::Load(IStream* pStm) { return E_NOTIMPL; }
STDMETHODIMP CFilterMoniker::Save(IStream* pStm, BOOL fClearDirty) { return E_NOTIMPL; }
STDMETHODIMP CFilterMoniker::GetSizeMax(ULARGE_INTEGER* pcbSize) { return E_NOTIMPL; }

STDMETHODIMP CFilterMoniker::BindToObject(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riidResult, void** ppvResult) {
  if (ppvResult == nullptr) return E_POINTER;
  *ppvResult = nullptr;
  // Each call asks COM for a new filter instance, and COM's own error is returned if the class
  // cannot be created. The bind context and left moniker play no part.
  return CoCreateInstance(filter_.clsid, nullptr, CLSCTX_INPROC_SERVER, riidResult, ppvResult);
}

STDMETHODIMP CFilterMoniker::BindToStorage(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riid, void** ppvObj) {
  if (ppvObj == nullptr) return E_POINTER;
  *ppvObj = nullptr;
  // The property bag is the only storage form; a request for a stream or IUnknown is refused.
  if (riid != IID_IPropertyBag) return E_NOINTERFACE;
  auto* bag = new CRegistrationBag(filter_);
  // A new bag has no references, so this query gives it the one the caller will release.
  return bag->NonDelegatingQueryInterface(riid, ppvObj);
}

STDMETHODIMP CFilterMoniker::Reduce(IBindCtx* pbc, DWORD dwReduceHowFar, IMoniker** ppmkToLeft, IMoniker** ppmkReduced) {
  return NotOffered(ppmkReduced);
}

STDMETHODIMP CFilterMoniker::ComposeWith(IMoniker* pmkRight, BOOL fOnlyIfNotGeneric, IMoniker** ppmkComposite) {
  return NotOffered(ppmkComposite);
}

STDMETHODIMP CFilterMoniker::Enum(BOOL fForward, IEnumMoniker** ppenumMoniker) {
  // Success here comes with a null enumerator, so callers must test the pointer as well as the
  // result.
  if (ppenumMoniker == nullptr) return E_POINTER;
  *ppenumMoniker = nullptr;  // a simple moniker has no parts
  return S_OK;
}

STDMETHODIMP CFilterMoniker::IsEqual(IMoniker* pmkOtherMoniker) {
  if (pmkOtherMoniker == nullptr) return E_INVALIDARG;
  LPOLESTR other = nullptr;
  // Comparing display names works with any moniker implementation, with no need to know the
  // other's class. One that cannot give a name counts as different, not as an error.
  if (FAILED(pmkOtherMoniker->GetDisplayName(nullptr, nullptr, &other)) || other == nullptr) return S_FALSE;
  const bool same = DisplayName() == std::u16string(other);
  // GetDisplayName returns task memory owned by the caller; it is freed only after the comparison
  // has copied it.
  CoTaskMemFree(other);
  return same ? S_OK : S_FALSE;
}

// Hashes the same text that IsEqual compares, so equal monikers get equal hashes. Where size_t is
// 64 bits wide, only the low 32 bits are kept.
STDMETHODIMP CFilterMoniker::Hash(DWORD* pdwHash) {
  if (pdwHash == nullptr) return E_POINTER;
  *pdwHash = static_cast<DWORD>(std::hash<std::u16string>()(DisplayName()));
  return S_OK;
}

// BindToObject makes a new instance each time, so there is no running object to report.
STDMETHODIMP CFilterMoniker::IsRunning(IBindCtx* pbc, IMoniker* pmkToLeft, IMoniker* pmkNewlyRunning) { return S_FALSE; }

STDMETHODIMP CFilterMoniker::GetTimeOfLastChange(IBindCtx* pbc, IMoniker* pmkToLeft, FILETIME* pFileTime) {
  return E_NOTIMPL;
}

STDMETHODIMP CFilterMoniker::Inverse(IMoniker** ppmk) { return NotOffered(ppmk); }

STDMETHODIMP CFilterMoniker::CommonPrefixWith(IMoniker* pmkOther, IMoniker** ppmkPrefix) {
  return NotOffered(ppmkPrefix);
}

STDMETHODIMP CFilterMoniker::RelativePathTo(IMoniker* pmkOther, IMoniker** ppmkRelPath) {
  return NotOffered(ppmkRelPath);
}

STDMETHODIMP CFilterMoniker::GetDisplayName(IBindCtx* pbc, IMoniker* pmkToLeft, LPOLESTR* ppszDisplayName) {
  if (ppszDisplayName == nullptr) return E_POINTER;
  // The caller receives its own task memory copy and frees it with CoTaskMemFree. The temporary
  // string lives until the call returns, long enough to be copied.
  return AMGetWideString(DisplayName().c_str(), ppszDisplayName);
}

STDMETHODIMP CFilterMoniker::ParseDisplayName(IBindCtx* pbc, IMoniker* pmkToLeft, LPOLESTR pszDisplayName,
                                              ULONG* pchEaten, IMoniker** ppmkOut) {
  return NotOffered(ppmkOut);
}

STDMETHODIMP CFilterMoniker::IsSystemMoniker(DWORD* pdwMksys) {
  if (pdwMksys == nullptr) return E_POINTER;
  *pdwMksys = 0;  // MKSYS_NONE
  return S_FALSE;
}

// The enumerator

CEnumFilterMonikers::CEnumFilterMonikers(std::vector<ComRef<IMoniker>> monikers)
    : CUnknown(NAME("Filter moniker enumerator"), nullptr), monikers_(std::move(monikers)) {}

STDMETHODIMP CEnumFilterMonikers::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (riid == IID_IEnumMoniker) return GetInterface(static_cast<IEnumMoniker*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CEnumFilterMonikers::Next(ULONG celt, IMoniker** rgelt, ULONG* pceltFetched) {
  if (rgelt == nullptr) return E_POINTER;
  // A single moniker may be fetched without a count, since S_OK or S_FALSE already tells whether
  // it came.
  if (pceltFetched == nullptr && celt > 1) return E_INVALIDARG;
  ULONG fetched = 0;
  while (fetched < celt && position_ < monikers_.size()) {
    rgelt[fetched] = monikers_[position_++].Get();
    // One more reference for the caller; the list keeps its own, so the same moniker can be handed
    // out again after Reset.
    rgelt[fetched]->AddRef();
    ++fetched;
  }
  if (pceltFetched != nullptr) *pceltFetched = fetched;
  // With 3 monikers and position 1, Next(5) fills two slots, sets the count to 2 and returns
  // S_FALSE.
  return fetched == celt ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumFilterMonikers::Skip(ULONG celt) {
  const size_t left = monikers_.size() - position_;
  // Stops at the end, which keeps the subtraction above from going below zero on the next call.
  position_ += std::min<size_t>(celt, left);
  return celt <= left ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumFilterMonikers::Reset() {
  // Only the position goes back. The list is fixed at creation, so filters registered since then
  // do not appear.
  position_ = 0;
  return S_OK;
}

STDMETHODIMP CEnumFilterMonikers::Clone(IEnumMoniker** ppenum) {
  if (ppenum == nullptr) return E_POINTER;
  // Copying the vector adds a reference to each moniker, so the clone and this enumerator can be
  // moved and released independently.
  auto* clone = new CEnumFilterMonikers(monikers_);
  clone->position_ = position_;
  return clone->NonDelegatingQueryInterface(IID_IEnumMoniker, reinterpret_cast<void**>(ppenum));
}

}  // namespace lumora::dshow
