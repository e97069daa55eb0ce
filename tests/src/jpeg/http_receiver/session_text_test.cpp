// The session protocol's texts: URL decoration, the time parameter, the login answers, the
// settings page and the model table.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "common/login_answer.h"
#include "common/session_url.h"
#include "common/settings_map.h"

namespace {

SessionRequestSettings Settings() {
  SessionRequestSettings settings;
  settings.userName = "ADMIN";
  settings.password = "80706";
  settings.loginKey = "abc";
  settings.requestTime = 1300000000;  // 2011-03-13 07:06:40 UTC
  settings.requestHundredths = 25;
  return settings;
}

std::string Build(const char* url, const SessionRequestSettings& settings, DWORD parts) {
  CString out;
  EXPECT_TRUE(BuildSessionUrl(url, settings, parts, &out));
  return static_cast<LPCSTR>(out);
}

}  // namespace

TEST(SessionUrl, EmptySessionGivesMinusOneAfterTheRightSeparator) {
  SessionRequestSettings settings = Settings();
  EXPECT_EQ(Build("http://d/a.cgi", settings, kSessionPart), "http://d/a.cgi?UID=-1");
  EXPECT_EQ(Build("http://d/a.cgi?CAM=2", settings, kSessionPart), "http://d/a.cgi?CAM=2&UID=-1");
  settings.sessionId = "4100";
  settings.loginIdMode = 1;
  EXPECT_EQ(Build("http://d/a.cgi", settings, kSessionPart), "http://d/a.cgi?SID=4100");
  settings.loginIdMode = 5;  // neither: the separator alone
  EXPECT_EQ(Build("http://d/a.cgi", settings, kSessionPart), "http://d/a.cgi?");
}

TEST(SessionUrl, PartsComeInTheirFixedOrder) {
  SessionRequestSettings settings = Settings();
  settings.sessionId = "7";
  // Credentials whose scrambled forms are worked out by hand: "admin" without a key chains
  // to 61 05 68 01 6f and then 6f for the 27 positions behind it; an empty password is zeros.
  settings.userName = "admin";
  settings.password = "";
  settings.loginKey = "";
  std::string user = "610568016f";
  for (int i = 0; i < 27; ++i) user += "6f";
  const std::string url = Build("http://d/a.cgi", settings, kSessionPart | kLoginPart | kTimePart);
  EXPECT_EQ(url, "http://d/a.cgi?UID=7&USER=" + user + "&PASS=" + std::string(64, '0') + "&KEY=&TIMEF=11031307064025");
}

TEST(SessionUrl, HundredthsOf100OrMoreAreSentAsZero) {
  SessionRequestSettings settings = Settings();
  settings.requestHundredths = 100;
  EXPECT_EQ(Build("http://d/a", settings, kTimePart), "http://d/a?TIMEF=11031307064000");
}

TEST(SessionUrl, TimeZeroMeansNow) {
  SessionRequestSettings settings = Settings();
  settings.requestTime = 0;
  settings.requestHundredths = 0;
  const std::time_t before = std::time(nullptr);
  const std::string sent = Build("http://d/a", settings, kTimePart);
  const std::time_t after = std::time(nullptr);
  // The time sent is now (UTC, two digits a field, the year from 2000), hundredths 0.
  auto text = [](std::time_t when) {
    char out[16];
    std::strftime(out, sizeof out, "%y%m%d%H%M%S", std::gmtime(&when));
    return "http://d/a?TIMEF=" + std::string(out) + "00";
  };
  EXPECT_TRUE(sent == text(before) || sent == text(after)) << sent;
}

TEST(SessionUrl, HostTextsThatWouldCutParametersAreEncoded) {
  EXPECT_EQ(std::string(EncodeQueryValue("plain-Key_1.~")), "plain-Key_1.~");
  EXPECT_EQ(std::string(EncodeQueryValue("a&b=c d+e%f#g?h")), "a%26b%3Dc%20d%2Be%25f%23g%3Fh");
  SessionRequestSettings settings = Settings();
  settings.sessionId = "1&KEY=x";
  EXPECT_EQ(Build("http://d/a", settings, kSessionPart), "http://d/a?UID=1%26KEY%3Dx");
}

