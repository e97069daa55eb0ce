/*
 * Checks that the Microsoft run-time functions offered by these headers give Microsoft's results:
 * return values, errno, truncation and what is left in the buffer. Most tests walk a table of
 * cases, and the formatting ones compare whole buffers, so a byte written beyond the limit is
 * noticed. The later tests cover case folding, number conversion and the generic-text names.
 */
#include <windows.h>
#include <tchar.h>

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdlib>
#include <string>

namespace {

// The buffer after a call, up to `size` bytes, with '#' marking bytes the call left alone.
std::string Shown(const char* buffer, size_t size) { return std::string(buffer, size); }

// One call with "hello" and the limit it is given; the expected bytes include any terminator.
struct SnprintfCase {
  size_t count;
  int result;
  const char* buffer;  // all 8 bytes afterwards
};

// The limit counts characters, with the terminator written only if there is room: at 5 the text
// fits exactly, 5 is returned and the next byte stays '#'. At 3 the result is -1, not the full
// length that standard snprintf would return.
TEST(CrtFormat, SnprintfTruncatesWithoutATerminator) {
  const SnprintfCase cases[] = {
      {8, 5, "hello\0##"},  // fits: terminated
      {6, 5, "hello\0##"},
      {5, 5, "hello###"},   // exactly fills: no terminator, length returned
      {3, -1, "hel#####"},  // longer: no terminator, -1
      {0, -1, "########"},
  };
  for (const SnprintfCase& c : cases) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(_snprintf(buffer, c.count, "%s", "hello"), c.result) << c.count;
    // Built with an explicit length, because the expected bytes contain a NUL at which a plain
    // conversion would stop.
    EXPECT_EQ(Shown(buffer, sizeof buffer), std::string(c.buffer, 8)) << c.count;
  }
  EXPECT_EQ(_snprintf(nullptr, 0, "%d", 12345), 5);  // a null buffer measures
  // Thirteen digits and the minus sign.
  EXPECT_EQ(_scprintf("%" PRId64, static_cast<int64_t>(-1234567890123)), 14);
}

struct BoundedCase {
  size_t size;
  size_t count;
  int result;
  const char* buffer;
};

// Two limits act here: size is the buffer, count the most characters wanted. Size 8 with count 3
// cuts the text to "hel" and terminates it; size 4 with count 5 cannot hold the five characters
// and leaves an empty string, as only _TRUNCATE permits cutting to the buffer.
TEST(CrtFormat, SnprintfSTruncatesOnlyWhenAsked) {
  const BoundedCase cases[] = {
      {8, _TRUNCATE, 5, "hello\0##"},
      {4, _TRUNCATE, -1, "hel\0####"},  // truncated and terminated
      {8, 3, -1, "hel\0####"},          // count limits the text
      {8, 5, 5, "hello\0##"},
      {4, 5, -1, "\0#######"},          // does not fit and no truncation asked: emptied
      {6, 5, 5, "hello\0##"},
  };
  for (const BoundedCase& c : cases) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(_snprintf_s(buffer, c.size, c.count, "%s", "hello"), c.result) << c.size << "/" << c.count;
    EXPECT_EQ(Shown(buffer, sizeof buffer), std::string(c.buffer, 8)) << c.size << "/" << c.count;
  }
  char array[4];
  // The array form takes the size 4 from the type: three digits and the terminator.
  EXPECT_EQ(_snprintf_s(array, _TRUNCATE, "%d", 123456), -1);
  EXPECT_STREQ(array, "123");
}

TEST(CrtFormat, SprintfSEmptiesATooSmallBuffer) {
  // "ab-12" fills these 6 bytes with its terminator; "ab-123" would need 7.
  char buffer[6];
  EXPECT_EQ(sprintf_s(buffer, sizeof buffer, "%s-%d", "ab", 12), 5);
  EXPECT_STREQ(buffer, "ab-12");
  // Cleared so that the ERANGE below can come only from the call that fails.
  errno = 0;
  EXPECT_EQ(sprintf_s(buffer, sizeof buffer, "%s-%d", "ab", 123), -1);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(sprintf_s(buffer, "%d", 42), 2);  // the array form
  EXPECT_STREQ(buffer, "42");
  EXPECT_EQ(sprintf_s(nullptr, 4, "x"), -1);
  EXPECT_EQ(errno, EINVAL);
}

