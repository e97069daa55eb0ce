// The QMX recorder requests: the URL the host gave followed by the filter's parameters, each
// after "?" or "&" (QuerySeparator) in the recorders' order UID, login, TIMEF, then TEMP:
//   UID=<uid>, or UID=-1 without a session            (percent-encoded: EncodeQueryValue)
//   USER=<64 hex>&PASS=<64 hex>&KEY=<key>              (ScrambleCredential under the key)
//   TIMEF=YYMMDDhhmmssff                               (FormatTimeF of the play time; now for 0)
//   TEMP=<seconds since 1970>                          (always, against caches)
// One attempt sends the request on the command client under the request lock and reads the
// reply (at most 65,535 bytes, terminated); the retry rule runs attempts with pauses between
// them outside the lock.
#pragma once

#include <streams.h>

#include <functional>

#include "common/http_client.h"
#include "common/session_request.h"
#include "common/session_url.h"
#include "qmx/http_receiver/qmx_receiver_clock.h"

// The parts a request carries besides TEMP.
enum QmxRequestParts : DWORD {
  kQmxUidPart = kSessionPart,
  kQmxLoginPart = kLoginPart,
  kQmxTimePart = kTimePart,
};

// TIMEF's two digits of a play-time fraction (0 to 999, from the host's text): 99 at 1000 or
// more, a tenth from 100 to 999, else the fraction itself.
DWORD QmxTimeFraction(DWORD fraction);

// The full request URL; FALSE (with a debugger line) when no client could carry it, a path or
// query of more than 255 characters.
BOOL BuildQmxRequestUrl(const CString& url, const SessionRequestSettings& settings, DWORD parts, CString* out);

class CQmxRequestSender {
 public:
  // `readFailed` is called when a reply read fails (the filter raises its notice).
  CQmxRequestSender(CHttpClientBase& client, CCritSec& requestLock, IQmxReceiverClock& clock,
                    std::function<void()> readFailed)
      : m_client(client), m_requestLock(requestLock), m_clock(clock), m_readFailed(std::move(readFailed)) {}

  // One attempt: TRUE when the recorder answered 200 or 204 and the reply was read; the
  // answer is cleared first and terminated, its size the bytes read. FALSE, without sending,
  // for a URL no client carries.
  BOOL SendOnce(const CString& url, const SessionRequestSettings& settings, DWORD parts, CommandAnswer* answer);
  // RetryCount + 1 attempts (one for -1), RetryInterval seconds apart.
  BOOL Send(const CString& url, const SessionRequestSettings& settings, DWORD parts, CommandAnswer* answer);

  CHttpClientBase& Client() { return m_client; }

 private:
  CHttpClientBase& m_client;
  CCritSec& m_requestLock;
  IQmxReceiverClock& m_clock;
  std::function<void()> m_readFailed;
};
