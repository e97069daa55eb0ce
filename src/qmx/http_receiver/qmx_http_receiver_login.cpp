// The QMX HTTP receiver's requests that are mostly replies: login with the recorder's key,
// the information map, the play status and the screen and mask settings.
#include <cstring>

#include "common/text_copy.h"
#include "qmx/http_receiver/qmx_http_receiver.h"
#include "qmx/http_receiver/qmx_receiver_shared.h"
#include "qmx/http_receiver/qmx_replies.h"

namespace {

constexpr size_t kInfoValueBytes = 256;

}  // namespace

BOOL CQmxHttpReceiver::SendRequest(const CString& url, DWORD parts, CommandAnswer* answer) {
  return m_shared->commands.Send(url, m_shared->RequestSettings(m_control->PlayTime()), parts, answer);
}

void CQmxHttpReceiver::TakeLoginReply(const CommandAnswer& answer, BOOL* uidFound) {
  const QmxLoginReply reply = ReadQmxLoginReply(answer.text.get());
  if (reply.hasUid) put_Uid(const_cast<char*>(static_cast<LPCSTR>(reply.uid)));
  if (reply.hasKey) put_Key(const_cast<char*>(static_cast<LPCSTR>(reply.key)));
  *uidFound = reply.hasUid;
}

STDMETHODIMP CQmxHttpReceiver::Login() {
  QmxReceiverSettings settings = m_shared->Snapshot();
  BOOL uidFound = FALSE;
  CommandAnswer answer;
  if (settings.uid.IsEmpty() && !settings.urls[kQmxLoginUrl].IsEmpty()) {
    // Without a session the page is asked for with "UID=-1"; it gives the key, and on some
    // models the session.
    if (!SendRequest(settings.urls[kQmxLoginUrl], kQmxUidPart, &answer)) return E_FAIL;
    TakeLoginReply(answer, &uidFound);
  }
  settings = m_shared->Snapshot();
  if (!uidFound && settings.uid.IsEmpty() && !settings.urls[kQmxAuthUrl].IsEmpty()) {
    // The credentials go out scrambled under the key the page gave.
    if (!SendRequest(settings.urls[kQmxAuthUrl], kQmxLoginPart, &answer)) return E_FAIL;
    TakeLoginReply(answer, &uidFound);
    if (!uidFound) return E_FAIL;
  }
  const CString infoUrl = m_shared->Url(kQmxInfoUrl);
  if (infoUrl.IsEmpty()) return S_OK;
  if (!SendRequest(infoUrl, kQmxUidPart, &answer)) return S_FALSE;  // the map keeps what it had
  CAutoLock guard(&m_shared->settingsLock);
  ReadQmxInformation(answer.text.get(), std::strlen(answer.text.get()), &m_shared->information);
  return S_OK;
}

STDMETHODIMP CQmxHttpReceiver::LoadQmxInfo(char* text, LONG length) {
  if (text == nullptr) return S_OK;
  CAutoLock guard(&m_shared->settingsLock);
  ReadQmxInformation(text, length > 0 ? static_cast<size_t>(length) : 0, &m_shared->information);
  return S_OK;
}

STDMETHODIMP CQmxHttpReceiver::get_QmxInfo(char* name, char* value) {
  if (name == nullptr || value == nullptr) return S_OK;
  CAutoLock guard(&m_shared->settingsLock);
  const std::string* found = m_shared->information.Find(name);
  if (found != nullptr) CopyText(value, kInfoValueBytes, found->c_str());
  return S_OK;
}

STDMETHODIMP CQmxHttpReceiver::GetPlayStatus(LONG* mode, LONG* speed) {
  if (mode == nullptr || speed == nullptr) return E_POINTER;
  const QmxReceiverSettings settings = m_shared->Snapshot();
  if (settings.uid.IsEmpty() || settings.urls[kQmxStatusUrl].IsEmpty()) return S_OK;
  CommandAnswer answer;
  if (!SendRequest(settings.urls[kQmxStatusUrl], kQmxUidPart, &answer)) return E_FAIL;
  const QmxPlayStatusReply reply = ReadQmxPlayStatus(answer.text.get());
  const LONG command = m_shared->words.threadCommand;
  // While a pause or a step is the thread's command, the recorder's own mode does not count.
  const BOOL held = command == kQmxCommandPause || command == kQmxCommandStepForward || command == kQmxCommandStepBackward;
  *mode = held ? 5 : reply.mode;
  if (reply.hasSpeed) *speed = reply.speed;
  return S_OK;
}

STDMETHODIMP CQmxHttpReceiver::SendScreenSetting(char* mask) {
  const QmxReceiverSettings settings = m_shared->Snapshot();
  BOOL narrow = FALSE;
  CommandAnswer answer;
  if (!settings.urls[kQmxModelUrl].IsEmpty()) {
    if (!SendRequest(settings.urls[kQmxModelUrl], kQmxUidPart, &answer)) return S_FALSE;
    narrow = QmxModelTakesNarrowScreen(answer.text.get());
  }
  const CString& screenUrl = settings.urls[kQmxScreenUrl];
  if (!screenUrl.IsEmpty()) {
    const CString url = screenUrl + QuerySeparator(screenUrl) + (narrow ? "SCREEN=90" : "SCREEN=160");
    if (!SendRequest(url, kQmxUidPart | kQmxTimePart, &answer)) return S_FALSE;
  }
  const CString& maskUrl = settings.urls[kQmxMaskUrl];
  if (maskUrl.IsEmpty()) return S_OK;
  const CString url = maskUrl + QuerySeparator(maskUrl) + "MASK=" + EncodeQueryValue(mask);
  return SendRequest(url, kQmxUidPart, &answer) ? S_OK : S_FALSE;
}
