// GUID text forms: StringFromGUID2 writes the braced upper-case form and CLSIDFromString
// reads it back in either case; anything else is refused.
#include <gtest/gtest.h>

#include <objbase.h>
#include <strmif.h>
#include <uuids.h>

#include <set>
#include <string>

namespace {

std::string Text(REFGUID guid) {
  OLECHAR text[CHARS_IN_GUID];
  EXPECT_EQ(CHARS_IN_GUID, StringFromGUID2(guid, text, CHARS_IN_GUID));
  return lumora::wtext::ToUtf8(text);
}

struct KnownGuid {
  const GUID* guid;
  const char* text;
};

class KnownGuidTest : public ::testing::TestWithParam<KnownGuid> {};

TEST_P(KnownGuidTest, WritesTheWindowsTextAndReadsItBack) {
  const KnownGuid& c = GetParam();
  EXPECT_EQ(c.text, Text(*c.guid));
  CLSID parsed = GUID_NULL;
  ASSERT_EQ(S_OK, CLSIDFromString(lumora::wtext::FromUtf8(c.text).c_str(), &parsed));
  EXPECT_EQ(*c.guid, parsed);
}

INSTANTIATE_TEST_SUITE_P(
    Identifiers, KnownGuidTest,
    ::testing::Values(KnownGuid{&IID_IUnknown, "{00000000-0000-0000-C000-000000000046}"},
                      KnownGuid{&IID_IClassFactory, "{00000001-0000-0000-C000-000000000046}"},
                      KnownGuid{&MEDIATYPE_Video, "{73646976-0000-0010-8000-00AA00389B71}"},
                      KnownGuid{&MEDIASUBTYPE_PCM, "{00000001-0000-0010-8000-00AA00389B71}"},
                      KnownGuid{&CLSID_FilterGraph, "{E436EBB3-524F-11CE-9F53-0020AF0BA770}"},
                      KnownGuid{&IID_IBaseFilter, "{56A86895-0AD4-11CE-B03A-0020AF0BA770}"},
                      KnownGuid{&FORMAT_VideoInfo, "{05589F80-C356-11CE-BF01-00AA0055595A}"}));

TEST(GuidTextTest, LowerCaseDigitsAreRead) {
  CLSID parsed = GUID_NULL;
  ASSERT_EQ(S_OK, CLSIDFromString(u"{e436ebb3-524f-11ce-9f53-0020af0ba770}", &parsed));
  EXPECT_EQ(CLSID_FilterGraph, parsed);
}

class BadGuidTextTest : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(BadGuidTextTest, IsRefusedWithClassString) {
  CLSID parsed = MEDIATYPE_Video;
  EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromString(GetParam(), &parsed));
  EXPECT_EQ(GUID_NULL, parsed);
  IID iid;
  EXPECT_EQ(E_INVALIDARG, IIDFromString(GetParam(), &iid));
}

INSTANTIATE_TEST_SUITE_P(Texts, BadGuidTextTest,
                         ::testing::Values(u"", u"E436EBB3-524F-11CE-9F53-0020AF0BA770",
                                           u"{E436EBB3-524F-11CE-9F53-0020AF0BA770",
                                           u"{E436EBB3-524F-11CE-9F53-0020AF0BA77}",
                                           u"{E436EBB3-524F-11CE-9F53-0020AF0BA7700}",
                                           u"{E436EBB3+524F-11CE-9F53-0020AF0BA770}",
                                           u"{E436EBB3-524F-11CE-9F530020AF0BA770}",
                                           u"{G436EBB3-524F-11CE-9F53-0020AF0BA770}",
                                           u"{E436EBB3-524F-11CE-9F53-0020AF0BA770}x"));

TEST(GuidTextTest, ShortBuffersGetNothing) {
  OLECHAR text[CHARS_IN_GUID - 1];
  EXPECT_EQ(0, StringFromGUID2(IID_IUnknown, text, CHARS_IN_GUID - 1));
  EXPECT_EQ(0, StringFromGUID2(IID_IUnknown, nullptr, CHARS_IN_GUID));
}

TEST(GuidTextTest, StringFromClsidAllocatesTaskMemory) {
  LPOLESTR text = nullptr;
  ASSERT_EQ(S_OK, StringFromCLSID(CLSID_SystemClock, &text));
  EXPECT_EQ("{E436EBB1-524F-11CE-9F53-0020AF0BA770}", lumora::wtext::ToUtf8(text));
  CoTaskMemFree(text);
  EXPECT_EQ(E_INVALIDARG, StringFromCLSID(CLSID_SystemClock, nullptr));
}

TEST(GuidTextTest, NullTextIsTheNullGuid) {
  CLSID parsed = MEDIATYPE_Video;
  EXPECT_EQ(S_OK, CLSIDFromString(nullptr, &parsed));
  EXPECT_EQ(GUID_NULL, parsed);
}

TEST(GuidTest, EqualityComparesAllSixteenBytes) {
  GUID a = MEDIATYPE_Video;
  GUID b = a;
  EXPECT_TRUE(IsEqualGUID(a, b));
  EXPECT_TRUE(a == b);
  b.Data4[7] ^= 1;
  EXPECT_FALSE(IsEqualGUID(a, b));
  EXPECT_TRUE(a != b);
  EXPECT_EQ(16u, sizeof(GUID));
}

TEST(GuidTest, CreatedGuidsAreVersionFourAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    GUID g;
    ASSERT_EQ(S_OK, CoCreateGuid(&g));
    EXPECT_EQ(0x4000, g.Data3 & 0xF000);
    EXPECT_EQ(0x80, g.Data4[0] & 0xC0);
    seen.insert(Text(g));
  }
  EXPECT_EQ(100u, seen.size());
}

}  // namespace
