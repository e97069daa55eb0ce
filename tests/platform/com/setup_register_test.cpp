// Filter registration through the filter mapper: the set-up data helpers and IAMovieSetup.
#include <gtest/gtest.h>

#include <initguid.h>
#include <streams.h>

#include "support/scoped_registry.h"

namespace lumora::test {
namespace {

// Including initguid.h first makes this macro define the GUID here instead of merely declaring it.
DEFINE_GUID(CLSID_SetupFilter, 0x7b21a9e4, 0x0c55, 0x4f3a, 0x8e, 0x61, 0x29, 0xd0, 0x3a, 0x11, 0x6c, 0x01);

const AMOVIESETUP_MEDIATYPE kTypes[] = {{&MEDIATYPE_Stream, &MEDIASUBTYPE_NULL}};
const AMOVIESETUP_PIN kPins[] = {{u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kTypes}};
// The setup data is a chain of pointers: filter to one pin, pin to one media type, with the two
// counts of 1 matching the array lengths. It is not const because GetSetupData hands it out
// through a non-const pointer.
AMOVIESETUP_FILTER kSetup = {&CLSID_SetupFilter, u"Setup Filter", MERIT_NORMAL, 1, kPins};

// Registration under a category puts the filter at CLSID\{category}\Instance\{filter}. The braces
// come from GuidText, so the path has to be built with it.
std::string InstanceKey() {
  return "CLSID\\" + GuidText(CLSID_LegacyAmFilterCategory) + "\\Instance\\" + GuidText(CLSID_SetupFilter);
}

// The filter has no pin objects at all; what gets registered comes from GetSetupData, where kPins
// describes an output pin.
class SetupFilter : public CBaseFilter {
 public:
  SetupFilter() : CBaseFilter(NAME("setup"), nullptr, &lock_, CLSID_SetupFilter) {}
  int GetPinCount() override { return 0; }
  CBasePin* GetPin(int) override { return nullptr; }
  LPAMOVIESETUP_FILTER GetSetupData() override { return &kSetup; }

 private:
  CCritSec lock_;
};

class SetupRegisterTest : public ScopedRegistryTest {
 protected:
  void SetUp() override {
    // The base class must switch to the fresh hive before the mapper is created and used.
    ScopedRegistryTest::SetUp();
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                     reinterpret_cast<void**>(&mapper_)));
  }
  void TearDown() override {
    // The mapper is let go while the test's hive is still in place.
    mapper_->Release();
    ScopedRegistryTest::TearDown();
  }
  IFilterMapper2* mapper_ = nullptr;
};

TEST_F(SetupRegisterTest, SetupDataRegistersInTheDirectShowCategoryAndUnregisters) {
  // The last argument selects the direction: TRUE registers, FALSE unregisters.
  ASSERT_EQ(S_OK, AMovieSetupRegisterFilter2(&kSetup, mapper_, TRUE));
  EXPECT_EQ("Setup Filter", ReadClassesRootString(InstanceKey(), "FriendlyName"));
  ASSERT_EQ(S_OK, AMovieSetupRegisterFilter2(&kSetup, mapper_, FALSE));
  EXPECT_FALSE(ClassesRootKeyExists(InstanceKey()));
  // Removing what is not there is no failure.
  EXPECT_EQ(S_OK, AMovieSetupRegisterFilter2(&kSetup, mapper_, FALSE));
}

TEST_F(SetupRegisterTest, MissingSetupDataRegistersNothing) {
  // Null setup data gives S_FALSE, which is still a success code, so the exact value is compared;
  // a missing mapper is an error.
  EXPECT_EQ(S_FALSE, AMovieSetupRegisterFilter2(nullptr, mapper_, TRUE));
  EXPECT_EQ(E_POINTER, AMovieSetupRegisterFilter2(&kSetup, nullptr, TRUE));
  EXPECT_FALSE(ClassesRootKeyExists(InstanceKey()));
}

TEST_F(SetupRegisterTest, TheFirstVersionHelperChecksItsArguments) {
  IFilterMapper* mapper1 = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper,
                                   reinterpret_cast<void**>(&mapper1)));
  EXPECT_EQ(S_FALSE, AMovieSetupRegisterFilter(nullptr, mapper1, TRUE));
  EXPECT_EQ(E_POINTER, AMovieSetupRegisterFilter(&kSetup, nullptr, TRUE));
  mapper1->Release();
}

TEST_F(SetupRegisterTest, AFilterRegistersItselfThroughIAMovieSetup) {
  SetupFilter* filter = new SetupFilter();
  // A CUnknown object starts with a count of zero, so this reference keeps the filter alive
  // through the QueryInterface and Release pairs until the last line.
  filter->AddRef();
  IAMovieSetup* setup = nullptr;
  ASSERT_EQ(S_OK, filter->QueryInterface(IID_IAMovieSetup, reinterpret_cast<void**>(&setup)));
  ASSERT_EQ(S_OK, setup->Register());
  EXPECT_TRUE(ClassesRootKeyExists(InstanceKey()));
  ASSERT_EQ(S_OK, setup->Unregister());
  EXPECT_FALSE(ClassesRootKeyExists(InstanceKey()));
  setup->Release();
  filter->Release();
}

}  // namespace
}  // namespace lumora::test
