// The pin and media-type enumerators of the class library.
#include <gtest/gtest.h>

#include "support/com_ptr.h"
#include "support/test_media.h"
#include "support/test_source.h"
#include "support/test_transform.h"

namespace lumora::test {
namespace {

TEST(EnumeratorsTest, PinsOfATransformInOrder) {
  ComPtr<TestTransform> transform = ComPtr<TestTransform>::Adopt(new TestTransform());
  ComPtr<IEnumPins> pins;
  ASSERT_EQ(S_OK, transform->EnumPins(pins.Out()));
  IPin* got[3] = {};
  ULONG fetched = 0;
  EXPECT_EQ(S_FALSE, pins->Next(3, got, &fetched));
  ASSERT_EQ(2u, fetched);
  PIN_DIRECTION dir;
  got[0]->QueryDirection(&dir);
  EXPECT_EQ(PINDIR_INPUT, dir);
  got[1]->QueryDirection(&dir);
  EXPECT_EQ(PINDIR_OUTPUT, dir);
  PIN_INFO info{};
  ASSERT_EQ(S_OK, got[1]->QueryPinInfo(&info));
  EXPECT_EQ(0, lumora::wtext::Compare(info.achName, u"XForm Out"));
  EXPECT_EQ(static_cast<IBaseFilter*>(transform.Get()), info.pFilter);
  info.pFilter->Release();
  got[0]->Release();
  got[1]->Release();
  EXPECT_EQ(S_OK, pins->Reset());
  EXPECT_EQ(S_OK, pins->Skip(2));
  EXPECT_EQ(S_FALSE, pins->Skip(1));
  EXPECT_EQ(E_INVALIDARG, pins->Next(2, got, nullptr));
}

TEST(EnumeratorsTest, FindPinByNameAndId) {
  ComPtr<TestTransform> transform = ComPtr<TestTransform>::Adopt(new TestTransform());
  ComPtr<IPin> pin;
  ASSERT_EQ(S_OK, transform->FindPin(u"In", pin.Out()));
  EXPECT_EQ(transform->InputPin(), pin.Get());
  ASSERT_EQ(S_OK, transform->FindPin(u"XForm Out", pin.Out()));
  EXPECT_EQ(transform->OutputPin(), pin.Get());
  EXPECT_EQ(VFW_E_NOT_FOUND, transform->FindPin(u"Nowhere", pin.Out()));
  LPWSTR id = nullptr;
  ASSERT_EQ(S_OK, transform->InputPin()->QueryId(&id));
  EXPECT_EQ(0, lumora::wtext::Compare(id, u"In"));
  CoTaskMemFree(id);
}

TEST(EnumeratorsTest, MediaTypesEndAtTheFirstAnswerOtherThanOk) {
  ComPtr<TestSource> source = ComPtr<TestSource>::Adopt(new TestSource());
  ComPtr<IEnumMediaTypes> types;
  ASSERT_EQ(S_OK, source->OutputPin()->EnumMediaTypes(types.Out()));
  AM_MEDIA_TYPE* got[2] = {};
  ULONG fetched = 0;
  EXPECT_EQ(S_FALSE, types->Next(2, got, &fetched));
  ASSERT_EQ(1u, fetched);
  CMediaType expected;
  MakeVideoType(&expected, MEDIASUBTYPE_RGB24);
  EXPECT_TRUE(*reinterpret_cast<CMediaType*>(got[0]) == expected);
  DeleteMediaType(got[0]);
  ComPtr<IEnumMediaTypes> clone;
  ASSERT_EQ(S_OK, types->Clone(clone.Out()));
  EXPECT_EQ(S_FALSE, clone->Next(1, got, &fetched));
  EXPECT_EQ(0u, fetched);
  EXPECT_EQ(S_OK, types->Reset());
  EXPECT_EQ(S_OK, types->Skip(1));
  EXPECT_EQ(S_FALSE, types->Skip(1));
}

TEST(EnumeratorsTest, AnUnconnectedTransformOffersNoOutputTypes) {
  ComPtr<TestTransform> transform = ComPtr<TestTransform>::Adopt(new TestTransform());
  ComPtr<IEnumMediaTypes> types;
  ASSERT_EQ(S_OK, transform->OutputPin()->EnumMediaTypes(types.Out()));
  AM_MEDIA_TYPE* got = nullptr;
  ULONG fetched = 0;
  EXPECT_EQ(S_FALSE, types->Next(1, &got, &fetched));
  EXPECT_EQ(0u, fetched);
}

TEST(EnumeratorsTest, SourcePinsAddAndRemoveThemselves) {
  ComPtr<TestSource> source = ComPtr<TestSource>::Adopt(new TestSource());
  EXPECT_EQ(1, source->GetPinCount());
  ComPtr<IEnumPins> pins;
  ASSERT_EQ(S_OK, source->EnumPins(pins.Out()));
  HRESULT hr = S_OK;
  CSourceStream* second = new TestSourcePin(&hr, source.Get(), SourceOptions());
  EXPECT_EQ(2, source->GetPinCount());
  IPin* pin = nullptr;
  EXPECT_EQ(VFW_E_ENUM_OUT_OF_SYNC, pins->Next(1, &pin, nullptr));
  delete second;
  EXPECT_EQ(1, source->GetPinCount());
  ASSERT_EQ(S_OK, pins->Reset());
  ASSERT_EQ(S_OK, pins->Next(1, &pin, nullptr));
  pin->Release();
}

}  // namespace
}  // namespace lumora::test
