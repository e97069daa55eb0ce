// Sending one device command request and reading its answer, through the WinINet client or
// the secure transport, with the owner's retries. The answers are read into a buffer of
// kCommandAnswerBytes plus a terminator.
#pragma once

#include <streams.h>

#include <functional>
#include <memory>

#include "common/http_client.h"
#include "common/session_url.h"

constexpr DWORD kCommandAnswerBytes = 65535;

// An answer buffer of the command requests, cleared, with room for the terminator.
struct CommandAnswer {
  CommandAnswer() : text(new char[kCommandAnswerBytes + 1]()) {}
  std::unique_ptr<char[]> text;
  DWORD size = kCommandAnswerBytes;
};

// One attempt of the decorated `url`. On entry *size is the buffer's size; on success it is
// the number of bytes received (unchanged for 204). The client's last error tells why a
// request failed.
BOOL SendCommandRequestOnce(const SessionRequestSettings& settings, CHttpClientBase* client, const CString& url,
                            DWORD* size, LPSTR answer);

// The attempts of one operation: retry count + 1 (a negative count makes one), the retry
// interval between failed attempts and no pause after the last. Each attempt starts with a
// cleared answer of kCommandAnswerBytes. `requestLock` is held for each attempt.
BOOL SendCommandRequest(const SessionRequestSettings& settings, CHttpClientBase* client, CCritSec* requestLock,
                        const CString& url, DWORD* size, LPSTR answer);

// The retry rule alone: `attempt` up to retry count + 1 times (once for a negative count)
// until it succeeds, `pause`(retry interval x 1000 ms) between failed attempts. TRUE when an
// attempt succeeded.
BOOL RunAttempts(LONG retryCount, LONG retryIntervalSeconds, const std::function<BOOL()>& attempt,
                 const std::function<void(DWORD)>& pause);

// The settings of a quick request, the one a stop sends after the pictures have stopped on
// this side: one attempt with a 1 s time-out. The owner's settings stay as they are, so a
// thread reading them meanwhile, or a host changing them, sees nothing of it.
SessionRequestSettings QuickRequestSettings(SessionRequestSettings settings);
