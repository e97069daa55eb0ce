/*
 * Exercises debug output through its two destinations: in-memory captures, which record lines
 * while they exist, and a file chosen with SetDebugOutputTarget. The target is process-wide, so
 * the file test resets it to null before reading the file back.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

using lumora::platform::DebugOutputCapture;
using lumora::platform::SetDebugOutputTarget;
using lumora::test::ReadWholeFile;
using lumora::test::TempFolder;

namespace {

// A newline ends a line and is not stored, while text without one still forms a line of its own.
// Thus \"two\\nlines\\n\" gives two entries, and the empty and null strings give none. Wide text
// arrives as UTF-8, so U+00E9 becomes the bytes C3 A9.
TEST(DebugOutput, CaptureRecordsExactLines) {
  DebugOutputCapture capture;
  OutputDebugStringA("Mp4FileReader::DeliverSize err \n");
  OutputDebugStringA("[PlayBack] Transform1(4)(m_bLoopFlag OFF)");
  OutputDebugStringA("two\nlines\n");
  OutputDebugStringA("");
  OutputDebugStringA(nullptr);
  OutputDebugStringW(u"wide \u00e9\n");
  EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"Mp4FileReader::DeliverSize err ",
                                                       "[PlayBack] Transform1(4)(m_bLoopFlag OFF)", "two",
                                                       "lines", "wide \xc3\xa9"}));
  EXPECT_TRUE(capture.Contains("m_bLoopFlag OFF"));
  EXPECT_FALSE(capture.Contains("m_bLoopFlag ON"));
  capture.Clear();
  EXPECT_TRUE(capture.Lines().empty());
}

// Captures nest: a line goes to each live capture, so the inner one does not take \"both\" away
// from the outer one.
TEST(DebugOutput, CaptureSeesOnlyWhatIsWrittenWhileItLives) {
  OutputDebugStringA("before");
  DebugOutputCapture outer;
  {
    DebugOutputCapture inner;
    OutputDebugStringA("both");
    EXPECT_EQ(inner.Lines(), std::vector<std::string>{"both"});
  }
  OutputDebugStringA("outer only");
  EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"both", "outer only"}));
}

TEST(DebugOutput, LinesFromTwoThreadsAreEachKeptWhole) {
  DebugOutputCapture capture;
  constexpr int kLinesPerThread = 500;
  auto writer = [](const char* name) {
    for (int i = 0; i < kLinesPerThread; ++i) {
      OutputDebugStringA((std::string(name) + " line " + std::to_string(i) + "\n").c_str());
    }
  };
  std::thread first(writer, "first");
  std::thread second(writer, "second");
  first.join();
  second.join();
  const std::vector<std::string> lines = capture.Lines();
  // The total rules out lost or split lines. How the two threads interleave is unspecified, so the
  // lines are then separated by prefix; copy_if keeps their order, which lets own[i] be compared
  // with line i of that thread.
  ASSERT_EQ(lines.size(), 2u * kLinesPerThread);
  for (const char* name : {"first", "second"}) {
    std::vector<std::string> own;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(own),
                 [&](const std::string& line) { return line.rfind(std::string(name) + " ", 0) == 0; });
    ASSERT_EQ(own.size(), static_cast<size_t>(kLinesPerThread)) << name;
    for (int i = 0; i < kLinesPerThread; ++i) EXPECT_EQ(own[i], std::string(name) + " line " + std::to_string(i));
  }
}

TEST(DebugOutput, FileTargetGetsOneLinePerCall) {
  TempFolder folder;
  const std::string path = folder.Child("debug.log");
  SetDebugOutputTarget(path.c_str());
  OutputDebugStringA("first\n");
  OutputDebugStringA("second");
  // With a file target set, DebugBreak leaves a line in the file and returns, so the test carries
  // on.
  DebugBreak();
  SetDebugOutputTarget(nullptr);
  OutputDebugStringA("silent again");
  EXPECT_EQ(ReadWholeFile(path), "first\nsecond\nDebugBreak\n");
  EXPECT_FALSE(IsDebuggerPresent());
}

}  // namespace
