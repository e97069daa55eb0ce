// The QMX HTTP receiver's play commands, the play time, the queue and the keep-alive switch.
// The play-state machine (CQmxPlayControl) does the work; these read the host's arguments.
#include "qmx/http_receiver/qmx_http_receiver.h"
#include "qmx/http_receiver/qmx_keep_alive.h"
#include "qmx/http_receiver/qmx_play_time.h"
#include "qmx/http_receiver/qmx_receiver_shared.h"

STDMETHODIMP CQmxHttpReceiver::StartLive() { return m_control->StartLive(); }

STDMETHODIMP CQmxHttpReceiver::StopLive() { return m_control->StopLive(); }

STDMETHODIMP CQmxHttpReceiver::Play(char* time) {
  QmxPlayTime parsed;
  const BOOL given = time != nullptr && *time != '\0' && ParseQmxPlayTime(time, &parsed.seconds, &parsed.fraction) == 0;
  return m_control->Play(given, parsed);
}

STDMETHODIMP CQmxHttpReceiver::StopPlay() { return m_control->StopPlay(); }

HRESULT CQmxHttpReceiver::PausePlay() { return m_control->Pause(); }

STDMETHODIMP CQmxHttpReceiver::StepForward() { return m_control->Step(TRUE); }

STDMETHODIMP CQmxHttpReceiver::StepBackward() { return m_control->Step(FALSE); }

STDMETHODIMP CQmxHttpReceiver::StepForwardByTime() { return m_control->StepByTime(TRUE); }

STDMETHODIMP CQmxHttpReceiver::StepBackwardByTime() { return m_control->StepByTime(FALSE); }

STDMETHODIMP CQmxHttpReceiver::Resume() { return m_control->Resume(); }

STDMETHODIMP CQmxHttpReceiver::Logout() { return m_control->Logout(); }

STDMETHODIMP CQmxHttpReceiver::FlushQueue() {
  if (m_shared->words.playState == kQmxStateLive) return S_FALSE;
  m_shared->FlushFrames();
  return S_OK;
}

STDMETHODIMP CQmxHttpReceiver::DiscardQueue() { return FlushQueue(); }

STDMETHODIMP CQmxHttpReceiver::put_PlayTime(char* time) {
  QmxPlayTime parsed;
  if (ParseQmxPlayTime(time, &parsed.seconds, &parsed.fraction) != 0) return E_FAIL;
  m_control->SetPlayTime(parsed);
  // Later steps count from this time.
  CAutoLock guard(&m_shared->infoLock);
  m_shared->delivered.SetFirstPictureTime(parsed.seconds);
  return S_OK;
}

STDMETHODIMP CQmxHttpReceiver::put_KeepAlive(BOOL on) {
  if (m_shared->Url(kQmxKeepAliveUrl).IsEmpty()) return S_OK;
  if (on) {
    StartQmxKeepAlive(m_shared);
  } else {
    StopQmxKeepAlive(*m_shared, FALSE);
  }
  return S_OK;
}

STDMETHODIMP CQmxHttpReceiver::get_KeepAlive(BOOL* on) {
  if (on != nullptr) *on = m_shared->keepAliveRunning != 0;
  return S_OK;
}

STDMETHODIMP CQmxHttpReceiver::get_ThreadCommand(LONG* command) {
  if (command != nullptr) *command = m_shared->words.threadCommand;
  return S_OK;
}
