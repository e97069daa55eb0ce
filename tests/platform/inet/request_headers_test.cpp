// HttpAddRequestHeaders' merge rules, on the header list alone.
#include <gtest/gtest.h>
#include <wininet.h>

#include <string>
#include <vector>

#include "request_headers.h"

namespace {

using lumora::platform::inet::AddRequestHeaderText;
using lumora::platform::inet::HeaderLines;

// One row: the header list before, the text and modifiers passed in, then the code and the list
// expected after. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct MergeCase {
  const char* name;
  std::vector<std::string> before;
  const char* text;
  DWORD modifiers;
  DWORD result;
  std::vector<std::string> after;
};

class AddRequestHeaders : public ::testing::TestWithParam<MergeCase> {};

TEST_P(AddRequestHeaders, MergesAsWinInetDoes) {
  const MergeCase& k = GetParam();
  HeaderLines headers;
  // The starting lines are appended directly, so the merge rules act only on the text under test.
  for (const auto& line : k.before) headers.Append(line);
  EXPECT_EQ(AddRequestHeaderText(headers, k.text, k.modifiers), k.result);
  // Compares order and spelling as well as values: replacing "X-A: 1" by "x-a: 3" keeps the first
  // place in the list but takes the new spelling of the name.
  EXPECT_EQ(headers.Lines(), k.after);
}

// The rows fix these rules. The text is split at CRLF or a bare LF, and a trailing line end adds
// no empty line. Field names match whatever their case. Each line is handled on its own:
// "garbage\r\nX-Ok: 1" returns ERROR_HTTP_INVALID_HEADER, yet X-Ok is added. A replace with an
// empty value removes the field, and one for an absent field fails unless ADD is given too.
// Coalescing joins the values in one line, so "a" and "b" become "a, b" with the comma flag.
INSTANTIATE_TEST_SUITE_P(
    Rules, AddRequestHeaders,
    ::testing::Values(
        MergeCase{"AddKeepsTheLineAsGiven", {}, "Authorization: Basic dXNlcjpwYXNz\r\n", HTTP_ADDREQ_FLAG_ADD,
                  ERROR_SUCCESS, {"Authorization: Basic dXNlcjpwYXNz"}},
        MergeCase{"SeveralLinesInOneText", {}, "Pragma: no-cache\r\nCache-Control: no-cache\r\n",
                  HTTP_ADDREQ_FLAG_ADD_IF_NEW, ERROR_SUCCESS, {"Pragma: no-cache", "Cache-Control: no-cache"}},
        MergeCase{"AddIfNewRefusesAPresentField", {"pragma: x"}, "Pragma: no-cache", HTTP_ADDREQ_FLAG_ADD_IF_NEW,
                  ERROR_HTTP_HEADER_ALREADY_EXISTS, {"pragma: x"}},
        MergeCase{"AddIfNewStillAddsTheOtherLines", {"Pragma: x"}, "Pragma: y\r\nX-New: 1",
                  HTTP_ADDREQ_FLAG_ADD_IF_NEW, ERROR_HTTP_HEADER_ALREADY_EXISTS, {"Pragma: x", "X-New: 1"}},
        MergeCase{"AddAppendsASecondInstance", {"X-A: 1"}, "X-A: 2", HTTP_ADDREQ_FLAG_ADD, ERROR_SUCCESS,
                  {"X-A: 1", "X-A: 2"}},
        MergeCase{"ReplaceChangesTheValue", {"X-A: 1", "X-B: 2"}, "x-a: 3", HTTP_ADDREQ_FLAG_REPLACE, ERROR_SUCCESS,
                  {"x-a: 3", "X-B: 2"}},
        MergeCase{"ReplaceWithAnEmptyValueRemoves", {"X-A: 1", "X-B: 2"}, "X-A:", HTTP_ADDREQ_FLAG_REPLACE,
                  ERROR_SUCCESS, {"X-B: 2"}},
        MergeCase{"ReplaceOfAnAbsentFieldFails", {}, "X-A: 1", HTTP_ADDREQ_FLAG_REPLACE, ERROR_HTTP_HEADER_NOT_FOUND,
                  {}},
        MergeCase{"ReplaceWithAddAddsAnAbsentField", {}, "X-A: 1", HTTP_ADDREQ_FLAG_REPLACE | HTTP_ADDREQ_FLAG_ADD,
                  ERROR_SUCCESS, {"X-A: 1"}},
        MergeCase{"CoalesceWithComma", {"Accept: a"}, "Accept: b", HTTP_ADDREQ_FLAG_COALESCE_WITH_COMMA,
                  ERROR_SUCCESS, {"Accept: a, b"}},
        MergeCase{"CoalesceWithSemicolon", {"Cookie: a=1"}, "Cookie: b=2", HTTP_ADDREQ_FLAG_COALESCE_WITH_SEMICOLON,
                  ERROR_SUCCESS, {"Cookie: a=1; b=2"}},
        MergeCase{"ALineWithoutAColonIsRefused", {}, "garbage\r\nX-Ok: 1", HTTP_ADDREQ_FLAG_ADD,
                  ERROR_HTTP_INVALID_HEADER, {"X-Ok: 1"}},
        MergeCase{"BareLineFeedsSeparateToo", {}, "X-A: 1\nX-B: 2\n", HTTP_ADDREQ_FLAG_ADD, ERROR_SUCCESS,
                  {"X-A: 1", "X-B: 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
