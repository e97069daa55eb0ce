// The recorders' text replies: the login page's UID and key, the information lines, the play
// status and the model reply, with the defaults a reply that lacks a searched text gives.
#include <gtest/gtest.h>

#include <string>

#include "qmx/http_receiver/qmx_replies.h"

namespace {

TEST(QmxLoginReply, TakesTheUidAsANumberAndTheKeyUpToItsQuote) {
  struct Case {
    const char* reply;
    bool hasUid;
    const char* uid;
    bool hasKey;
    const char* key;
  } const cases[] = {
      {"UID=00123\r\n", true, "123", false, ""},
      {"UID=abc\r\n", true, "0", false, ""},
      {"UID=-5", true, "-5", false, ""},
      {"x\t\t\tvar strKey = \"5c3e91ab\";\n", false, "", true, "5c3e91ab"},
      {"var strSession = \"UID=77\";\n\t\t\tvar strKey = \"k\";", true, "77", true, "k"},
      {"\t\t\tvar strKey = \"\";", false, "", true, ""},
      // No closing quote: not taken. Two tabs: not the marker.
      {"\t\t\tvar strKey = \"5c3e91ab", false, "", false, ""},
      {"\t\tvar strKey = \"5c3e91ab\"", false, "", false, ""},
      {"ERROR=LOGIN\r\n", false, "", false, ""},
      {"", false, "", false, ""},
      // A number beyond 32 bits is no session.
      {"UID=99999999999", false, "", false, ""},
  };
  for (const Case& c : cases) {
    const QmxLoginReply read = ReadQmxLoginReply(c.reply);
    EXPECT_EQ(read.hasUid != FALSE, c.hasUid) << c.reply;
    EXPECT_STREQ(static_cast<LPCSTR>(read.uid), c.uid) << c.reply;
    EXPECT_EQ(read.hasKey != FALSE, c.hasKey) << c.reply;
    EXPECT_STREQ(static_cast<LPCSTR>(read.key), c.key) << c.reply;
  }
}

TEST(QmxLoginReply, KeysOfMoreThan255CharactersAreNotTaken) {
  const std::string fits = "\t\t\tvar strKey = \"" + std::string(255, 'k') + "\";";
  const std::string over = "\t\t\tvar strKey = \"" + std::string(256, 'k') + "\";";
  EXPECT_TRUE(ReadQmxLoginReply(fits.c_str()).hasKey);
  EXPECT_EQ(ReadQmxLoginReply(fits.c_str()).key.GetLength(), 255);
  EXPECT_FALSE(ReadQmxLoginReply(over.c_str()).hasKey);
  EXPECT_FALSE(ReadQmxLoginReply(nullptr).hasKey);
}

std::string Value(const CSettingsMap& map, const char* name) {
  const std::string* value = map.Find(name);
  return value == nullptr ? "<none>" : *value;
}

TEST(QmxInformation, LinesEndedByCrLfLfOrCrGiveTheSameMapAndTheFirstValueStays) {
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    const std::string text = "MODEL=X" + end + "VERSION=1.0" + end + "A=1" + end + "A=2" + end;
    CSettingsMap map;
    map.Insert("OLD", "gone");
    ReadQmxInformation(text.c_str(), text.size(), &map);
    EXPECT_EQ(map.Size(), 3u);
    EXPECT_EQ(Value(map, "MODEL"), "X");
    EXPECT_EQ(Value(map, "VERSION"), "1.0");
    EXPECT_EQ(Value(map, "A"), "1");
    EXPECT_EQ(Value(map, "OLD"), "<none>");
  }
}

TEST(QmxInformation, ReadsNoFurtherThanItsLengthAndCutsLongNamesAndValues) {
  const std::string text = "A=1\r\nB=2\r\n";
  CSettingsMap map;
  ReadQmxInformation(text.c_str(), 5, &map);  // "A=1\r\n" only
  EXPECT_EQ(Value(map, "A"), "1");
  EXPECT_EQ(Value(map, "B"), "<none>");
  // A value running to the length's end, without a line end.
  ReadQmxInformation(text.c_str(), 8, &map);
  EXPECT_EQ(Value(map, "B"), "2");
  const std::string longLine = std::string(300, 'n') + "=" + std::string(300, 'v');
  ReadQmxInformation(longLine.c_str(), longLine.size(), &map);
  EXPECT_EQ(Value(map, std::string(255, 'n').c_str()), std::string(255, 'v'));
}

TEST(QmxPlayStatus, ModeAndSpeedWithTheirDefaults) {
  struct Case {
    const char* reply;
    LONG mode;
    bool hasSpeed;
    LONG speed;
  } const cases[] = {
      {"PLAY_MODE=1\r\nPLAY_SPEED=4\r\n", 1, true, 4},
      {"PLAY_MODE=3\n", 3, false, 0},
      {"PLAY_SPEED=8\n", -1, true, 8},
      {"PLAY_MODE=x\n", 0, false, 0},
      {"nothing", -1, false, 0},
  };
  for (const Case& c : cases) {
    const QmxPlayStatusReply read = ReadQmxPlayStatus(c.reply);
    EXPECT_EQ(read.mode, c.mode) << c.reply;
    EXPECT_EQ(read.hasSpeed != FALSE, c.hasSpeed) << c.reply;
    if (c.hasSpeed) {
      EXPECT_EQ(read.speed, c.speed) << c.reply;
    }
  }
}

TEST(QmxModelReply, OneNamedModelTakesTheNarrowScreen) {
  EXPECT_TRUE(QmxModelTakesNarrowScreen("MODEL=QX-R9016\r\n"));
  EXPECT_FALSE(QmxModelTakesNarrowScreen("MODEL=QX-R4004\r\n"));
  EXPECT_FALSE(QmxModelTakesNarrowScreen(""));
  EXPECT_FALSE(QmxModelTakesNarrowScreen(nullptr));
}

}  // namespace
