// Doubles for what the session engine is handed: a clock that moves only when told, a random
// source that gives the draws a test lists, a sink that keeps the notices, and a report source.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "rtp/session/rtcp_notice.h"
#include "rtp/session/rtp_clock.h"

namespace rtp_session_test {

class FakeClock final : public IRtpClock {
 public:
  DWORD TickMs() override { return tick; }
  ULONGLONG UnixTimeMs() override { return unixMs; }
  void Advance(DWORD ms) {
    tick += ms;
    unixMs += ms;
  }

  DWORD tick = 100000;
  ULONGLONG unixMs = 1700000000000ULL;  // 2023-11-14 22:13:20 UTC, a whole second
};

// Hands out `draws` in order, then `fallback` for ever.
class ScriptedRandom final : public IRtcpRandom {
 public:
  explicit ScriptedRandom(UINT fallbackValue = 16384) : fallback(fallbackValue) {}
  UINT Draw15() override {
    if (draws.empty()) return fallback;
    const UINT value = draws.front();
    draws.pop_front();
    return value;
  }

  std::deque<UINT> draws;
  UINT fallback;
};

struct Notice {
  LONG code;
  LONG_PTR param1;
  LONG_PTR param2;
  std::string text;  // the BYE reason, copied during the call
};

class NoticeRecorder final : public IRtcpNoticeSink {
 public:
  void RtcpNotice(LONG code, LONG_PTR param1, LONG_PTR param2) override {
    Notice notice{code, param1, param2, {}};
    if (code == kRtcpNoticeBye && param2 != 0) notice.text = reinterpret_cast<const char*>(param2);
    notices.push_back(notice);
  }
  int Count(LONG code) const {
    int n = 0;
    for (const Notice& notice : notices) n += notice.code == code;
    return n;
  }

  std::vector<Notice> notices;
};

class ReportSource final : public IRtcpReportSource {
 public:
  BOOL GetSenderInfo(RtcpSenderInfo* out) override {
    if (haveInfo) *out = info;
    return haveInfo;
  }
  BOOL WantsReportBlocks() override { return wantBlocks; }

  BOOL haveInfo = FALSE;
  RtcpSenderInfo info{};
  BOOL wantBlocks = TRUE;
};

}  // namespace rtp_session_test
