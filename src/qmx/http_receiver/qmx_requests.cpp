#include "qmx/http_receiver/qmx_requests.h"

#include <cstring>

DWORD QmxTimeFraction(DWORD fraction) {
  if (fraction >= 1000) return 99;
  if (fraction >= 100) return fraction / 10;
  return fraction;
}

BOOL BuildQmxRequestUrl(const CString& url, const SessionRequestSettings& settings, DWORD parts, CString* out) {
  SessionRequestSettings decorated = settings;
  decorated.loginIdMode = 0;  // "UID="
  decorated.requestHundredths = QmxTimeFraction(settings.requestHundredths);
  return BuildSessionUrl(url, decorated, (parts & (kQmxUidPart | kQmxLoginPart | kQmxTimePart)) | kStampPart, out);
}

BOOL CQmxRequestSender::SendOnce(const CString& url, const SessionRequestSettings& settings, DWORD parts,
                                 CommandAnswer* answer) {
  std::memset(answer->text.get(), 0, kCommandAnswerBytes + 1);
  answer->size = kCommandAnswerBytes;
  CString request;
  if (!BuildQmxRequestUrl(url, settings, parts, &request)) return FALSE;
  BOOL answered = FALSE;
  BOOL readFailed = FALSE;
  {
    CAutoLock guard(&m_requestLock);
    answered = SendCommandRequestOnce(settings, &m_client, request, &answer->size, answer->text.get());
    readFailed = !answered && m_client.m_lastError == kHttpErrorRead;
  }
  if (readFailed) {
    answer->size = 0;
    m_readFailed();
  }
  if (!answered) return FALSE;
  answer->text[answer->size < kCommandAnswerBytes ? answer->size : kCommandAnswerBytes] = '\0';
  return TRUE;
}

BOOL CQmxRequestSender::Send(const CString& url, const SessionRequestSettings& settings, DWORD parts,
                             CommandAnswer* answer) {
  CString request;
  if (!BuildQmxRequestUrl(url, settings, parts, &request)) return FALSE;  // no attempt could carry it
  return RunAttempts(
      settings.retryCount, settings.retryInterval, [&] { return SendOnce(url, settings, parts, answer); },
      [this](DWORD ms) { m_clock.Pause(ms); });
}
