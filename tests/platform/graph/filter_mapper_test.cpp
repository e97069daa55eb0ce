// IFilterMapper2: registrations in the registry, the merit-ordered search and its monikers.
#include "graph_fixture.h"

#include "graph/guid_text.h"

#include <dshow_sinks.h>
#include <oleauto.h>
#include <wchar_util.h>
#include <winreg.h>

namespace graphtest {
namespace {

// {8A6C7A36-0F3E-4B8E-9A51-3D2C1B0A9F81} and {8A6C7A36-0F3E-4B8E-9A51-3D2C1B0A9F82}: classes
// that exist only as registrations.
constexpr GUID kVideoFilter = {0x8A6C7A36, 0x0F3E, 0x4B8E, {0x9A, 0x51, 0x3D, 0x2C, 0x1B, 0x0A, 0x9F, 0x81}};
// Also serves as a category id in the custom category test.
constexpr GUID kAudioFilter = {0x8A6C7A36, 0x0F3E, 0x4B8E, {0x9A, 0x51, 0x3D, 0x2C, 0x1B, 0x0A, 0x9F, 0x82}};

const REGPINTYPES kRgb24[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24}};
// A GUID_NULL subtype in a registration stands for every subtype of the major type.
const REGPINTYPES kAnyVideo[] = {{&MEDIATYPE_Video, &GUID_NULL}};
const REGPINTYPES kPcm[] = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM}};

class FilterMapperTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                     reinterpret_cast<void**>(mapper_.Out())));
  }
  void TearDown() override {
    // Lets go of the mapper before the base class takes its own set-up down.
    mapper_ = ComRef<IFilterMapper2>();
    GraphTest::TearDown();
  }

  // Registers one input pin, as given, and one RGB24 output pin. The null category and instance
  // arguments select the default filter category and an instance named after the CLSID.
  HRESULT RegisterTwoPinFilter(REFCLSID clsid, const char16_t* name, DWORD merit, const REGPINTYPES* inputTypes,
                               DWORD inputFlags) {
    const REGFILTERPINS2 pins[] = {
        {inputFlags, 1, 1, inputTypes, 0, nullptr, nullptr},
        {REG_PINFLAG_B_OUTPUT, 1, 1, kRgb24, 0, nullptr, nullptr},
    };
    REGFILTER2 rf{};
    // Version 2 makes cPins2 and rgPins2 the valid members of the structure's union.
    rf.dwVersion = 2;
    rf.dwMerit = merit;
    rf.cPins2 = 2;
    rf.rgPins2 = pins;
    return mapper_->RegisterFilter(clsid, name, nullptr, nullptr, nullptr, &rf);
  }

  // The CLSIDs EnumMatchingFilters hands out for an input type, in its order.
  std::vector<GUID> Matching(const GUID& major, const GUID& minor, DWORD merit = 0, BOOL exact = FALSE,
                             BOOL render = FALSE) {
    std::vector<GUID> found;
    const GUID types[2] = {major, minor};
    ComRef<IEnumMoniker> monikers;
    // Asks for an input pin that takes the one major and subtype pair, and puts no condition on
    // outputs. A failed call and a search without matches both end in an empty vector.
    if (FAILED(mapper_->EnumMatchingFilters(monikers.Out(), 0, exact, merit, TRUE, 1, types, nullptr, nullptr, render,
                                            FALSE, 0, nullptr, nullptr, nullptr))) {
      return found;
    }
    IMoniker* moniker = nullptr;
    ULONG fetched = 0;
    while (monikers->Next(1, &moniker, &fetched) == S_OK) {
      found.push_back(ClsidOf(moniker));
      // Next hands over a reference with each moniker, so it is released once its CLSID has been
      // read.
      moniker->Release();
    }
    return found;
  }

  // Reads the CLSID text from the moniker's property bag and parses it. GUID_NULL comes back when
  // the bag or the value cannot be read.
  static GUID ClsidOf(IMoniker* moniker) {
    GUID clsid = GUID_NULL;
    ComRef<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(bag.Out())))) {
      return clsid;
    }
    VARIANT value;
    VariantInit(&value);
    if (SUCCEEDED(bag->Read(u"CLSID", &value, nullptr))) {
      CLSIDFromString(value.bstrVal, &clsid);
      // Frees the string that Read allocated, so it must follow the parsing.
      VariantClear(&value);
    }
    return clsid;
  }

  ComRef<IFilterMapper2> mapper_;
};

