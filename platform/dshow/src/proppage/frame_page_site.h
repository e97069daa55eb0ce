// The page site a property frame gives each page: it records the status changes the page
// reports (PROPPAGESTATUS_DIRTY when a control changed, which enables a frame's Apply
// button) and answers the locale the frame was opened with.
#pragma once

#include <property_frame.h>

#include <atomic>

namespace lumora {

class PropertyFramePage::Site final : public IPropertyPageSite {
 public:
  explicit Site(LCID locale) : locale_(locale) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP OnStatusChange(DWORD dwFlags) override;
  STDMETHODIMP GetLocaleID(LCID* pLocaleID) override;
  STDMETHODIMP GetPageContainer(IUnknown** ppUnk) override;
  STDMETHODIMP TranslateAccelerator(struct tagMSG* pMsg) override;

  int dirty() const { return dirty_; }
  int validate() const { return validate_; }
  int clean() const { return clean_; }

 private:
  ~Site() = default;

  std::atomic<ULONG> references_{1};
  LCID locale_;
  std::atomic<int> dirty_{0};
  std::atomic<int> validate_{0};
  std::atomic<int> clean_{0};
};

}  // namespace lumora
