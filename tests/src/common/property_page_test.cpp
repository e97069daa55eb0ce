#include "common/property_page.h"

#include <gtest/gtest.h>

namespace {

class RecordingSite : public IPropertyPageSite {
 public:
  int dirtyCalls = 0;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IPropertyPageSite) {
      *ppv = static_cast<IPropertyPageSite*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }
  STDMETHODIMP OnStatusChange(DWORD flags) override {
    if (flags & PROPPAGESTATUS_DIRTY) ++dirtyCalls;
    return S_OK;
  }
  STDMETHODIMP GetLocaleID(LCID*) override { return E_NOTIMPL; }
  STDMETHODIMP GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

 private:
  ULONG refs_ = 1;
};

class ProbePage : public CLumoraPropertyPage {
 public:
  ProbePage() : CLumoraPropertyPage("probe", nullptr, 1, 2) {}
  void Change() { SetDirty(); }
  BOOL Dirty() const { return m_bDirty; }
};

}  // namespace

TEST(PropertyPage, SetDirtyMarksThePageAndTellsItsSite) {
  ProbePage* page = new ProbePage;
  page->AddRef();
  page->Change();  // without a site only the flag changes
  EXPECT_TRUE(page->Dirty());
  EXPECT_EQ(page->IsPageDirty(), S_OK);

  RecordingSite site;
  ASSERT_EQ(page->SetPageSite(&site), S_OK);
  page->Change();
  EXPECT_EQ(site.dirtyCalls, 1);
  page->SetPageSite(nullptr);
  page->Release();
}
