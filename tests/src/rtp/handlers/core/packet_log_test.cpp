// The packet log and its settings: the mode needs an open file, the file cannot change while
// logging, the header names the handler, and the lines carry the counter, the time and, for
// packets, their fields.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "core_harness.h"
#include "scoped_temp_folder.h"

namespace rphtest {
namespace {

// Reads the log back as text and searches it for the expected lines, once for a log used alone and
// twice for one fed through a packet path. The file is set before a logging mode, since a mode
// other than 0 is refused without an open file. The text is read while the log is still in use, so
// lines must have reached the file by the time the call that wrote them returns.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RphPacketLog, TheModeNeedsAnOpenFileAndTheFileCannotChangeWhileLogging) {
  lumora::test::TempFolder folder;
  CRphPacketLog log("TESTRPH");
  EXPECT_EQ(E_FAIL, log.PutMode(2));
  EXPECT_EQ(S_OK, log.PutMode(0));
  EXPECT_EQ(E_FAIL, log.PutFile(nullptr));
  EXPECT_EQ(E_FAIL, log.PutFile(""));
  EXPECT_EQ(E_FAIL, log.PutFile(std::string(256, 'x').c_str())) << "more than 255 characters";
  EXPECT_EQ(E_FAIL, log.PutFile((folder.path() + "/no/such/folder/log.txt").c_str()));
  EXPECT_EQ(E_FAIL, log.PutMode(1)) << "the file did not open";
  const std::string path = folder.path() + "/handler.log";
  ASSERT_EQ(S_OK, log.PutFile(path.c_str()));
  char name[CRphPacketLog::kNameBytes] = {};
  ASSERT_EQ(S_OK, log.GetFile(name));
  EXPECT_EQ(std::string(name), path);
  ASSERT_EQ(S_OK, log.PutMode(2));
  // Even the path already in use is refused, and the mode stays 2 afterwards.
  EXPECT_EQ(E_FAIL, log.PutFile(path.c_str()));
  LONG mode = 0;
  log.GetMode(&mode);
  EXPECT_EQ(mode, 2);
  const std::string text = ReadText(path);
  // No packet was logged yet, so switching the mode on writes the header by itself. Day and
  // milliseconds may be padded with spaces, hence the blank allowed in their leading places.
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(^\n#\[TESTRPH\]\[\d{4} \w{3} [ \d]\d \d\d:\d\d:\d\d\.[ \d]{2}\d\]#+\n$)")))
      << text;
}

TEST(RphPacketLog, LinesCarryTheCounterTheTimeAndThePacketsFields) {
  lumora::test::TempFolder folder;
  const std::string path = folder.path() + "/rph.log";
  CoreHarness h;
  ASSERT_EQ(S_OK, h.core.Log().PutFile(path.c_str()));
  ASSERT_EQ(S_OK, h.core.Log().PutMode(2));
  CRphPacketPath path0(h.core, h.format, 0, nullptr);
  RtpFields f;
  f.payloadType = 96;
  f.sequence = 5;
  // Above 2147483647, like the ssrc below, so a log that printed it as signed would show
  // -1294967296 and fail the match.
  f.timestamp = 3000000000u;
  f.marker = true;
  f.ssrc = 0xDEADBEEF;
  Feed(path0, Rtp(f, {1, 2, 3, 4}));
  // Eight bytes are fewer than the 12 of a fixed RTP header, so the expected line has no packet
  // fields.
  Feed(path0, Bytes(8, 0x80));
  f.sequence = 5;
  // Sequence 5 repeats with a one-byte payload: the line still lists the fields, starting with
  // length 1 instead of 4, but ends as invalid.
  Feed(path0, Rtp(f, {1}));
  // An empty feed takes a counter value too, so the four feeds are numbered 0 to 3.
  Feed(path0, Bytes{});
  const std::string text = ReadText(path);
  const std::string time = R"(\d{4} \w{3} [ \d]\d \d\d:\d\d:\d\d\.[ \d]{2}\d)";
  EXPECT_TRUE(std::regex_search(text, std::regex("\n0, " + time + R"(, 4, 1, 96, 5, 3000000000, 3735928559, Success\n)"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("\n1, " + time + R"(, \*\*\*Packet Size Error\*\*\*\n)"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("\n2, " + time + R"(, 1, 1, 96, 5, 3000000000, 3735928559, \*\*\*Invalid Packet\*\*\*\n)"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("\n3, " + time + R"(, 0 Deliver\n)"))) << text;
}

TEST(RphPacketLog, ModeOneLogsOnlyWhatFailed) {
  lumora::test::TempFolder folder;
  const std::string path = folder.path() + "/rph.log";
  CoreHarness h;
  ASSERT_EQ(S_OK, h.core.Log().PutFile(path.c_str()));
  ASSERT_EQ(S_OK, h.core.Log().PutMode(1));
  CRphPacketPath path0(h.core, h.format, 0, nullptr);
  Feed(path0, TestPacket(1));
  Feed(path0, TestPacket(3));  // skipped to: a line of mode 2 only
  Feed(path0, TestPacket(3));  // a repeat: invalid, logged in any mode
  const std::string text = ReadText(path);
  EXPECT_EQ(text.find("Success"), std::string::npos);
  EXPECT_EQ(text.find("Skip Packet"), std::string::npos);
  // This line must be present, otherwise an empty log would satisfy the two checks above.
  EXPECT_NE(text.find("***Invalid Packet***"), std::string::npos);
}

}  // namespace
}  // namespace rphtest
