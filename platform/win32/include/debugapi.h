// Debugger output. OutputDebugStringA writes to one process-wide sink: silent by default,
// standard error or a file by the setting $LUMORA_DEBUG_OUTPUT ("stderr" or a path), and
// recorded by every live DebugOutputCapture.
#pragma once

#include <windef.h>

#include <mutex>
#include <string>
#include <vector>

extern "C" {
void WINAPI OutputDebugStringA(LPCSTR lpOutputString);
void WINAPI OutputDebugStringW(LPCWSTR lpOutputString);
// No debugger is ever attached: FALSE.
BOOL WINAPI IsDebuggerPresent(void);
// Breaks into nothing: writes the line "DebugBreak" to the debugger output and returns.
void WINAPI DebugBreak(void);
}

#define OutputDebugString OutputDebugStringA

namespace lumora::platform {

// While alive, records every line written to the debugger output by any thread. A call's text
// is split at '\n'; the final piece ends a line too, so "abc" and "abc\n" both record "abc".
class DebugOutputCapture {
 public:
  DebugOutputCapture();
  ~DebugOutputCapture();
  DebugOutputCapture(const DebugOutputCapture&) = delete;
  DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

  std::vector<std::string> Lines() const;
  // True when some recorded line contains `text`.
  bool Contains(const std::string& text) const;
  void Clear();

  // Called by the sink with its lock held.
  void Record(const std::string& line);

 private:
  mutable std::mutex lock_;
  std::vector<std::string> lines_;
};

// Changes the sink as $LUMORA_DEBUG_OUTPUT would: "" or nullptr silent, "stderr", or a path
// (opened for appending).
void SetDebugOutputTarget(const char* setting);

}  // namespace lumora::platform