struct CopyCase {
  const char* name;
  // The lambdas capture nothing and so convert to this plain pointer, which lets one table hold
  // calls with different arguments.
  errno_t (*call)(char*, size_t);
  size_t size;
  errno_t result;
  const char* text;  // of the destination afterwards
};

// Sizes count the terminator: "ab" and "cde" need 6 bytes. A failed call empties the destination,
// whereas _TRUNCATE keeps what fits and returns STRUNCATE. In the last row the size is 2, so no
// terminator lies within "ab" and the call returns EINVAL.
TEST(CrtString, BoundedCopiesReportTruncation) {
  // The destination starts as "ab" (for the concatenations).
  const CopyCase cases[] = {
      {"strcpy fits", [](char* d, size_t n) { return strcpy_s(d, n, "hello"); }, 6, 0, "hello"},
      {"strcpy too small", [](char* d, size_t n) { return strcpy_s(d, n, "hello"); }, 5, ERANGE, ""},
      {"strcpy null source", [](char* d, size_t n) { return strcpy_s(d, n, nullptr); }, 8, EINVAL, ""},
      {"strncpy count", [](char* d, size_t n) { return strncpy_s(d, n, "hello", 3); }, 4, 0, "hel"},
      {"strncpy too small", [](char* d, size_t n) { return strncpy_s(d, n, "hello", 4); }, 4, ERANGE, ""},
      {"strncpy truncate", [](char* d, size_t n) { return strncpy_s(d, n, "hello", _TRUNCATE); }, 4, STRUNCATE,
       "hel"},
      {"strncpy truncate fits", [](char* d, size_t n) { return strncpy_s(d, n, "hi", _TRUNCATE); }, 4, 0, "hi"},
      {"strcat fits", [](char* d, size_t n) { return strcat_s(d, n, "cde"); }, 6, 0, "abcde"},
      {"strcat too small", [](char* d, size_t n) { return strcat_s(d, n, "cdef"); }, 6, ERANGE, ""},
      {"strncat count", [](char* d, size_t n) { return strncat_s(d, n, "cdef", 2); }, 5, 0, "abcd"},
      {"strncat truncate", [](char* d, size_t n) { return strncat_s(d, n, "cdef", _TRUNCATE); }, 5, STRUNCATE,
       "abcd"},
      {"strncat too small", [](char* d, size_t n) { return strncat_s(d, n, "cdef", 3); }, 5, ERANGE, ""},
      {"strcat unterminated", [](char* d, size_t n) { return strcat_s(d, n, "x"); }, 2, EINVAL, ""},
  };
  for (const CopyCase& c : cases) {
    // The array is larger than any size passed, so the functions act on the size they are told,
    // not on the real one.
    char destination[16] = "ab";
    EXPECT_EQ(c.call(destination, c.size), c.result) << c.name;
    EXPECT_STREQ(destination, c.text) << c.name;
  }
  EXPECT_EQ(strcpy_s(nullptr, 4, "x"), EINVAL);
  char array[3];
  EXPECT_EQ(strcpy_s(array, "abc"), ERANGE);  // the array form knows the size
  EXPECT_EQ(strcpy_s(array, "ab"), 0);
  // The array already holds "ab" and its terminator; one more character would need a fourth byte.
  EXPECT_EQ(strcat_s(array, "c"), ERANGE);
}

