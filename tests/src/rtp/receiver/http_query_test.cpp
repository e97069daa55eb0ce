// BuildHttpQuery's URLs, written out by hand for each case, and the RTP client's last-error
// codes against a device that is not there, a refusing one and one that answers 204.
#include <gtest/gtest.h>

#include "devicesim/device_simulator.h"
#include "rtp/receiver/rtp_http_client.h"
#include "rtp/receiver/rtp_http_query.h"

namespace rtp_receiver_test {
namespace {

// Passed in as the time, so the value after TEMP= or page= is fixed and the expected URLs can be
// plain literals.
constexpr DWORD kNow = 1700000000;

// One row is one composed URL. The text in what also becomes the test's name, so two rows must
// differ in more than punctuation.
struct QueryCase {
  const char* what;
  bool camera;
  const char* path;
  const char* session;
  // Goes to loginIdMode. 0 writes the session as UID= and 1 as SID=; an empty session turns into
  // -1 under UID= but stays empty under SID=.
  LONG useSid;
  DWORD parts;
  const char* device;
  const char* expected;  // nullptr: refused
};

// The first parameter joins with "?" unless the path already has a query: "/live?CAM=2" with
// session 12 continues as "&UID=12". The order is session, port, time, and the time comes last
// even when no part is asked for.
const QueryCase kCases[] = {
    {"recorder, no query, session and port, no identifier", false, "http://cam/live", "", 0,
     kRtpQuerySession | kRtpQueryPort, "", "http://cam/live?UID=-1&PORT=5000&TEMP=1700000000"},
    {"recorder, SID= mode keeps an empty identifier empty", false, "http://cam/live", "", 1,
     kRtpQuerySession | kRtpQueryPort, "", "http://cam/live?SID=&PORT=5000&TEMP=1700000000"},
    {"recorder, a query already there", false, "http://cam/live?CAM=2", "12", 0, kRtpQuerySession, "",
     "http://cam/live?CAM=2&UID=12&TEMP=1700000000"},
    {"recorder, nothing asked: the time alone", false, "http://cam/a", "12", 0, 0, "", "http://cam/a?TEMP=1700000000"},
    {"camera, the session always, page=", true, "http://cam/live", "", 0, 0, "", "http://cam/live?UID=-1&page=1700000000"},
    {"camera, with its port name", true, "http://cam/live", "9", 1, kRtpQueryPort, "",
     "http://cam/live?SID=9&my_port=5000&page=1700000000"},
    {"a host's identifier cannot add parameters", false, "http://cam/x", "1&PORT=1", 0, kRtpQuerySession, "",
     "http://cam/x?UID=1%26PORT%3D1&TEMP=1700000000"},
    {"a path goes to the device address", false, "/cgi-bin/x.cgi", "3", 0, kRtpQuerySession, "192.0.2.7",
     "http://192.0.2.7/cgi-bin/x.cgi?UID=3&TEMP=1700000000"},
    {"an IPv6 device address is bracketed", true, "cgi-bin/x.cgi", "", 0, 0, "fd00::7",
     "http://[fd00::7]/cgi-bin/x.cgi?UID=-1&page=1700000000"},
    {"no request text", false, "", "", 0, kRtpQuerySession, "", nullptr},
};

class ComposedQuery : public ::testing::TestWithParam<QueryCase> {};

TEST_P(ComposedQuery, IsWhatTheDeviceExpects) {
  const QueryCase& c = GetParam();
  RtpQuerySettings settings;
  settings.request.sessionId = c.session;
  settings.request.loginIdMode = c.useSid;
  // The port's parameter name comes from the settings, while the time's name, TEMP or page,
  // follows from the build passed to ComposeRtpQuery. Both have to be chosen from the same camera
  // flag.
  settings.portParamName = c.camera ? "my_port" : "PORT";
  settings.rtpPort = 5000;
  settings.deviceAddress = c.device;
  CString url;
  const BOOL built = ComposeRtpQuery(c.camera ? CameraRtpReceiverBuild() : RecorderRtpReceiverBuild(), c.path,
                                     settings, c.parts, kNow, &url);
  // For a refused row only the result counts; the contents of url are not looked at.
  if (c.expected == nullptr) {
    EXPECT_FALSE(built);
    return;
  }
  ASSERT_TRUE(built);
  // Converted to std::string so that the characters are compared and not two pointers.
  EXPECT_EQ(std::string(static_cast<LPCSTR>(url)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComposedQuery, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<QueryCase>& info) {
                           std::string name;
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so "camera, with" becomes "camera__with".
                           for (const char* p = info.param.what; *p != '\0'; ++p) name += std::isalnum(*p) ? *p : '_';
                           return name;
                         });

// The login value between "USER=" and "&KEY=" is not compared, only that something of the right
// shape surrounds it: the head fixes the session before it, the tail fixes the escaped key, the
// port and the time after it.
TEST(ComposedQuery, TheRecordersLoginParameterStandsBetweenSessionAndPort) {
  RtpQuerySettings settings;
  settings.request.userName = "ADMIN";
  settings.request.password = "80706";
  // The "&" must come out as %26, or the key would end early and "y" would read as a parameter of
  // its own.
  settings.request.loginKey = "k&y";
  settings.portParamName = "PORT";
  settings.rtpPort = 6000;
  CString url;
  ASSERT_TRUE(ComposeRtpQuery(RecorderRtpReceiverBuild(), "http://cam/login", settings,
                              kRtpQuerySession | kRtpQueryLogin | kRtpQueryPort, kNow, &url));
  const std::string text = static_cast<LPCSTR>(url);
  const std::string head = "http://cam/login?UID=-1&USER=";
  ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
  const std::string tail = "&KEY=k%26y&PORT=6000&TEMP=1700000000";
  // Guards the subtraction below: with a text shorter than the tail the unsigned difference would
  // wrap and substr would throw instead of failing the test readably.
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  // The camera has no login parameter.
  ASSERT_TRUE(ComposeRtpQuery(CameraRtpReceiverBuild(), "http://cam/login", settings, kRtpQueryLogin, kNow, &url));
  // The session is there although only kRtpQueryLogin was asked for, and neither USER= nor KEY=
  // appears.
  EXPECT_EQ(std::string(static_cast<LPCSTR>(url)), "http://cam/login?UID=-1&page=1700000000");
}

// The prefix is 13 characters, so a request of 213 is accepted and one of 263 refused, each before
// its time parameter is added. The exact limit between them is not pinned here.
TEST(ComposedQuery, AQueryTheClientsCannotCarryIsRefused) {
  RtpQuerySettings settings;
  CString url;
  const std::string fits = "http://cam/x?" + std::string(200, 'a');
  EXPECT_TRUE(ComposeRtpQuery(RecorderRtpReceiverBuild(), fits.c_str(), settings, 0, kNow, &url));
  const std::string tooLong = "http://cam/x?" + std::string(250, 'a');
  EXPECT_FALSE(ComposeRtpQuery(RecorderRtpReceiverBuild(), tooLong.c_str(), settings, 0, kNow, &url));
}

// One request of the client, as BuildHttpQuery's single try makes it.
LONG LastErrorOf(const std::string& url, DWORD port, BOOL* sent = nullptr, DWORD* size = nullptr) {
  CRtpHttpClient client;
  client.m_url = url.c_str();
  client.m_port = port;
  client.m_proxyMode = 1;
  client.m_timeout = 3000;
  const BOOL ok = client.SendHttpRequest();
  if (sent != nullptr) *sent = ok;
  // The answer is read only after a successful send; otherwise the caller's size keeps the value
  // it had.
  if (ok && size != nullptr) {
    char buffer[256];
    *size = ReadHttpData(&client, buffer, sizeof buffer);
  }
  // Runs after a failed send as well. The code is read after the close, so the expectations below
  // also depend on the close leaving m_lastError as it was.
  CloseHttpSession(&client);
  return client.m_lastError;
}

TEST(RtpHttpClient, HasTheOpenStepsOwnCodes) {
  devicesim::DeviceSimulator device;
  ASSERT_TRUE(device.Start());
  const DWORD port = static_cast<DWORD>(device.Port());
  // The device is already listening, so this code can only come from the empty URL and not from a
  // failed connection.
  EXPECT_EQ(LastErrorOf("", port), kRtpHttpErrorNoUrl);
  device.SetStatusOverride("/missing", 404);
  device.SetStatusOverride("/secret", 401);
  device.SetStatusOverride("/broken", 500);
  EXPECT_EQ(LastErrorOf(device.Url("/missing"), port), kHttpErrorNotFound);
  EXPECT_EQ(LastErrorOf(device.Url("/secret"), port), kHttpErrorUnauthorized);
  // 404 and 401 have codes of their own; 500 gets the general status code.
  EXPECT_EQ(LastErrorOf(device.Url("/broken"), port), kHttpErrorStatus);
  // 204: success with an empty answer.
  device.SetStatusOverride("/empty", 204);
  BOOL sent = FALSE;
  // Starts away from zero, so the 0 expected below must have been written by the read.
  DWORD size = 99;
  EXPECT_EQ(LastErrorOf(device.Url("/empty"), port, &sent, &size), 0);
  EXPECT_TRUE(sent);
  EXPECT_EQ(size, 0u);
  // No request parameter of its own: the path arrives as it was given.
  EXPECT_EQ(LastErrorOf(device.Url("/empty?a=1"), port), 0);
  // back() on an empty vector is undefined, so this has to stop the test first.
  ASSERT_FALSE(device.RequestsFor("/empty").empty());
  EXPECT_EQ(device.RequestsFor("/empty").back().target, "/empty?a=1");
  // Must stay after the requests above: from here on nothing answers at the port, which was stored
  // earlier and is used once more.
  device.Stop();
  // The connection is made by the send, which fails here: it adds no code of its own, and the
  // request's last error stays what it was when the request began.
  BOOL refusedSent = TRUE;
  // refusedSent starts as TRUE, so the FALSE checked next comes from the send itself.
  EXPECT_EQ(LastErrorOf(device.Url("/empty"), port, &refusedSent), 0);
  EXPECT_FALSE(refusedSent);
}

}  // namespace
}  // namespace rtp_receiver_test
