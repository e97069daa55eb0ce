#include "common/frame_time.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Reads `count` characters at `pos` as a decimal number the way strtol does: leading blanks and
// a sign allowed, reading stops at the first non-digit, no digits gives 0.
long ReadField(LPCSTR text, int pos, int count) {
  char field[8] = {};
  std::memcpy(field, text + pos, count);
  return std::strtol(field, nullptr, 10);
}

}  // namespace

void CFrameTime::Normalise(LONGLONG total) {
  m_seconds = total / 1000;  // truncates toward zero, so both parts share the total's sign
  m_milliseconds = static_cast<SHORT>(total - m_seconds * 1000);
}

void CFrameTime::Set(LONGLONG seconds, LONG milliseconds) { Normalise(seconds * 1000 + milliseconds); }

void CFrameTime::SetMilliseconds(LONG milliseconds) { Normalise(m_seconds * 1000 + milliseconds); }

void CFrameTime::AddMilliseconds(LONG milliseconds) {
  Normalise(m_seconds * 1000 + m_milliseconds + milliseconds);
}

BOOL CFrameTime::Parse(LPCSTR text) {
  if (!text || std::strlen(text) != 23) return FALSE;
  struct tm fields = {};
  fields.tm_year = static_cast<int>(ReadField(text, 0, 4)) - 1900;
  fields.tm_mon = static_cast<int>(ReadField(text, 5, 2)) - 1;
  fields.tm_mday = static_cast<int>(ReadField(text, 8, 2));
  fields.tm_hour = static_cast<int>(ReadField(text, 11, 2));
  fields.tm_min = static_cast<int>(ReadField(text, 14, 2));
  fields.tm_sec = static_cast<int>(ReadField(text, 17, 2));
  fields.tm_isdst = 0;
  // The text is UTC whatever the machine's zone: convert the fields as UTC directly (the same
  // normalisation of out-of-range fields as the local conversion, without its zone offset).
  __time64_t seconds = _mkgmtime64(&fields);
  if (seconds == -1) return FALSE;
  m_seconds = seconds;
  SetMilliseconds(ReadField(text, 20, 3));
  return TRUE;
}

CString CFrameTime::Format() const {
  struct tm utc = {};
  __time64_t seconds = m_seconds;
  if (_gmtime64_s(&utc, &seconds) != 0) return CString();
  CString text;
  text.Format("%04d/%02d/%02d %02d:%02d:%02d:%03d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
              utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(m_milliseconds));
  return text;
}

BOOL CFrameTime::operator<(const CFrameTime& other) const {
  if (m_seconds != other.m_seconds) return m_seconds < other.m_seconds;
  return m_milliseconds < other.m_milliseconds;
}

BOOL CFrameTime::operator>(const CFrameTime& other) const { return other < *this; }
BOOL CFrameTime::operator<=(const CFrameTime& other) const { return !(other < *this); }
BOOL CFrameTime::operator>=(const CFrameTime& other) const { return !(*this < other); }
