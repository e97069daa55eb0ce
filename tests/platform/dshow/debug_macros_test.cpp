// The class library's debug lines reach the debugger output; checks that pass say nothing.
#include <gtest/gtest.h>

#include <streams.h>

namespace lumora::test {
namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(DebugMacrosTest, DbgLogWritesLinesUpToTheSetLevel) {
  lumora::platform::DebugOutputCapture capture;
  DbgSetModuleLevel(LOG_TRACE, 2);
  DbgLog((LOG_TRACE, 2, TEXT("pin %d connected"), 7));
  DbgLog((LOG_TRACE, 3, TEXT("too detailed")));
  DbgLog((LOG_ERROR, 1, TEXT("other type")));
  DbgSetModuleLevel(LOG_TRACE, 0);
  const std::vector<std::string> lines = capture.Lines();
  EXPECT_TRUE(Contains(lines, "pin 7 connected"));
  EXPECT_FALSE(Contains(lines, "too detailed"));
  EXPECT_FALSE(Contains(lines, "other type"));
}

TEST(DebugMacrosTest, AFailedAssertionIsReportedAndExecutionGoesOn) {
  lumora::platform::DebugOutputCapture capture;
  int evaluated = 0;
  ASSERT(1 + 1 == 2);
  ASSERT(evaluated == 1);
  EXECUTE_ASSERT(++evaluated == 1);
  const std::vector<std::string> lines = capture.Lines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("evaluated == 1"));
  EXPECT_EQ(1, evaluated);
}

HRESULT Checked(const void* p) {
  CheckPointer(p, E_POINTER);
  ValidateReadWritePtr(p, 4);
  return S_OK;
}

TEST(DebugMacrosTest, CheckPointerReturnsTheGivenCode) {
  int x = 0;
  EXPECT_EQ(E_POINTER, Checked(nullptr));
  EXPECT_EQ(S_OK, Checked(&x));
  EXPECT_STREQ("source pin", NAME("source pin"));
}

}  // namespace
}  // namespace lumora::test
