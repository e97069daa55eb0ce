#include "common/log_file.h"

#include <ctime>

BOOL CLogFile::Open(LPCSTR path, LPCSTR tag) {
  Close();
  if (!path || !*path) return FALSE;
  m_file = fopen_mapped(path, "at");
  if (!m_file) return FALSE;
  char now[40];
  FormatLogTime(now, sizeof now);
  fprintf(m_file, "\n#[%s][%s]###################\n", tag, now);
  fflush(m_file);
  return TRUE;
}

void CLogFile::Close() {
  if (m_file) fclose(m_file);
  m_file = nullptr;
}

void CLogFile::Write(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  WriteV(format, args);
  va_end(args);
}

void CLogFile::WriteUnflushed(LPCSTR format, ...) {
  if (!m_file) return;
  va_list args;
  va_start(args, format);
  vfprintf(m_file, format, args);
  va_end(args);
}

void CLogFile::WriteV(LPCSTR format, va_list args) {
  if (!m_file) return;
  vfprintf(m_file, format, args);
  fflush(m_file);
}

void CLogFile::FormatLogTime(char* out, size_t size) {
  struct __timeb64 now = {};
  _ftime64(&now);
  // The C library's time text is "Www Mmm dd hh:mm:ss yyyy\n": the year sits at 20..23 and the
  // month, day and time of day at 4..18.
  struct tm local = {};
  _localtime64_s(&local, &now.time);
  char text[32] = {};
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
  std::snprintf(out, size, "%.4s %.15s.%3hu", text + 20, text + 4,
                static_cast<unsigned short>(now.millitm));
}