TEST_F(FilterMapperTest, RegistrationLandsUnderTheFilterCategory) {
  ASSERT_EQ(S_OK, RegisterTwoPinFilter(kVideoFilter, u"Video thing", MERIT_NORMAL, kRgb24, 0));
  const std::string path = "CLSID\\" + lumora::dshow::GuidToString(CLSID_LegacyAmFilterCategory) + "\\Instance\\" +
                           lumora::dshow::GuidToString(kVideoFilter);
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key));
  char text[128] = {};
  DWORD size = sizeof text;
  DWORD type = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "FriendlyName", nullptr, &type, reinterpret_cast<BYTE*>(text), &size));
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  EXPECT_STREQ("Video thing", text);
  // The size is both input and output: the first query left 12 in it, for "Video thing" and its
  // terminator, which is too small for the GUID text.
  size = sizeof text;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "CLSID", nullptr, &type, reinterpret_cast<BYTE*>(text), &size));
  EXPECT_EQ(lumora::dshow::GuidToString(kVideoFilter), std::string(text));
  size = 0;
  // A null buffer asks for the type and size alone. The test requires FilterData to be binary and
  // not empty, and leaves its layout open.
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "FilterData", nullptr, &type, nullptr, &size));
  EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);
  EXPECT_GT(size, 0u);
  RegCloseKey(key);

  ASSERT_EQ(S_OK, mapper_->UnregisterFilter(nullptr, nullptr, kVideoFilter));
  EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key));
  // The first call removed the entry, so a second one has nothing to remove and must fail.
  EXPECT_TRUE(FAILED(mapper_->UnregisterFilter(nullptr, nullptr, kVideoFilter)));
}

TEST_F(FilterMapperTest, SearchFollowsTypesMeritAndWildcards) {
  // The lower merit is registered first, so the order expected below comes from merit and not from
  // the order of registration.
  ASSERT_EQ(S_OK, RegisterTwoPinFilter(kVideoFilter, u"Any video", MERIT_UNLIKELY, kAnyVideo, 0));
  ASSERT_EQ(S_OK, RegisterTwoPinFilter(kAudioFilter, u"Pcm", MERIT_NORMAL, kPcm, REG_PINFLAG_B_RENDERER));

  EXPECT_EQ((std::vector<GUID>{kVideoFilter}), Matching(MEDIATYPE_Video, MEDIASUBTYPE_RGB32));
  EXPECT_EQ((std::vector<GUID>{kAudioFilter}), Matching(MEDIATYPE_Audio, MEDIASUBTYPE_PCM));
  // GUID_NULL in the request matches both filters, and MERIT_NORMAL ranks above MERIT_UNLIKELY.
  EXPECT_EQ((std::vector<GUID>{kAudioFilter, kVideoFilter}), Matching(GUID_NULL, GUID_NULL));
  // The merit argument is an inclusive lower bound: a filter at exactly MERIT_NORMAL is still
  // found.
  EXPECT_EQ((std::vector<GUID>{kAudioFilter}), Matching(GUID_NULL, GUID_NULL, MERIT_NORMAL));
  // An exact search does not let the registration's GUID_NULL stand for RGB32.
  EXPECT_TRUE(Matching(MEDIATYPE_Video, MEDIASUBTYPE_RGB32, 0, TRUE).empty());
  // With render set, the input pin must carry the renderer flag, which just the audio registration
  // has.
  EXPECT_EQ((std::vector<GUID>{kAudioFilter}), Matching(GUID_NULL, GUID_NULL, 0, FALSE, TRUE));
}

