/*
 * Implements the page site and the probe object that tests lend to pages and frames. The site
 * stores each status change, while the object names its page classes, keeps settings as strings
 * and collects events until a test takes them. Each successful QueryInterface adds a reference
 * that the caller must release, which is what the tests' final counts check.
 */
#include "com_objects.h"

#include <objbase.h>

#include <cstring>
#include <utility>

namespace lumora::testing {

STDMETHODIMP RecordingSite::QueryInterface(REFIID riid, void** ppv) {
  if (riid == IID_IUnknown || riid == IID_IPropertyPageSite) {
    *ppv = static_cast<IPropertyPageSite*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP RecordingSite::OnStatusChange(DWORD dwFlags) {
  statuses.push_back(dwFlags);
  return S_OK;
}

STDMETHODIMP RecordingSite::GetLocaleID(LCID* pLocaleID) {
  *pLocaleID = 0x0409;
  return S_OK;
}

STDMETHODIMP ProbeObject::QueryInterface(REFIID riid, void** ppv) {
  // The object has two IUnknown bases, so IUnknown is always answered through the same one, as COM
  // identity requires; unknown() uses that one too.
  if (riid == IID_IUnknown || riid == IID_ISpecifyPropertyPages) {
    *ppv = static_cast<ISpecifyPropertyPages*>(this);
  } else if (riid == kIidPageProbe) {
    *ppv = static_cast<IPageProbe*>(this);
  } else {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// The array comes from CoTaskMemAlloc and the caller frees it. With no pages the call succeeds
// with a null array.
STDMETHODIMP ProbeObject::GetPages(CAUUID* pPages) {
  if (pPages == nullptr) return E_POINTER;
  pPages->cElems = static_cast<ULONG>(pages_.size());
  pPages->pElems = nullptr;
  if (pages_.empty()) return S_OK;
  pPages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID) * pages_.size()));
  if (pPages->pElems == nullptr) return E_OUTOFMEMORY;
  std::memcpy(pPages->pElems, pages_.data(), sizeof(GUID) * pages_.size());
  return S_OK;
}

STDMETHODIMP ProbeObject::Record(const char* event) {
  events_.push_back(event ? event : "");
  return S_OK;
}

STDMETHODIMP ProbeObject::PutSetting(const char* name, const char* value) {
  settings[name] = value;
  return S_OK;
}

STDMETHODIMP ProbeObject::GetSetting(const char* name, char* value, int size) {
  if (value == nullptr || size <= 0) return E_POINTER;
  // Testing with count first keeps a lookup from adding an empty entry to the map.
  std::string text = settings.count(name) ? settings[name] : std::string();
  // Long text is cut to fit: "cam-1" with a size of 4 gives "cam" and a terminator.
  std::strncpy(value, text.c_str(), static_cast<size_t>(size) - 1);
  value[size - 1] = '\0';
  return S_OK;
}

std::vector<std::string> ProbeObject::TakeEvents() { return std::exchange(events_, {}); }

}  // namespace lumora::testing
