// The receive channel's log lines: one per queued packet in log mode 2, and one per failure
// (header error, socket error, failed wait, no memory) in any mode other than 0, while the log
// file is open. The header fields are read from the receive buffer as it stands.
#pragma once

#include <windows.h>

#include <mutex>

struct RtpChannel;

enum class RtpLogResult { kSuccess = 0, kHeaderError = 1, kSocketError = 2, kWaitFailed = 3, kNoMemory = 4 };

// `buffer` holds at least 12 bytes; `length` is the datagram's length; `queued` the queue's
// entry count.
void WriteRtpLogLine(RtpChannel& channel, std::mutex& logLock, RtpLogResult result, const BYTE* buffer,
                     DWORD length, LONG queued);
