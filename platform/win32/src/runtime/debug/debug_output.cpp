// The process-wide debugger-output sink.
#include <debugapi.h>
#include <wchar_util.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace lumora::platform {
namespace {

// Sends debug text two ways: split into lines to the attached captures, and as it came to an
// optional stream. lock_ guards the stream and the capture list, so text from different threads is
// not mixed within one Write.
class DebugSink {
 public:
  // The environment is read once, when the sink is first used; later changes go through Configure.
  DebugSink() { Configure(std::getenv("LUMORA_DEBUG_OUTPUT")); }

  // Null or empty turns the stream off, "stderr" selects standard error, and other text is a file
  // name to append to. If the file can't be opened, stream_ stays null and only captures receive
  // output.
  void Configure(const char* setting) {
    std::lock_guard<std::mutex> guard(lock_);
    CloseFile();
    const std::string target = setting != nullptr ? setting : "";
    if (target == "stderr") {
      stream_ = stderr;
    } else if (!target.empty()) {
      stream_ = std::fopen(target.c_str(), "ae");
      // Only a stream opened here may be closed by CloseFile; stderr belongs to the process.
      owns_stream_ = stream_ != nullptr;
    }
  }

  void Write(const std::string& text) {
    if (text.empty()) return;
    std::lock_guard<std::mutex> guard(lock_);
    for (const std::string& line : SplitLines(text)) {
      // Record takes the capture's own lock while the sink's is held. The capture's methods never
      // take the sink's lock while holding their own, which keeps this order free of deadlock.
      for (DebugOutputCapture* capture : captures_) capture->Record(line);
    }
    if (stream_ != nullptr) {
      std::fputs(text.c_str(), stream_);
      // Text without a final newline gets one, so the next Write starts on a new line.
      if (text.back() != '\n') std::fputc('\n', stream_);
      // Flushed on each call, so the text has left the stdio buffer if the program then crashes.
      std::fflush(stream_);
    }
  }

  void Attach(DebugOutputCapture* capture) {
    std::lock_guard<std::mutex> guard(lock_);
    captures_.push_back(capture);
  }

  // Waits for a Write in progress, so once this returns the sink no longer uses the capture.
  void Detach(DebugOutputCapture* capture) {
    std::lock_guard<std::mutex> guard(lock_);
    captures_.erase(std::remove(captures_.begin(), captures_.end(), capture), captures_.end());
  }

 private:
  // A final newline does not add an empty line, but an empty line in the middle is kept:
  // "a\n\nb\n" gives "a", "" and "b".
  static std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find('\n', start);
      if (end == std::string::npos) {
        lines.push_back(text.substr(start));
        break;
      }
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }

  void CloseFile() {
    if (owns_stream_) std::fclose(stream_);
    stream_ = nullptr;
    owns_stream_ = false;
  }

  std::mutex lock_;
  FILE* stream_ = nullptr;
  bool owns_stream_ = false;
  // Not owned; each pointer must stay valid until Detach.
  std::vector<DebugOutputCapture*> captures_;
};

// Never destroyed, so that output from static destructors still has somewhere to go.
DebugSink& Sink() {
  static DebugSink* sink = new DebugSink;
  return *sink;
}

}  // namespace

DebugOutputCapture::DebugOutputCapture() { Sink().Attach(this); }

// Runs before the members are destroyed, so no Record can reach a dead lock_ or lines_.
DebugOutputCapture::~DebugOutputCapture() { Sink().Detach(this); }

// Returns a copy, which later output does not change.
std::vector<std::string> DebugOutputCapture::Lines() const {
  std::lock_guard<std::mutex> guard(lock_);
  return lines_;
}

// Looks within single lines. The sink strips newlines, so a text containing one is not found in
// what it recorded.
bool DebugOutputCapture::Contains(const std::string& text) const {
  std::lock_guard<std::mutex> guard(lock_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

void DebugOutputCapture::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  lines_.clear();
}

void DebugOutputCapture::Record(const std::string& line) {
  std::lock_guard<std::mutex> guard(lock_);
  lines_.push_back(line);
}

void SetDebugOutputTarget(const char* setting) { Sink().Configure(setting); }

}  // namespace lumora::platform

extern "C" void WINAPI OutputDebugStringA(LPCSTR lpOutputString) {
  if (lpOutputString != nullptr) lumora::platform::Sink().Write(lpOutputString);
}

extern "C" void WINAPI OutputDebugStringW(LPCWSTR lpOutputString) {
  if (lpOutputString != nullptr) lumora::platform::Sink().Write(lumora::wtext::ToUtf8(lpOutputString));
}

extern "C" BOOL WINAPI IsDebuggerPresent(void) { return FALSE; }

// Leaves a line in the output and returns; execution does not stop.
extern "C" void WINAPI DebugBreak(void) { lumora::platform::Sink().Write("DebugBreak"); }
