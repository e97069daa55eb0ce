/*
 * Checks CString from formatting and searching to in-place editing, comparison and raw buffer
 * access. Searches and edits run from parameter tables, where a row gives the starting text and
 * the expected outcome, and the other tests walk one string through related calls. Indexes and
 * lengths count bytes, so multi-byte UTF-8 text is longer than its visible characters suggest.
 * Out-of-range arguments are part of the contract: extraction and editing clamp them, while Find
 * answers -1.
 */
#include <gtest/gtest.h>

#include <afx.h>

#include <cinttypes>
#include <string>

namespace {

TEST(CStringFormat, UsesPrintfFormatsAndLeavesArgumentsIntact) {
  CString s;
  // The 64-bit value is -(2^53 + 1), which a double cannot hold, so a detour through floating
  // point would change its last digit.
  s.Format("%d|%5.2f|%-4s|%04X|%c|%" PRId64, -42, 3.14159, "ab", 0xBEEFu, 'z', INT64_C(-9007199254740993));
  EXPECT_STREQ(s, "-42| 3.14|ab  |BEEF|z|-9007199254740993");
  s.AppendFormat(" %s=%u", "n", 7u);
  EXPECT_STREQ(s, "-42| 3.14|ab  |BEEF|z|-9007199254740993 n=7");
  // The string may format itself.
  s.Format("[%s]", static_cast<LPCTSTR>(s));
  EXPECT_STREQ(s, "[-42| 3.14|ab  |BEEF|z|-9007199254740993 n=7]");
  CString big;
  // Yields 499 zeros and a 1, so the result must be sized by the output and not by the short
  // format string.
  big.Format("%0500d", 1);
  EXPECT_EQ(big.GetLength(), 500);
  EXPECT_EQ(big[499], '1');
}

// One search: expected is the index from the start of the text, not from the start index, or -1
// when nothing matches.
struct FindCase {
  const char* text;
  const char* needle;
  int start;
  int expected;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << '"' << c.text << "\".Find(\"" << c.needle << "\", " << c.start << ")"; }

class CStringFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(CStringFind, FindsSubstringsFromTheStartIndex) {
  const FindCase& c = GetParam();
  CString s(c.text);
  EXPECT_EQ(s.Find(c.needle, c.start), c.expected);
  // A one-character needle is also searched through the character overload, which must agree with
  // the string overload.
  if (strlen(c.needle) == 1) {
    EXPECT_EQ(s.Find(c.needle[0], c.start), c.expected);
  }
}

// From index 5 of "abcabc" only "c" is left, so "bc" is not found. A start beyond the end and a
// negative start both give -1; neither is clamped to a valid index.
INSTANTIATE_TEST_SUITE_P(Table, CStringFind,
                         ::testing::Values(FindCase{"abcabc", "b", 0, 1}, FindCase{"abcabc", "b", 2, 4},
                                           FindCase{"abcabc", "bc", 5, -1}, FindCase{"abcabc", "x", 0, -1},
                                           FindCase{"abcabc", "abc", 3, 3}, FindCase{"", "a", 0, -1},
                                           FindCase{"abc", "a", 7, -1}, FindCase{"abc", "a", -1, -1}));

TEST(CStringSearch, ReverseFindFindOneOfAndSpans) {
  CString s("GET /cgi/x.cgi?a=1&b=2 HTTP/1.1");
  EXPECT_EQ(s.ReverseFind('/'), 27);
  EXPECT_EQ(s.ReverseFind('#'), -1);
  // The earliest character from the set wins, whatever its place in the set: '?' stands at 14 and
  // '&' at 18.
  EXPECT_EQ(s.FindOneOf("?&"), 14);
  EXPECT_EQ(s.FindOneOf(""), -1);
  EXPECT_STREQ(s.SpanExcluding(" "), "GET");
  EXPECT_STREQ(CString("123abc").SpanIncluding("0123456789"), "123");
  // The span has to begin at the first character, so text that starts outside the set gives an
  // empty string.
  EXPECT_STREQ(CString("abc").SpanIncluding("0123456789"), "");
}

TEST(CStringExtract, LeftMidRightClampToTheString) {
  CString s("abcdef");
  EXPECT_STREQ(s.Left(2), "ab");
  EXPECT_STREQ(s.Left(99), "abcdef");
  EXPECT_STREQ(s.Left(-1), "");
  EXPECT_STREQ(s.Mid(4), "ef");
  EXPECT_STREQ(s.Mid(2, 2), "cd");
  // Only one character remains from index 5, so the count of 9 is cut to 1; a start past the end
  // gives an empty string instead of failing.
  EXPECT_STREQ(s.Mid(5, 9), "f");
  EXPECT_STREQ(s.Mid(9), "");
  EXPECT_STREQ(s.Right(3), "def");
  EXPECT_STREQ(s.Right(10), "abcdef");
  EXPECT_EQ(s.GetAt(1), 'b');
  EXPECT_EQ(s[5], 'f');
}

TEST(CStringTokenize, WalksTokensAndEndsWithMinusOne) {
  CString s("  a,b;;c ");
  int pos = 0;
  std::string seen;
  // Tokenize takes pos as the place to start and moves it past the token. It skips leading
  // delimiters, so the spaces and ";;" yield no empty tokens. The token "c" is still added because
  // pos becomes -1 only on the following call, when nothing but the trailing space is left.
  for (CString token = s.Tokenize(",; ", pos); pos != -1; token = s.Tokenize(",; ", pos)) seen += "[" + std::string(token) + "]";
  EXPECT_EQ(seen, "[a][b][c]");
  EXPECT_EQ(pos, -1);
}

// One edit: the function changes the string in place and stores a count in its second argument. It
// is a plain function pointer, so the lambdas in the table cannot capture anything.
struct EditCase {
  const char* name;
  const char* before;
  void (*edit)(CString&, int&);
  const char* after;
  int result;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class CStringEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(CStringEdit, ChangesTheTextAndReturnsMfcsCount) {
  const EditCase& c = GetParam();
  CString s(c.before);
  int result = 0;
  c.edit(s, result);
  EXPECT_STREQ(s, c.after);
  EXPECT_EQ(result, c.result);
}

// Replace and Remove report how many matches they changed, while Insert and Delete report the new
// length: deleting 3 of 6 characters gives 3. Replaced text is not scanned again, so "aaa" with
// "a" to "aa" stops at six characters. An empty search text changes nothing, and inserting at 10
// into "ab" appends. Rows whose edit yields no count set 0.
INSTANTIATE_TEST_SUITE_P(
    Table, CStringEdit,
    ::testing::Values(
        EditCase{"ReplaceString", "a--b--c", [](CString& s, int& r) { r = s.Replace("--", "+"); }, "a+b+c", 2},
        EditCase{"ReplaceGrows", "aaa", [](CString& s, int& r) { r = s.Replace("a", "aa"); }, "aaaaaa", 3},
        EditCase{"ReplaceChar", "a.b.c", [](CString& s, int& r) { r = s.Replace('.', '/'); }, "a/b/c", 2},
        EditCase{"ReplaceEmpty", "abc", [](CString& s, int& r) { r = s.Replace("", "x"); }, "abc", 0},
        EditCase{"Remove", "a b c", [](CString& s, int& r) { r = s.Remove(' '); }, "abc", 2},
        EditCase{"InsertChar", "ac", [](CString& s, int& r) { r = s.Insert(1, 'b'); }, "abc", 3},
        EditCase{"InsertPastEnd", "ab", [](CString& s, int& r) { r = s.Insert(10, "cd"); }, "abcd", 4},
        EditCase{"Delete", "abcdef", [](CString& s, int& r) { r = s.Delete(1, 3); }, "aef", 3},
        EditCase{"DeleteTooMany", "abc", [](CString& s, int& r) { r = s.Delete(2, 10); }, "ab", 2},
        EditCase{"Trim", " \t x y \r\n", [](CString& s, int& r) { s.Trim(); r = s.GetLength(); }, "x y", 3},
        EditCase{"TrimChar", "xxabxx", [](CString& s, int& r) { s.Trim('x'); r = 0; }, "ab", 0},
        EditCase{"TrimSet", "-=ab=-", [](CString& s, int& r) { s.TrimLeft("-="); r = 0; }, "ab=-", 0},
        EditCase{"TrimRight", "ab  ", [](CString& s, int& r) { s.TrimRight(); r = 0; }, "ab", 0},
        EditCase{"Upper", "Mixed 1", [](CString& s, int& r) { s.MakeUpper(); r = 0; }, "MIXED 1", 0},
        EditCase{"Lower", "Mixed 1", [](CString& s, int& r) { s.MakeLower(); r = 0; }, "mixed 1", 0},
        EditCase{"Reverse", "abc", [](CString& s, int& r) { s.MakeReverse(); r = 0; }, "cba", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CStringCompare, OrdersAndComparesWithOrWithoutCase) {
  CString a("apple");
  EXPECT_EQ(a.Compare("apple"), 0);
  EXPECT_LT(a.Compare("banana"), 0);
  // The order follows character codes, so lower case sorts after upper case.
  EXPECT_GT(a.Compare("Apple"), 0);
  EXPECT_EQ(a.CompareNoCase("APPLE"), 0);
  EXPECT_TRUE(a == "apple");
  EXPECT_TRUE("apple" == a);
  EXPECT_TRUE(a != CString("pear"));
  EXPECT_TRUE(a < "b");
  EXPECT_TRUE(CString("b") > a);
  EXPECT_STREQ(a + "-" + CString("pie") + '!', "apple-pie!");
  CString b = "x";
  b += a;
  b += '.';
  EXPECT_STREQ(b, "xapple.");
}

TEST(CStringBuffer, GetBufferAndReleaseBufferSetTheLength) {
  CString s("hello");
  char* p = s.GetBuffer(64);
  strcpy(p, "a longer text written in place");
  // Writing through the pointer does not update the length. ReleaseBuffer without an argument
  // takes it from the terminator, so it must come before other uses of the string.
  s.ReleaseBuffer();
  EXPECT_STREQ(s, "a longer text written in place");
  EXPECT_EQ(s.GetLength(), 30);
  // Cuts the text to "a l"; the write makes it "x l", and releasing with 2 keeps "x ".
  p = s.GetBufferSetLength(3);
  p[0] = 'x';
  s.ReleaseBuffer(2);
  EXPECT_STREQ(s, "x ");
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringText, KeepsUtf8BytesAndConvertsWideText) {
  const char* japanese = "シグネチャ異常";
  CString s(japanese);
  EXPECT_EQ(s.GetLength(), static_cast<int>(strlen(japanese)));
  EXPECT_STREQ(s, japanese);
  // UTF-16 input is stored as UTF-8: U+00E9 takes two bytes and U+30DD three.
  CString wide(u"Caf\u00e9 \u30DD");
  EXPECT_STREQ(wide, "Caf\xC3\xA9 \xE3\x83\x9D");
  EXPECT_STREQ(CString('-', 3), "---");
  // A null pointer is accepted and makes an empty string; the cast picks the narrow-string
  // constructor.
  EXPECT_STREQ(CString(static_cast<LPCSTR>(nullptr)), "");
  EXPECT_STREQ(CString("abcdef", 3), "abc");
}

}  // namespace
