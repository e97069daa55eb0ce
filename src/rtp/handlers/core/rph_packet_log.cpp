/*
 * Writes a handler's log lines to a file, filtered by mode. The host must set the file while the
 * mode is off and only then switch the mode on; each setter refuses the other order. Writers test
 * the mode without the lock, then take it and check that the file is open.
 */
#include "rtp/handlers/core/rph_packet_log.h"

#include <cstdarg>
#include <cstring>

#include "common/byte_order.h"
#include "common/text_copy.h"

HRESULT CRphPacketLog::PutMode(LONG mode) {
  CAutoLock guard(&lock_);
  if (mode != kRphLogOff && !file_.IsOpen()) return E_FAIL;
  mode_.store(mode, std::memory_order_relaxed);
  return S_OK;
}

HRESULT CRphPacketLog::GetMode(LONG* mode) {
  if (mode == nullptr) return E_POINTER;
  *mode = mode_.load(std::memory_order_relaxed);
  return S_OK;
}

HRESULT CRphPacketLog::PutFile(const char* name) {
  CAutoLock guard(&lock_);
  if (mode_.load(std::memory_order_relaxed) != kRphLogOff) return E_FAIL;
  if (name == nullptr || name[0] == '\0' || strnlen(name, kNameBytes) >= kNameBytes) return E_FAIL;
  CopyText(name_, kNameBytes, name);
  // The name is stored before the open, so GetFile returns it even when opening fails.
  return file_.Open(name_, tag_) ? S_OK : E_FAIL;
}

HRESULT CRphPacketLog::GetFile(char* name) {
  if (name == nullptr) return E_POINTER;
  CAutoLock guard(&lock_);
  // The caller's buffer must hold kNameBytes (256) bytes, since no size is passed in.
  CopyText(name, kNameBytes, name_);
  return S_OK;
}

// Call with lock_ held: the counter is a plain int, and its order must match the order of lines in
// the file.
void CRphPacketLog::WritePrefixed(LPCSTR format, ...) {
  char now[40];
  CLogFile::FormatLogTime(now, sizeof now);
  char body[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(body, sizeof body, format, args);
  va_end(args);
  file_.Write("%d, %s, %s", counter_, now, body);
  counter_ = counter_ == 65534 ? 0 : counter_ + 1;
}

void CRphPacketLog::WriteText(LONG mode, LPCSTR text) {
  if (!Wants(mode)) return;
  CAutoLock guard(&lock_);
  if (file_.IsOpen()) WritePrefixed("%s\n", text);
}

void CRphPacketLog::WritePacket(LONG mode, const BYTE* packet, LONG length, LPCSTR text) {
  if (!Wants(mode)) return;
  if (packet == nullptr || length < 12) {
    // Fewer than 12 bytes cannot fill the header fields read below, so only the text is logged.
    WriteText(mode, text);
    return;
  }
  CAutoLock guard(&lock_);
  if (!file_.IsOpen()) return;
  // Byte 1 holds the marker in its top bit and the payload type in the other seven: 0xE0 logs as
  // 1, 96.
  WritePrefixed("%d, %d, %d, %u, %lu, %lu, %s\n", static_cast<int>(length - 12), (packet[1] & 0x80) != 0 ? 1 : 0,
                packet[1] & 0x7F, static_cast<unsigned>(ReadBigEndian16(packet + 2)),
                static_cast<unsigned long>(ReadBigEndian32(packet + 4)),
                static_cast<unsigned long>(ReadBigEndian32(packet + 8)), text);
}

void CRphPacketLog::WriteLine(LONG mode, LPCSTR format, ...) {
  if (!Wants(mode)) return;
  CAutoLock guard(&lock_);
  if (!file_.IsOpen()) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // The finished line goes through "%s" so that a percent sign in it is not taken as a format.
  file_.Write("%s", line);
}
