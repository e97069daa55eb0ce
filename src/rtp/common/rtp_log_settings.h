// The log settings that the RTP family's filters keep behind their log interfaces: the mode
// (0 off, any other value on, which needs an open file) and the file, opened for appending
// with the header line that names the filter. Locked by a lock of its own, which the writers
// of log lines hold while they write.
#pragma once

#include <streams.h>

#include "common/log_file.h"

class CRtpLogSettings {
 public:
  static constexpr size_t kNameBytes = 256;

  explicit CRtpLogSettings(const char* tag) : m_tag(tag) {}

  // 0 always; another mode only while a file is open.
  HRESULT PutMode(LONG mode);
  HRESULT GetMode(LONG* mode);
  // E_FAIL for a missing or empty name, one too long to keep whole (rather than cut into
  // another file's name), while the mode is not 0, or when the file cannot be opened.
  HRESULT PutFile(const char* path);
  HRESULT GetFile(char* path);

  // The lock that guards the mode and the file, for writers of lines.
  CCritSec& Lock() { return m_lock; }
  // With Lock() held.
  LONG Mode() const { return m_mode; }
  CLogFile& File() { return m_file; }

 private:
  const char* m_tag;
  CCritSec m_lock;
  LONG m_mode = 0;
  char m_name[kNameBytes] = {};
  CLogFile m_file;
};
