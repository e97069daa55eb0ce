// The scripted camera itself against RTSP clients nobody here wrote (ffmpeg and GStreamer's
// rtspsrc): with its default switches and a Digest account (with qop for ffmpeg; GStreamer's
// RTSP library answers in the RFC 2069 form only) they play both streams from it
// over UDP and TCP and break none of the rules it checks, so a row of the quirk table that
// fails points at the library, not at the camera.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scripted_camera.h"

namespace {

using rtsp_camera::CameraAuth;
using rtsp_camera::CameraQuirks;
using rtsp_camera::ScriptedCamera;
using rtsp_camera::SeenRequest;

struct ToolCase {
  const char* name;
  const char* command;  // {url}: the camera's URL; {account-url}: with the account in it
  bool tcp;
  CameraAuth auth;
};

std::ostream& operator<<(std::ostream& out, const ToolCase& row) { return out << row.name; }

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

class CameraAgainstToolsTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(CameraAgainstToolsTest, PlaysBothStreamsWithinTheRules) {
  const ToolCase& row = GetParam();
  CameraQuirks quirks;
  quirks.auth = row.auth;
  ScriptedCamera camera(quirks, "admin", "secret");
  ASSERT_TRUE(camera.Ready());
  const std::string url = "rtsp://" + camera.Authority() + quirks.path;
  const std::string withAccount = "rtsp://admin:secret@" + camera.Authority() + quirks.path;
  std::string command = Replace(Replace(row.command, "{url}", url), "{account-url}", withAccount);
  command = "timeout 30 " + command + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;

  bool played = false;
  for (const SeenRequest& request : camera.Record().Requests())
    played = played || (request.method == "PLAY" && request.status == 200);
  EXPECT_TRUE(played);
  size_t video = 0;
  size_t audio = 0;
  for (const auto& packet : camera.Record().Sent()) {
    (packet.stream == 0 ? video : audio) += 1;
    EXPECT_EQ(packet.interleaved, row.tcp);
  }
  EXPECT_GT(video, 20u);
  EXPECT_GT(audio, 20u);
  std::string violations;
  for (const std::string& violation : camera.Record().Violations()) violations += violation + "\n";
  EXPECT_TRUE(violations.empty()) << violations;
}

INSTANTIATE_TEST_SUITE_P(
    Tools, CameraAgainstToolsTest,
    ::testing::Values(
        ToolCase{"FfmpegOverUdp",
                 "ffmpeg -nostdin -v error -rtsp_transport udp -i {account-url} -t 2 -map 0 -c copy -f null -", false,
                 CameraAuth::kDigestQop},
        ToolCase{"FfmpegOverTcp",
                 "ffmpeg -nostdin -v error -rtsp_transport tcp -i {account-url} -t 2 -map 0 -c copy -f null -", true,
                 CameraAuth::kDigestQop},
        ToolCase{"GstreamerOverUdp",
                 "gst-launch-1.0 -q rtspsrc location={url} user-id=admin user-pw=secret protocols=udp latency=0 name=s "
                 "s. ! fakesink num-buffers=60 s. ! fakesink num-buffers=60",
                 false, CameraAuth::kDigest},
        ToolCase{"GstreamerOverTcp",
                 "gst-launch-1.0 -q rtspsrc location={url} user-id=admin user-pw=secret protocols=tcp latency=0 name=s "
                 "s. ! fakesink num-buffers=60 s. ! fakesink num-buffers=60",
                 true, CameraAuth::kDigest}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

}  // namespace
