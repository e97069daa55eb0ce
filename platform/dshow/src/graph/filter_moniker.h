// What IFilterMapper2::EnumMatchingFilters hands out: an IEnumMoniker of small device
// monikers, one per registered filter. A moniker binds to the filter (BindToObject creates
// it with CoCreateInstance) and to a read-only property bag with the registration's
// FriendlyName and CLSID (BindToStorage), which is what hosts read from them on Windows.
#pragma once

#include "graph/com_ref.h"
#include "graph/filter_record.h"

#include <streams.h>

#include <vector>

namespace lumora::dshow {

class CFilterMoniker : public CUnknown, public IMoniker {
 public:
  CFilterMoniker(const GUID& category, std::string instance, RegisteredFilter filter);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IPersist / IPersistStream
  STDMETHODIMP GetClassID(CLSID* pClassID) override;
  STDMETHODIMP IsDirty() override;
  STDMETHODIMP Load(IStream* pStm) override;
  STDMETHODIMP Save(IStream* pStm, BOOL fClearDirty) override;
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* pcbSize) override;

  // IMoniker
  STDMETHODIMP BindToObject(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riidResult, void** ppvResult) override;
  STDMETHODIMP BindToStorage(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riid, void** ppvObj) override;
  STDMETHODIMP Reduce(IBindCtx* pbc, DWORD dwReduceHowFar, IMoniker** ppmkToLeft, IMoniker** ppmkReduced) override;
  STDMETHODIMP ComposeWith(IMoniker* pmkRight, BOOL fOnlyIfNotGeneric, IMoniker** ppmkComposite) override;
  STDMETHODIMP Enum(BOOL fForward, IEnumMoniker** ppenumMoniker) override;
  STDMETHODIMP IsEqual(IMoniker* pmkOtherMoniker) override;
  STDMETHODIMP Hash(DWORD* pdwHash) override;
  STDMETHODIMP IsRunning(IBindCtx* pbc, IMoniker* pmkToLeft, IMoniker* pmkNewlyRunning) override;
  STDMETHODIMP GetTimeOfLastChange(IBindCtx* pbc, IMoniker* pmkToLeft, FILETIME* pFileTime) override;
  STDMETHODIMP Inverse(IMoniker** ppmk) override;
  STDMETHODIMP CommonPrefixWith(IMoniker* pmkOther, IMoniker** ppmkPrefix) override;
  STDMETHODIMP RelativePathTo(IMoniker* pmkOther, IMoniker** ppmkRelPath) override;
  STDMETHODIMP GetDisplayName(IBindCtx* pbc, IMoniker* pmkToLeft, LPOLESTR* ppszDisplayName) override;
  STDMETHODIMP ParseDisplayName(IBindCtx* pbc, IMoniker* pmkToLeft, LPOLESTR pszDisplayName, ULONG* pchEaten,
                                IMoniker** ppmkOut) override;
  STDMETHODIMP IsSystemMoniker(DWORD* pdwMksys) override;

 private:
  // "@device:sw:{category}\{instance}", the form Windows gives software filters.
  std::u16string DisplayName() const;

  GUID category_;
  std::string instance_;
  RegisteredFilter filter_;
};

class CEnumFilterMonikers : public CUnknown, public IEnumMoniker {
 public:
  explicit CEnumFilterMonikers(std::vector<ComRef<IMoniker>> monikers);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  STDMETHODIMP Next(ULONG celt, IMoniker** rgelt, ULONG* pceltFetched) override;
  STDMETHODIMP Skip(ULONG celt) override;
  STDMETHODIMP Reset() override;
  STDMETHODIMP Clone(IEnumMoniker** ppenum) override;

 private:
  std::vector<ComRef<IMoniker>> monikers_;
  size_t position_ = 0;
};

}  // namespace lumora::dshow