TEST_F(FilterMapperTest, MonikerBindsToTheFilterAndItsName) {
  const REGFILTERPINS2 pins[] = {{REG_PINFLAG_B_RENDERER, 1, 1, kAnyVideo, 0, nullptr, nullptr}};
  REGFILTER2 rf{};
  rf.dwVersion = 2;
  rf.dwMerit = MERIT_NORMAL;
  rf.cPins2 = 1;
  rf.rgPins2 = pins;
  ComRef<IMoniker> registered;
  // Uses the CLSID of a class that can really be created, because the moniker is later bound to a
  // live filter.
  ASSERT_EQ(S_OK, mapper_->RegisterFilter(CLSID_LumoraCaptureSink, u"Capture", registered.Out(), nullptr, nullptr, &rf));
  ASSERT_TRUE(registered);
  LPOLESTR display = nullptr;
  ASSERT_EQ(S_OK, registered->GetDisplayName(nullptr, nullptr, &display));
  EXPECT_EQ("@device:sw:" + lumora::dshow::GuidToString(CLSID_LegacyAmFilterCategory) + "\\" +
                lumora::dshow::GuidToString(CLSID_LumoraCaptureSink),
            lumora::wtext::ToUtf8(display));
  // The display name comes from the COM task allocator and belongs to the caller.
  CoTaskMemFree(display);

  ComRef<IEnumMoniker> monikers;
  const GUID types[2] = {MEDIATYPE_Video, MEDIASUBTYPE_RGB24};
  ASSERT_EQ(S_OK, mapper_->EnumMatchingFilters(monikers.Out(), 0, FALSE, 0, TRUE, 1, types, nullptr, nullptr, FALSE,
                                               FALSE, 0, nullptr, nullptr, nullptr));
  ComRef<IMoniker> moniker;
  ULONG fetched = 0;
  ASSERT_EQ(S_OK, monikers->Next(1, moniker.Out(), &fetched));
  // IsEqual compares what the monikers name, so the enumerated one need not be the same object as
  // the registered one.
  EXPECT_EQ(S_OK, moniker->IsEqual(registered.Get()));

  ComRef<IPropertyBag> bag;
  ASSERT_EQ(S_OK, moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(bag.Out())));
  VARIANT name;
  VariantInit(&name);
  ASSERT_EQ(S_OK, bag->Read(u"FriendlyName", &name, nullptr));
  EXPECT_EQ(VT_BSTR, name.vt);
  EXPECT_EQ("Capture", lumora::wtext::ToUtf8(name.bstrVal));
  VariantClear(&name);
  // VariantClear has left name empty, so it can be passed in again.
  EXPECT_TRUE(FAILED(bag->Read(u"Nonsense", &name, nullptr)));

  ComRef<IBaseFilter> filter;
  ASSERT_EQ(S_OK, moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(filter.Out())));
  EXPECT_NE(nullptr, lumora::sinks::SinkFromFilter<lumora::sinks::CaptureSink>(filter.Get()));
  EXPECT_EQ(S_OK, mapper_->UnregisterFilter(nullptr, nullptr, CLSID_LumoraCaptureSink));
}

TEST_F(FilterMapperTest, CustomCategoryAndInstanceName) {
  const REGFILTERPINS2 pins[] = {{0, 1, 1, kPcm, 0, nullptr, nullptr}};
  REGFILTER2 rf{};
  rf.dwVersion = 2;
  rf.dwMerit = MERIT_NORMAL;
  rf.cPins2 = 1;
  rf.rgPins2 = pins;
  ASSERT_EQ(S_OK, mapper_->CreateCategory(kAudioFilter, MERIT_NORMAL, u"Test category"));
  // The instance name, not the CLSID, becomes the last part of the registry path when one is
  // given.
  ASSERT_EQ(S_OK, mapper_->RegisterFilter(kVideoFilter, u"In a category", nullptr, &kAudioFilter, u"First", &rf));
  HKEY key = nullptr;
  const std::string path = "CLSID\\" + lumora::dshow::GuidToString(kAudioFilter) + "\\Instance\\First";
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key));
  RegCloseKey(key);
  // Not in the DirectShow filters category that the graph searches.
  EXPECT_TRUE(Matching(MEDIATYPE_Audio, MEDIASUBTYPE_PCM).empty());
  // A backslash separates registry keys, so it cannot be part of an instance name.
  EXPECT_EQ(E_INVALIDARG, mapper_->RegisterFilter(kVideoFilter, u"Bad", nullptr, &kAudioFilter, u"a\\b", &rf));
  EXPECT_EQ(E_POINTER, mapper_->RegisterFilter(kVideoFilter, u"Bad", nullptr, nullptr, nullptr, nullptr));
  // Takes the category and instance used at registration; null arguments would point to the
  // default category instead.
  EXPECT_EQ(S_OK, mapper_->UnregisterFilter(&kAudioFilter, u"First", kVideoFilter));
}

TEST_F(FilterMapperTest, VersionOneRegistrationIsFoundWithoutPins) {
  // The older interface is queried from the same mapper object, so both work on the same
  // registrations.
  ComRef<IFilterMapper> v1 = lumora::dshow::QueryAs<IFilterMapper>(mapper_.Get(), IID_IFilterMapper);
  ASSERT_TRUE(v1);
  ASSERT_EQ(S_OK, v1->RegisterFilter(kVideoFilter, u"Old style", MERIT_NORMAL));
  ComRef<IEnumMoniker> monikers;
  // A version 1 registration made this way lists no pins and so could not meet a demand for an
  // input type. The search therefore passes FALSE for a needed input, and no types.
  ASSERT_EQ(S_OK, mapper_->EnumMatchingFilters(monikers.Out(), 0, FALSE, MERIT_NORMAL, FALSE, 0, nullptr, nullptr,
                                               nullptr, FALSE, FALSE, 0, nullptr, nullptr, nullptr));
  ComRef<IMoniker> moniker;
  ULONG fetched = 0;
  ASSERT_EQ(S_OK, monikers->Next(1, moniker.Out(), &fetched));
  EXPECT_TRUE(ClsidOf(moniker.Get()) == kVideoFilter);
  EXPECT_EQ(S_OK, v1->UnregisterFilter(kVideoFilter));
}

}  // namespace
}  // namespace graphtest
