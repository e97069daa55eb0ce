// Request and control URLs as cameras hand them out.
#include <gtest/gtest.h>

#include "rtsp_url.h"

namespace {

using lumora_rtsp::ChooseBase;
using lumora_rtsp::JoinControl;

// One control value, the base it is resolved against, and the URL that must come out.
struct JoinRow {
  const char* base;
  const char* control;
  const char* joined;
};

// A base with a query takes the control into its path and keeps the query at the end, unless the
// control brings its own: "ch?x=1" with "track?y=2" gives "ch/track?y=2". A base whose query ends
// in '/' has the control appended to the whole text instead. "*" and an empty control give the
// base itself, and a user and password are dropped whether the base or the control has them.
TEST(RtspUrls, ControlJoinedWithTheBase) {
  const JoinRow rows[] = {
      {"rtsp://cam:554/live/", "trackID=1", "rtsp://cam:554/live/trackID=1"},
      {"rtsp://cam:554/live.sdp", "trackID=1", "rtsp://cam:554/live.sdp/trackID=1"},  // no trailing '/'
      {"rtsp://cam:554/live/", "rtsp://cam:554/other/track2", "rtsp://cam:554/other/track2"},
      {"rtsp://cam:554/live/", "RTSP://10.0.0.9/x", "RTSP://10.0.0.9/x"},
      {"rtsp://cam:554/live/", "*", "rtsp://cam:554/live/"},
      {"rtsp://cam:554/live/", "", "rtsp://cam:554/live/"},
      {"rtsp://cam:554/live/", "  stream=0 ", "rtsp://cam:554/live/stream=0"},
      {"rtsp://cam:554/live", "/abs/path", "rtsp://cam:554/abs/path"},
      {"rtsp://cam/Streaming/Channels/101?transportmode=unicast", "trackID=1",
       "rtsp://cam/Streaming/Channels/101/trackID=1?transportmode=unicast"},
      {"rtsp://cam/ch?x=1", "track?y=2", "rtsp://cam/ch/track?y=2"},
      {"rtsp://cam/ch?x=1", "*", "rtsp://cam/ch?x=1"},
      {"rtsp://cam/cam/realmonitor?channel=1&subtype=0/", "trackID=0",
       "rtsp://cam/cam/realmonitor?channel=1&subtype=0/trackID=0"},
      {"rtsp://cam/cam/realmonitor?channel=1&subtype=0/", "*", "rtsp://cam/cam/realmonitor?channel=1&subtype=0/"},
      {"rtsp://cam:554", "track1", "rtsp://cam:554/track1"},
      {"rtsp://[2001:db8::1]:8554/test/", "stream=1", "rtsp://[2001:db8::1]:8554/test/stream=1"},
      {"rtsp://[fe80::1%25eth0]:554/a", "b", "rtsp://[fe80::1%25eth0]:554/a/b"},
      {"rtsp://admin:pw@cam/live/", "trackID=1", "rtsp://cam/live/trackID=1"},
      {"rtsp://cam/live/", "rtsp://admin:pw@cam/live/track", "rtsp://cam/live/track"},
  };
  for (const JoinRow& row : rows) EXPECT_EQ(JoinControl(row.base, row.control), row.joined) << row.base << " + " << row.control;
}

// The two header values, empty when the answer has none, the request's URL, and the base expected
// from them.
struct BaseRow {
  const char* contentBase;
  const char* contentLocation;
  const char* request;
  const char* base;
};

// The first value that is not empty wins. A relative one is resolved against the request like a
// control: "ch1/" on ".../req" gives ".../req/ch1/", while "/live/ch1/" replaces the whole path.
// The request's own user and password do not get into the base.
TEST(RtspUrls, BaseFromContentBaseThenContentLocationThenRequest) {
  const BaseRow rows[] = {
      {"rtsp://cam/base/", "rtsp://cam/location/", "rtsp://cam/req", "rtsp://cam/base/"},
      {"", "rtsp://cam/location/", "rtsp://cam/req", "rtsp://cam/location/"},
      {"", "", "rtsp://cam:554/req", "rtsp://cam:554/req"},
      {"/live/ch1/", "", "rtsp://cam:554/req", "rtsp://cam:554/live/ch1/"},  // relative Content-Base
      {"ch1/", "", "rtsp://cam:554/req", "rtsp://cam:554/req/ch1/"},
      {"", "", "rtsp://user:pw@cam/req", "rtsp://cam/req"},
  };
  for (const BaseRow& row : rows)
    EXPECT_EQ(ChooseBase(row.contentBase, row.contentLocation, row.request), row.base) << row.contentBase;
}

// The host loses blanks and brackets, and "%25" before an IPv6 zone becomes a plain "%"; the URL
// puts the brackets and the "%25" back. Both spellings of an address must therefore end in the
// same host and URL.
TEST(RtspUrls, HostsOfSettingsAndInUrls) {
  const struct {
    const char* setting;
    const char* host;
    const char* url;
  } rows[] = {
      {"192.0.2.7", "192.0.2.7", "rtsp://192.0.2.7:554/live"},
      {" cam.example ", "cam.example", "rtsp://cam.example:554/live"},
      {"[2001:db8::1]", "2001:db8::1", "rtsp://[2001:db8::1]:554/live"},
      {"2001:db8::1", "2001:db8::1", "rtsp://[2001:db8::1]:554/live"},
      {"[fe80::1%25eth0]", "fe80::1%eth0", "rtsp://[fe80::1%25eth0]:554/live"},
      {"fe80::1%eth0", "fe80::1%eth0", "rtsp://[fe80::1%25eth0]:554/live"},
  };
  for (const auto& row : rows) {
    // The URL is built from the host just derived, not from the setting, so a row checks both
    // steps in turn.
    const std::string host = lumora_rtsp::HostOfSetting(row.setting);
    EXPECT_EQ(host, row.host);
    EXPECT_EQ(lumora_rtsp::RequestUrl(host, 554, "live"), row.url);
  }
}

}  // namespace
