#include "rtp/receiver/rtp_packet_log.h"

#include <cstdio>

#include "common/byte_order.h"
#include "rtp/receiver/rtp_receiver_data.h"
#include "rtp/session/rtp_header.h"

namespace {

const char* ResultText(RtpLogResult result) {
  switch (result) {
    case RtpLogResult::kSuccess: return "Success\n";
    case RtpLogResult::kHeaderError: return "***RTP Header Error***\n";
    case RtpLogResult::kSocketError: return "***Socket Error***\n";
    case RtpLogResult::kWaitFailed: return "***WSA_WAIT_FAILED***\n";
    case RtpLogResult::kNoMemory: break;
  }
  return "";
}

}  // namespace

void WriteRtpLogLine(RtpChannel& channel, std::mutex& logLock, RtpLogResult result, const BYTE* buffer,
                     DWORD length, LONG queued) {
  const LONG mode = channel.logMode.load(std::memory_order_relaxed);
  if (mode == 0 || (result == RtpLogResult::kSuccess && mode != 2)) return;
  std::lock_guard<std::mutex> guard(logLock);
  if (!channel.log.IsOpen() || channel.logMode == 0) return;
  if (result == RtpLogResult::kSuccess && channel.logMode != 2) return;
  char now[40];
  CLogFile::FormatLogTime(now, sizeof now);
  char line[512];
  std::snprintf(line, sizeof line, "%u, %s, %u, %s, %u, %u, %u, %u, %u, %u, %u, %s", channel.logLine, now,
                static_cast<unsigned>(length - kRtpFixedHeaderBytes), channel.ipv4.c_str(),
                static_cast<unsigned>(channel.secondPort.load()), static_cast<unsigned>(buffer[1] >> 7),
                static_cast<unsigned>(buffer[1] & 0x7F), static_cast<unsigned>(ReadBigEndian16(buffer + 2)),
                static_cast<unsigned>(ReadBigEndian32(buffer + 4)), static_cast<unsigned>(ReadBigEndian32(buffer + 8)),
                static_cast<unsigned>(queued), ResultText(result));
  // Failures are flushed at once; packet lines, written at packet rate, are not.
  if (result == RtpLogResult::kSuccess) {
    channel.log.WriteUnflushed("%s", line);
  } else {
    channel.log.Write("%s", line);
  }
  channel.logLine = (channel.logLine + 1) % 65535;
}
