// WCHAR text helpers, BSTRs, VARIANTs, task memory and per-thread COM initialisation.
#include <gtest/gtest.h>

#include <objbase.h>
#include <oleauto.h>

#include <thread>

namespace {

using namespace lumora::wtext;

TEST(WideTextTest, Utf8RoundTripsIncludingSurrogatePairs) {
  // The text mixes one-, two-, three- and four-byte sequences. The last character, U+1F3A5, lies
  // above U+FFFF and becomes the two units D83C DFA5.
  const std::string text = "Kam\xC3\xA9ra \xE6\x98\xA0\xE5\x83\x8F \xF0\x9F\x8E\xA5";
  const std::u16string wide = FromUtf8(text);
  EXPECT_EQ(u"Kam\u00E9ra \u6620\u50CF \U0001F3A5", wide);
  EXPECT_EQ(text, ToUtf8(wide));
}

TEST(WideTextTest, MalformedUtf8BecomesReplacementCharacters) {
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xFF
  // escape.
  EXPECT_EQ(u"a\uFFFDb", FromUtf8("a\xFF" "b"));
  // A cut-off three-byte sequence gives one replacement character per byte, not one for the whole
  // sequence.
  EXPECT_EQ(u"\uFFFD\uFFFD", FromUtf8("\xE6\x98"));
  // C0 AF is an overlong form of the slash; it must not decode to that character.
  EXPECT_EQ(u"\uFFFD\uFFFD", FromUtf8("\xC0\xAF"));
  // A high surrogate without its partner has no UTF-8 form, so it becomes U+FFFD, which is EF BF
  // BD.
  EXPECT_EQ("\xEF\xBF\xBD", ToUtf8(std::u16string(1, static_cast<char16_t>(0xD800))));
}

TEST(WideTextTest, BoundedCopiesAlwaysTerminate) {
  WCHAR buffer[4];
  // Four units hold three characters and the terminator. The result counts what was copied, not
  // the six characters of the source.
  EXPECT_EQ(3u, CopyBounded(buffer, 4, u"Output"));
  EXPECT_EQ(0, Compare(buffer, u"Out"));
  EXPECT_EQ(0u, CopyBounded(buffer, 4, nullptr));
  EXPECT_EQ(0, buffer[0]);
  char narrow[5];
  // Five bytes hold two two-byte characters and the terminator: no half character.
  EXPECT_EQ(4u, ToUtf8(narrow, sizeof(narrow), u"\u00E9\u00E9\u00E9"));
  EXPECT_STREQ("\xC3\xA9\xC3\xA9", narrow);
}

TEST(WideTextTest, ComparisonsOrderLikeWcscmp) {
  EXPECT_EQ(0, Compare(u"In", u"In"));
  EXPECT_LT(Compare(u"In", u"Input"), 0);
  EXPECT_GT(Compare(u"b", u"a"), 0);
  // A null pointer compares equal to empty text and has length 0.
  EXPECT_EQ(0, Compare(nullptr, u""));
  EXPECT_EQ(0, CompareNoCase(u"XForm In", u"xform in"));
  EXPECT_EQ(5u, Length(u"Video"));
  EXPECT_EQ(0u, Length(nullptr));
  WCHAR* copy = Duplicate(u"Out");
  EXPECT_EQ(0, Compare(copy, u"Out"));
  // Duplicate hands over an array that the caller frees with delete[].
  delete[] copy;
}

TEST(BstrTest, KeepsItsLengthAndTerminator) {
  BSTR s = SysAllocString(u"Lumora");
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(6u, SysStringLen(s));
  // The byte length is 6 characters times 2 bytes; the terminator at s[6] is in neither count.
  EXPECT_EQ(12u, SysStringByteLen(s));
  EXPECT_EQ(0, s[6]);
  // The explicit length keeps the null in the middle; SysAllocString would stop at it.
  BSTR embedded = SysAllocStringLen(u"a\0b", 3);
  EXPECT_EQ(3u, SysStringLen(embedded));
  SysFreeString(embedded);
  SysFreeString(s);
  SysFreeString(nullptr);
  EXPECT_EQ(0u, SysStringLen(nullptr));
}

TEST(VariantTest, CopiesAndClearsStrings) {
  VARIANT a;
  VARIANT b;
  VariantInit(&a);
  VariantInit(&b);
  a.vt = VT_BSTR;
  a.bstrVal = SysAllocString(u"FriendlyName");
  ASSERT_EQ(S_OK, VariantCopy(&b, &a));
  // The copy owns a string of its own, which is why both variants are cleared below.
  EXPECT_NE(a.bstrVal, b.bstrVal);
  EXPECT_EQ(0, Compare(a.bstrVal, b.bstrVal));
  EXPECT_EQ(S_OK, VariantClear(&a));
  EXPECT_EQ(VT_EMPTY, a.vt);
  EXPECT_EQ(S_OK, VariantClear(&b));
}

TEST(TaskMemoryTest, AllocReallocFree) {
  auto* p = static_cast<char*>(CoTaskMemAlloc(16));
  ASSERT_NE(nullptr, p);
  std::memcpy(p, "0123456789abcdef", 16);
  // The block may move, so the old pointer is replaced; the first 16 bytes must survive the
  // growth.
  p = static_cast<char*>(CoTaskMemRealloc(p, 64));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(0, std::memcmp(p, "0123456789abcdef", 16));
  EXPECT_EQ(nullptr, CoTaskMemRealloc(p, 0));  // frees, as on Windows
  CoTaskMemFree(nullptr);
  IMalloc* malloc = nullptr;
  ASSERT_EQ(S_OK, CoGetMalloc(1, &malloc));
  void* q = malloc->Alloc(8);
  EXPECT_NE(nullptr, q);
  malloc->Free(q);
}

TEST(ApartmentTest, CountsPerThreadAndKeepsTheModel) {
  // A new thread starts without any COM initialisation, whatever the test thread has done.
  std::thread([] {
    EXPECT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    // The refused call adds nothing to the count, so two CoUninitialize calls balance the two
    // successes. After them the thread may choose the other model.
    EXPECT_EQ(RPC_E_CHANGED_MODE, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(S_OK, CoInitialize(nullptr));
    CoUninitialize();
  }).join();
  std::thread([] { EXPECT_EQ(S_OK, CoInitialize(nullptr)); CoUninitialize(); }).join();
}

}  // namespace
