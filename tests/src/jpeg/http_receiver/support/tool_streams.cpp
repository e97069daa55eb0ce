/*
 * Runs ffmpeg, GStreamer and cjpeg through the shell and reads what they produce back into memory.
 * ToolMadeStream calls Make at most once for each tool and keeps the result, a failed one too.
 * Make writes below ScratchFolder, one folder per process that is removed at exit.
 */
#include "tool_streams.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace jpeg_live_test {

namespace {

// The tool's output is thrown away and only exit status 0 counts as success, so a program that is
// not installed simply gives false.
bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

ToolStream Make(StreamTool tool) {
  ToolStream out;
  const std::string dir = ScratchFolder() + (tool == StreamTool::kFfmpeg ? "/ffmpeg" : "/gstreamer");
  std::filesystem::create_directories(dir);
  // ffmpeg numbers image files from 1, so 2 s at 10 per second gives f_001.jpg to f_020.jpg; the
  // GStreamer indexes and the reading loop below depend on that range.
  const std::string frames = dir + "/f_%03d.jpg";
  if (!Run("ffmpeg -nostdin -y -f lavfi -i testsrc=size=320x240:rate=10 -t 2 -c:v mjpeg -f image2 '" + frames + "'")) {
    out.why = "ffmpeg could not make the pictures";
    return out;
  }
  const std::string stream = dir + "/stream.mjpg";
  const bool muxed =
      tool == StreamTool::kFfmpeg
          ? Run("ffmpeg -nostdin -y -framerate 10 -i '" + frames + "' -c copy -f mpjpeg -boundary_tag myboundary '" +
                stream + "'")
          : Run("gst-launch-1.0 -q multifilesrc location='" + frames +
                "' index=1 stop-index=20 caps=image/jpeg,framerate=10/1 ! multipartmux boundary=myboundary ! "
                "filesink location='" + stream + "'");
  if (!muxed) {
    out.why = tool == StreamTool::kFfmpeg ? "ffmpeg's mpjpeg muxer failed" : "gst-launch-1.0 multipartmux failed";
    return out;
  }
  for (int i = 1; i <= 20; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/f_%03d.jpg", i);
    out.pictures.push_back(ReadFileBytes(dir + name));
  }
  out.stream = ReadFileBytes(stream);
  // A file that cannot be opened reads as empty, so this catches both a missing stream and a
  // missing twentieth picture.
  out.made = !out.stream.empty() && !out.pictures.back().empty();
  if (!out.made) out.why = "the tool wrote no stream";
  return out;
}

}  // namespace

std::vector<uint8_t> ToolMadePicture(const std::string& options) {
  const std::string command =
      "ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=320x240 -frames:v 1 -f image2pipe -c:v ppm - | cjpeg " + options;
  std::vector<uint8_t> bytes;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return bytes;
  uint8_t buffer[16384];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  // The status is that of cjpeg, the last command in the pipe; on failure the bytes read so far
  // are dropped rather than returned as a cut-off picture.
  if (pclose(pipe) != 0) bytes.clear();
  return bytes;
}

std::string ScratchFolder() {
  static const std::string folder = [] {
    std::string path = (std::filesystem::temp_directory_path() / ("lumora-jpeg-live-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(path);
    std::atexit([] {
      // The error_code form keeps a failed removal from throwing inside an exit handler, which
      // would terminate the process.
      std::error_code ignored;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("lumora-jpeg-live-" + std::to_string(getpid())),
                                  ignored);
    });
    return path;
  }();
  return folder;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const ToolStream& ToolMadeStream(StreamTool tool) {
  static std::mutex lock;
  static ToolStream streams[2];
  static bool tried[2] = {false, false};
  // The lock is held while the tools run, so a second caller waits for the finished stream. The
  // returned reference stays good because an entry is not written again once tried.
  std::lock_guard<std::mutex> guard(lock);
  const int index = tool == StreamTool::kFfmpeg ? 0 : 1;
  if (!tried[index]) {
    streams[index] = Make(tool);
    tried[index] = true;
  }
  return streams[index];
}

}  // namespace jpeg_live_test
