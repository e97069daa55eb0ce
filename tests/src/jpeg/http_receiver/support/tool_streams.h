// Multipart JPEG streams made by tools no one here wrote: ffmpeg's mpjpeg muxer and
// GStreamer's multipartmux, over the same JPEG pictures (made by ffmpeg), kept in a scratch
// folder for the test run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jpeg_live_test {

struct ToolStream {
  bool made = false;
  std::string why;                            // what failed when not made
  std::vector<uint8_t> stream;                // the multipart body
  std::vector<std::vector<uint8_t>> pictures; // the pictures that went in, in order
};

enum class StreamTool { kFfmpeg, kGstreamer };

// 20 pictures of 320x240 (2 s of ffmpeg's testsrc at 10 per second), muxed with boundary
// "myboundary". Made once per process and tool.
const ToolStream& ToolMadeStream(StreamTool tool);

// A 320x240 picture of ffmpeg's test pattern compressed by cjpeg with `options` (restart
// intervals, progressive scans, sampling, ...); empty when the tools failed.
std::vector<uint8_t> ToolMadePicture(const std::string& options);

std::string ScratchFolder();
std::vector<uint8_t> ReadFileBytes(const std::string& path);

}  // namespace jpeg_live_test
