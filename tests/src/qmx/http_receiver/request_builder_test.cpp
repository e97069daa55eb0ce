// The request URLs byte for byte: the host's URL, then UID, login, TIMEF and TEMP, each after
// "?" or "&"; the TIMEF fraction rule; percent-encoding of the UID and the key; URLs no client
// could carry refused.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>

#include "devicesim/device_simulator.h"
#include "qmx/http_receiver/qmx_requests.h"

namespace {

// 2010/05/01 12:00:00 as the recorder's wall clock counted as UTC.
constexpr DWORD kMay2010 = 1272715200;

SessionRequestSettings Settings(const char* uid, DWORD seconds = kMay2010, DWORD fraction = 0) {
  SessionRequestSettings settings;
  settings.sessionId = uid;
  settings.userName = "ADMIN";
  settings.password = "80706";
  settings.loginKey = "5c3e91ab";
  settings.requestTime = seconds;
  settings.requestHundredths = fraction;
  return settings;
}

// The URL with its TEMP value checked (the current time) and taken off.
std::string WithoutStamp(const CString& url) {
  const std::string text(url);
  static const std::regex stamp("[?&]TEMP=(-?[0-9]+)$");
  std::smatch match;
  if (!std::regex_search(text, match, stamp)) return "no TEMP in " + text;
  const long long value = std::stoll(match[1].str());
  const long long now = static_cast<long long>(static_cast<int>(std::time(nullptr)));
  if (value < now - 5 || value > now + 5) return "TEMP " + match[1].str() + " is not now";
  return text.substr(0, static_cast<size_t>(match.position(0))) + "|" + text.substr(static_cast<size_t>(match.position(0)), 1);
}

std::string Built(const char* url, const SessionRequestSettings& settings, DWORD parts) {
  CString out;
  if (!BuildQmxRequestUrl(url, settings, parts, &out)) return "refused";
  return WithoutStamp(out);
}

TEST(QmxRequestBuilder, AddsTheParametersInTheRecordersOrderWithEitherSeparator) {
  const DWORD uidTime = kQmxUidPart | kQmxTimePart;
  EXPECT_EQ(Built("http://r/live_start.cgi", Settings(""), uidTime),
            "http://r/live_start.cgi?UID=-1&TIMEF=10050112000000|&");
  EXPECT_EQ(Built("http://r/live_start.cgi?CH=1", Settings(""), uidTime),
            "http://r/live_start.cgi?CH=1&UID=-1&TIMEF=10050112000000|&");
  EXPECT_EQ(Built("http://r/stop.cgi", Settings("123"), kQmxUidPart), "http://r/stop.cgi?UID=123|&");
  // TEMP alone, and after a query of the host's own.
  EXPECT_EQ(Built("http://r/a.cgi", Settings("123"), 0), "http://r/a.cgi|?");
  EXPECT_EQ(Built("http://r/a.cgi?X=1", Settings("123"), 0), "http://r/a.cgi?X=1|&");
}

TEST(QmxRequestBuilder, LoginCarriesBothCredentialsScrambledUnderTheKeyAndTheKeyItself) {
  const std::string user = devicesim::ScrambleForDevice("ADMIN", "5c3e91ab");
  const std::string password = devicesim::ScrambleForDevice("80706", "5c3e91ab");
  ASSERT_EQ(user.size(), 64u);
  EXPECT_EQ(Built("http://r/auth.cgi", Settings(""), kQmxLoginPart),
            "http://r/auth.cgi?USER=" + user + "&PASS=" + password + "&KEY=5c3e91ab|&");
  // The UID comes first when both are asked for.
  EXPECT_EQ(Built("http://r/auth.cgi", Settings("7"), kQmxUidPart | kQmxLoginPart),
            "http://r/auth.cgi?UID=7&USER=" + user + "&PASS=" + password + "&KEY=5c3e91ab|&");
}

TEST(QmxRequestBuilder, TimeFractionRule) {
  struct Case {
    DWORD fraction;
    const char* timef;
  } const cases[] = {
      {0, "10050112000000"},   {5, "10050112000005"},   {50, "10050112000050"},  {99, "10050112000099"},
      {100, "10050112000010"}, {500, "10050112000050"}, {999, "10050112000099"}, {1000, "10050112000099"},
      {1500, "10050112000099"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Built("http://r/p.cgi", Settings("1", kMay2010, c.fraction), kQmxTimePart),
              std::string("http://r/p.cgi?TIMEF=") + c.timef + "|&")
        << c.fraction;
  }
  EXPECT_EQ(QmxTimeFraction(1500), 99u);
  EXPECT_EQ(QmxTimeFraction(150), 15u);
  EXPECT_EQ(QmxTimeFraction(15), 15u);
}

TEST(QmxRequestBuilder, PlayTimeZeroMeansNow) {
  const time_t before = std::time(nullptr);
  const std::string built = Built("http://r/p.cgi", Settings("1", 0, 0), kQmxTimePart);
  const time_t after = std::time(nullptr);
  std::tm a{}, b{};
  gmtime_r(&before, &a);
  gmtime_r(&after, &b);
  char first[32], second[32];
  std::strftime(first, sizeof first, "%y%m%d%H%M%S", &a);
  std::strftime(second, sizeof second, "%y%m%d%H%M%S", &b);
  EXPECT_TRUE(built == std::string("http://r/p.cgi?TIMEF=") + first + "00|&" ||
              built == std::string("http://r/p.cgi?TIMEF=") + second + "00|&")
      << built;
}

TEST(QmxRequestBuilder, SessionAndKeyArePercentEncodedAndPlainOnesGoOutUnchanged) {
  SessionRequestSettings settings = Settings("12&X=3");
  EXPECT_EQ(Built("http://r/a.cgi", settings, kQmxUidPart), "http://r/a.cgi?UID=12%26X%3D3|&");
  settings.loginKey = "k y#1";
  const std::string built = Built("http://r/a.cgi", settings, kQmxLoginPart);
  EXPECT_NE(built.find("&KEY=k%20y%231|&"), std::string::npos) << built;
  settings.loginKey = "AbC-09_.~";
  EXPECT_NE(Built("http://r/a.cgi", settings, kQmxLoginPart).find("&KEY=AbC-09_.~|&"), std::string::npos);
}

TEST(QmxRequestBuilder, RequestsNoClientCarriesAreRefusedAndLongOnesThatFitAreBuilt) {
  // Path and query each have to fit 255 characters, the stamp included; there is no 512-byte
  // limit on the whole.
  const std::string longPath = "http://r/" + std::string(240, 'p');
  const std::string longQuery = "?" + std::string(220, 'q');
  CString out;
  EXPECT_TRUE(BuildQmxRequestUrl((longPath + longQuery).c_str(), Settings("1"), kQmxUidPart, &out));
  EXPECT_GT(out.GetLength(), 480);
  const std::string tooLongQuery = "?" + std::string(240, 'q');
  EXPECT_FALSE(BuildQmxRequestUrl(("http://r/a" + tooLongQuery).c_str(), Settings("1"), kQmxUidPart, &out));
  EXPECT_FALSE(BuildQmxRequestUrl(("http://r/" + std::string(256, 'p')).c_str(), Settings("1"), 0, &out));
}

}  // namespace
