// CLogFile: the one writer behind every filter's optional log file. The file is opened for
// appending in text mode at a host-given path (drive paths map through the platform), starts
// with a header line that names the filter, and each line carries the local time as
// "%.4s %.15s.%3hu" (year, then month, day and time of day, then milliseconds).
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdio>

class CLogFile {
 public:
  CLogFile() = default;
  ~CLogFile() { Close(); }
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;

  // Closes any open file, opens `path` for appending and writes "\n#[<tag>][<time>]###...\n".
  // FALSE (and no file open) when the file cannot be opened.
  BOOL Open(LPCSTR path, LPCSTR tag);
  void Close();
  BOOL IsOpen() const { return m_file != nullptr; }

  // Writes the formatted text as it is (callers add their own time prefix and newline where
  // their line layout asks for it), then flushes.
  void Write(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
  void WriteV(LPCSTR format, va_list args);
  // The same without the flush, for lines written at packet rate.
  void WriteUnflushed(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));

  // The current local time as "%.4s %.15s.%3hu", e.g. "2009 Apr 01 12:34:56.789".
  static void FormatLogTime(char* out, size_t size);

 private:
  FILE* m_file = nullptr;
};
