// COM objects the page tests hand to pages and frames. They live on the test's stack and
// count their references, so a test can check that every reference a page took was given
// back (their count returns to the 1 the test holds).
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "page_probe.h"

namespace lumora::testing {

class RecordingSite : public IPropertyPageSite {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override { return --references_; }
  STDMETHODIMP OnStatusChange(DWORD dwFlags) override;
  STDMETHODIMP GetLocaleID(LCID* pLocaleID) override;
  STDMETHODIMP GetPageContainer(IUnknown** ppUnk) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(struct tagMSG* pMsg) override { return E_NOTIMPL; }

  ULONG references() const { return references_; }
  std::vector<DWORD> statuses;

 private:
  std::atomic<ULONG> references_{1};
};

// The object a probe page connects to: it names its pages, keeps the settings the page
// writes and records the page's events.
class ProbeObject : public ISpecifyPropertyPages, public IPageProbe {
 public:
  explicit ProbeObject(std::vector<CLSID> pages) : pages_(std::move(pages)) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override { return --references_; }
  STDMETHODIMP GetPages(CAUUID* pPages) override;
  STDMETHODIMP Record(const char* event) override;
  STDMETHODIMP PutSetting(const char* name, const char* value) override;
  STDMETHODIMP GetSetting(const char* name, char* value, int size) override;

  ULONG references() const { return references_; }
  IUnknown* unknown() { return static_cast<ISpecifyPropertyPages*>(this); }
  // The events recorded since the last call.
  std::vector<std::string> TakeEvents();
  std::map<std::string, std::string> settings;

 private:
  std::vector<CLSID> pages_;
  std::vector<std::string> events_;
  std::atomic<ULONG> references_{1};
};

}  // namespace lumora::testing
