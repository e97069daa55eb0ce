// A handler and its two pages in the headless property frame, created from the registered
// module as a host creates them: the base of the handlers' page tests. The test program
// defines LUMORA_MODULE_PATH and links the registered module's support.
#pragma once

#include <gtest/gtest.h>

#include <property_frame.h>
#include <winreg.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "lumora/rtp_payload_handlers.h"
#include "registered_module.h"
#include "scoped_temp_folder.h"

namespace rphtest {

template <class Settings, class Base = testing::Test>
class HandlerPagesTest : public Base {
 protected:
  // From SetUp: the handler made by `create`, the module registered with the page classes.
  void MakeHandler(CUnknown* (CALLBACK* create)(LPUNKNOWN, HRESULT*), std::initializer_list<CLSID> pages,
                   REFIID settings, REFIID log) {
    lumora::platform::SetRegistryPathForTesting(folder_.path() + "/registry.hive");
    CoInitialize(nullptr);
    module_ = std::make_unique<lumora::test::RegisteredModule>(pages);
    ASSERT_TRUE(module_->ok()) << LUMORA_MODULE_PATH;
    HRESULT hr = E_FAIL;
    CUnknown* object = create(nullptr, &hr);
    ASSERT_EQ(hr, S_OK);
    object->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(&filter_));
    object->NonDelegatingQueryInterface(settings, reinterpret_cast<void**>(&settings_));
    object->NonDelegatingQueryInterface(log, reinterpret_cast<void**>(&log_));
  }
  void TearDown() override {
    frame_.Close();
    if (settings_ != nullptr) settings_->Release();
    if (log_ != nullptr) log_->Release();
    if (filter_ != nullptr) filter_->Release();
    settings_ = nullptr;
    log_ = nullptr;
    filter_ = nullptr;
    module_.reset();
    CoUninitialize();
    lumora::platform::SetRegistryPathForTesting("");
  }
  lumora::PropertyFramePage& Open(size_t index) {
    EXPECT_EQ(S_OK, frame_.OpenFor(filter_));
    EXPECT_EQ(frame_.page_count(), 2u);
    lumora::PropertyFramePage& page = frame_.page(index);
    EXPECT_EQ(S_OK, page.Activate());
    return page;
  }
  static std::string Shown(lumora::PropertyFramePage& page, int id) { return page.Driver().ReadBack(id)->text; }
  static int Checked(lumora::PropertyFramePage& page, int id) { return page.Driver().ReadBack(id)->checked; }

  lumora::test::TempFolder folder_;
  std::unique_ptr<lumora::test::RegisteredModule> module_;
  IUnknown* filter_ = nullptr;
  Settings* settings_ = nullptr;
  IRphLog* log_ = nullptr;
  lumora::PropertyFrame frame_;
};

}  // namespace rphtest