TEST(CrtString, CaseInsensitiveComparisonsFoldAscii) {
  EXPECT_EQ(_stricmp("Content-Length", "content-LENGTH"), 0);
  EXPECT_LT(_stricmp("abc", "ABD"), 0);
  EXPECT_GT(_stricmp("abcd", "ABC"), 0);
  // Seven characters end at "HTTP/1."; the eighth is '1' against '0', hence the opposite result
  // below.
  EXPECT_EQ(_strnicmp("HTTP/1.1 200", "http/1.0", 7), 0);
  EXPECT_NE(_strnicmp("HTTP/1.1 200", "http/1.0", 8), 0);
  EXPECT_EQ(_wcsicmp(u"Lumora", u"LUMORA"), 0);
  EXPECT_NE(_wcsicmp(u"Lumora", u"Lumorb"), 0);
  EXPECT_EQ(_tcsicmp(_T("A"), _T("a")), 0);

  // An array, since the three calls change the text in place, each working on the result of the
  // one before.
  char text[] = "Mixed Case 123";
  EXPECT_STREQ(_strupr(text), "MIXED CASE 123");
  EXPECT_STREQ(_strlwr(text), "mixed case 123");
  EXPECT_STREQ(_strrev(text), "321 esac dexim");
  char* copy = _strdup("copy me");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "copy me");
  // The copy comes from malloc, so free() gives it back.
  std::free(copy);
}

struct NumberCase {
  const char* name;
  // A string, not a pointer: the rows share one buffer, and each text has to be copied before the
  // next conversion overwrites it.
  std::string text;
  const char* expected;
};

// A minus sign appears only in radix 10; otherwise the bits are shown unsigned, so -1 in hex is
// "ffffffff". _ltoa gives eight digits for -2 because long counts as 32 bits here, whatever its
// width on the platform.
TEST(CrtNumber, IntegersToTextAsTheMicrosoftRunTime) {
  char buffer[80];
  const NumberCase cases[] = {
      {"itoa negative decimal", _itoa(-123, buffer, 10), "-123"},
      {"itoa negative hex", _itoa(-1, buffer, 16), "ffffffff"},
      {"itoa binary", _itoa(10, buffer, 2), "1010"},
      {"itoa radix 36", _itoa(35, buffer, 36), "z"},
      {"ltoa windows width", _ltoa(-2L, buffer, 16), "fffffffe"},
      {"ultoa", _ultoa(4000000000UL, buffer, 10), "4000000000"},
      {"i64toa", _i64toa(-9223372036854775807LL - 1, buffer, 10), "-9223372036854775808"},
      {"ui64toa", _ui64toa(0xFFFFFFFFFFFFFFFFULL, buffer, 16), "ffffffffffffffff"},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;

  char small[4];
  EXPECT_EQ(_itoa_s(123, small, sizeof small, 10), 0);
  EXPECT_STREQ(small, "123");
  // The sign makes it five bytes with the terminator, one more than there are.
  EXPECT_EQ(_itoa_s(-123, small, sizeof small, 10), ERANGE);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(_itoa_s(1, small, 1), EINVAL);  // array form: radix 1 is invalid
  // Radixes run from 2 to 36, the ten digits and 26 letters.
  EXPECT_EQ(_i64toa_s(1, small, sizeof small, 37), EINVAL);

  EXPECT_EQ(_atoi64("-9000000000"), -9000000000LL);
  char* end = nullptr;
  // The largest signed 64-bit value must come through unclamped, and end must point at the first
  // character that is not a digit.
  EXPECT_EQ(_strtoi64("0x7fffffffffffffff rest", &end, 16), 0x7fffffffffffffffLL);
  EXPECT_STREQ(end, " rest");
  EXPECT_EQ(_strtoui64("18446744073709551615", nullptr, 10), 18446744073709551615ULL);
  // A null text gives 0 instead of a crash.
  EXPECT_EQ(_strtoi64(nullptr, nullptr, 10), 0);
}

// TCHAR is char here, so the generic names mix freely with plain literals and EXPECT_STREQ.
TEST(CrtString, GenericTextNamesAreTheNarrowOnes) {
  TCHAR buffer[16];
  _tcscpy(buffer, _T("abc"));
  _tcscat(buffer, _T("def"));
  EXPECT_EQ(_tcslen(buffer), 6u);
  EXPECT_EQ(_tcscmp(buffer, "abcdef"), 0);
  EXPECT_EQ(_ttoi(_T("42")), 42);
  EXPECT_EQ(_tcscpy_s(buffer, _T("xyz")), 0);
  // The result points into the buffer at the character found, so it reads on to the end of the
  // text.
  EXPECT_STREQ(_tcschr(buffer, 'y'), "yz");
  _stprintf_s(buffer, _T("%d-%s"), 7, _T("x"));
  EXPECT_STREQ(buffer, "7-x");
}

}  // namespace