TEST(SessionUrl, RefusesAUrlTheClientsCannotCarry) {
  SessionRequestSettings settings = Settings();
  settings.loginKey = CString('k', 200);  // 64 + 64 scrambled digits and the key: past 256
  CString out = "unchanged";
  lumora::platform::DebugOutputCapture capture;
  EXPECT_FALSE(BuildSessionUrl("http://d/login.cgi", settings, kLoginPart, &out));
  EXPECT_EQ(std::string(out), "unchanged");
  EXPECT_TRUE(capture.Contains("too long"));
}

// The clients split a URL into components of at most 255 characters: the builder lets
// through exactly what they can carry, and says why it refuses the rest.
TEST(SessionUrl, PathsAndQueriesOfAtMost255CharactersPass) {
  const SessionRequestSettings settings = Settings();
  struct Case {
    std::string url;
    bool passes;
  };
  const std::string host = "http://d";
  const std::vector<Case> cases = {
      {host + "/" + std::string(254, 'p'), true},                   // path of 255
      {host + "/" + std::string(255, 'p'), false},                  // path of 256
      {host + "/a?" + std::string(254, 'q'), true},                 // query of 255 with its "?"
      {host + "/a?" + std::string(255, 'q'), false},                // query of 256
      {host + "/" + std::string(254, 'p') + "?" + std::string(254, 'q'), true},
  };
  for (const Case& c : cases) {
    lumora::platform::DebugOutputCapture capture;
    CString out;
    EXPECT_EQ(BuildSessionUrl(c.url.c_str(), settings, 0, &out), c.passes ? TRUE : FALSE) << c.url.size();
    EXPECT_EQ(capture.Contains("too long"), !c.passes) << c.url.size();
  }
}

TEST(LoginAnswer, FindsTheSessionAndTheKey) {
  CString value;
  EXPECT_TRUE(FindSessionIdentifier("x UID=0042\r\n", &value));
  EXPECT_EQ(std::string(value), "42");
  EXPECT_TRUE(FindSessionIdentifier("UID=abc", &value));
  EXPECT_EQ(std::string(value), "0");
  EXPECT_TRUE(FindSessionIdentifier("UID=2147483647", &value));
  EXPECT_EQ(std::string(value), "2147483647");
  value = "kept";
  EXPECT_FALSE(FindSessionIdentifier("UID=99999999999\r\n", &value));  // no 32-bit session: malformed
  EXPECT_EQ(std::string(value), "kept");
  EXPECT_FALSE(FindSessionIdentifier("no session", &value));
  EXPECT_TRUE(FindLoginKey("<script>\n\t\t\tvar strKey = \"k3y\";\n", &value));
  EXPECT_EQ(std::string(value), "k3y");
  EXPECT_TRUE(FindLoginKey("\t\t\tvar strKey = \"unclosed", &value));
  EXPECT_EQ(std::string(value), "");
  EXPECT_FALSE(FindLoginKey("\t\tvar strKey = \"two tabs\"", &value));
}

TEST(SettingsMap, ReadsLinesAndKeepsTheFirstValue) {
  CSettingsMap map;
  const std::string text = "MODEL=KO-R1600\r\nLIVE_COMP_01CH=JPEG\r\nMODEL=other\r\n";
  map.Parse(text.data(), text.size());
  EXPECT_EQ(map.Size(), 2u);
  ASSERT_NE(map.Find("MODEL"), nullptr);
  EXPECT_EQ(*map.Find("MODEL"), "KO-R1600");
  EXPECT_EQ(*map.Find("LIVE_COMP_01CH"), "JPEG");
}

TEST(SettingsMap, CutsNamesAndValuesAt255) {
  CSettingsMap map;
  const std::string text = std::string(300, 'n') + "=" + std::string(300, 'v');
  map.Parse(text.data(), text.size());
  ASSERT_EQ(map.Size(), 1u);
  ASSERT_NE(map.Find(std::string(255, 'n')), nullptr);
  EXPECT_EQ(map.Find(std::string(255, 'n'))->size(), 255u);
}

TEST(ModelTable, FirstContainedNameGivesTheCode) {
  EXPECT_EQ(LookupModelCode("KO-R1600 rev2"), 1);
  EXPECT_EQ(LookupModelCode("xQM-H0800"), 101);
  EXPECT_EQ(LookupModelCode("PX-N0800"), 202);
  EXPECT_EQ(LookupModelCode("unknown"), 0);
  EXPECT_EQ(LookupModelCode(nullptr), 0);
}
