// The simulated camera's stream is a standard multipart JPEG stream: ffmpeg's own mpjpeg
// demuxer reads and decodes it, with the Basic credentials the camera checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "devicesim/device_simulator.h"

namespace {

std::string RunCommand(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  *status = pclose(pipe);
  return output;
}

devicesim::DeviceConfig Camera() {
  devicesim::DeviceConfig config;
  config.kind = devicesim::DeviceKind::kCamera;
  config.fps = 50;
  config.width = 320;
  config.height = 240;
  config.distinctPictures = 4;
  return config;
}

}  // namespace

TEST(DeviceSimulator, FfmpegDecodesTheCameraStream) {
  devicesim::DeviceSimulator camera(Camera());
  ASSERT_TRUE(camera.Start());
  const std::string url = "http://admin:80706@127.0.0.1:" + std::to_string(camera.Port()) +
                          devicesim::DevicePaths::kLiveStream + "?CAM=1";
  int status = -1;
  const std::string output =
      RunCommand("ffmpeg -nostdin -loglevel error -f mpjpeg -i '" + url + "' -frames:v 10 -f framemd5 -", &status);
  EXPECT_EQ(status, 0) << output;
  // One framemd5 line per decoded 320x240 frame (115,200 bytes of YUV 4:2:0).
  size_t frames = 0;
  for (size_t at = output.find(" 115200, "); at != std::string::npos; at = output.find(" 115200, ", at + 1)) ++frames;
  EXPECT_EQ(frames, 10u) << output;
}

TEST(DeviceSimulator, CameraRefusesAStreamWithoutCredentials) {
  devicesim::DeviceSimulator camera(Camera());
  ASSERT_TRUE(camera.Start());
  int status = -1;
  const std::string code = RunCommand("curl -s -o /dev/null -w '%{http_code}' '" + camera.Url(devicesim::DevicePaths::kLiveStream) + "'",
                               &status);
  EXPECT_EQ(code, "401");
}
