// CFrameTime: the wall-clock time of a recorded frame, whole seconds since 1970-01-01 UTC plus
// milliseconds, with the recorders' 23-character text form "YYYY/MM/DD hh:mm:ss:mmm".
#pragma once

#include <afx.h>
#include <windows.h>

class CFrameTime {
 public:
  // Leaves the value unset; every user sets it before reading it.
  CFrameTime() = default;
  CFrameTime(LONGLONG seconds, LONG milliseconds) { Set(seconds, milliseconds); }
  explicit CFrameTime(LPCSTR text) { Parse(text); }
  virtual ~CFrameTime() = default;

  CFrameTime(const CFrameTime&) = default;
  CFrameTime& operator=(const CFrameTime&) = default;

  void Set(LONGLONG seconds, LONG milliseconds);
  void SetMilliseconds(LONG milliseconds);
  void AddMilliseconds(LONG milliseconds);

  // TRUE when the text was taken; FALSE leaves the value as it was.
  BOOL Parse(LPCSTR text);
  // Empty when the seconds cannot be broken down into a calendar date.
  CString Format() const;

  BOOL operator<(const CFrameTime& other) const;
  BOOL operator>(const CFrameTime& other) const;
  BOOL operator<=(const CFrameTime& other) const;
  BOOL operator>=(const CFrameTime& other) const;

  LONGLONG Seconds() const { return m_seconds; }
  SHORT Milliseconds() const { return m_milliseconds; }

 private:
  // Splits a total of milliseconds so that both parts carry the sign of the total.
  void Normalise(LONGLONG totalMilliseconds);

  LONGLONG m_seconds = 0;
  SHORT m_milliseconds = 0;
};
