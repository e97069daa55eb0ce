// A handler's packet log: the log settings of its log interface (mode, file name) and the
// lines its worker and Receive write. Lines carry a counter (0..65534), the time text and,
// for a packet, its payload length, marker bit, payload type, sequence number, RTP time
// stamp and SSRC. Host threads, Receive and the worker all write: the log has its own lock.
#pragma once

#include <windows.h>

#include <streams.h>

#include <atomic>

#include "common/log_file.h"

enum RphLogMode : LONG {
  kRphLogOff = 0,
  kRphLogErrors = 1,
  kRphLogAll = 2,
};

class CRphPacketLog {
 public:
  static constexpr size_t kNameBytes = 256;

  // `tag` names the handler in the header line ("H264RTPRPH" gives "#[H264RTPRPH][time]###").
  explicit CRphPacketLog(LPCSTR tag) : tag_(tag) {}

  HRESULT PutMode(LONG mode);
  HRESULT GetMode(LONG* mode);
  HRESULT PutFile(const char* name);
  HRESULT GetFile(char* name);

  // True when a line of that mode is written now (a file open and the mode at least `mode`).
  bool Wants(LONG mode) const {
    const LONG current = mode_.load(std::memory_order_relaxed);
    return current != kRphLogOff && current >= mode;
  }

  // "n, time, text" for a line without a packet.
  void WriteText(LONG mode, LPCSTR text);
  // "n, time, length-12, marker, pt, seq, ts, ssrc, text" for a packet of 12 or more bytes.
  void WritePacket(LONG mode, const BYTE* packet, LONG length, LPCSTR text);
  // A line of its own layout (the overflow line), flushed at once.
  void WriteLine(LONG mode, LPCSTR format, ...) __attribute__((format(printf, 3, 4)));

 private:
  void WritePrefixed(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));

  LPCSTR tag_;
  CCritSec lock_;
  CLogFile file_;
  std::atomic<LONG> mode_{kRphLogOff};
  char name_[kNameBytes] = {};
  int counter_ = 0;
};
