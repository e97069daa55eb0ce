// The JPEG HTTP receiver's playback and device commands. The camera build's playback entries
// only reset its marks; the recorder's playback, mask, play-mode and one-shot commands are not
// built yet in this module and answer E_NOTIMPL. The alive check runs its own thread.
#include "jpeg/jpeg_http_receiver.h"

#include "jpeg/jpeg_alive_check.h"

STDMETHODIMP CJpegHttpReceiverFilter::PlayRecorded(char*) {
  if (!m_build.IsCamera()) return E_NOTIMPL;
  m_seekMark = 0;
  m_pauseMark = 0;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::StopPlay(LONG) {
  if (!m_build.IsCamera()) return E_NOTIMPL;
  m_rememberedSpeed = 0;
  m_rememberedDirection = 0;
  m_stepMark = 0;
  m_state->startKind = 0;
  m_pauseMark = 0;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::PausePlay() { return m_build.IsCamera() ? S_OK : E_NOTIMPL; }
STDMETHODIMP CJpegHttpReceiverFilter::StepForward() { return m_build.IsCamera() ? S_OK : E_NOTIMPL; }

STDMETHODIMP CJpegHttpReceiverFilter::SeekRecorded(char*) {
  if (!m_build.IsCamera()) return E_NOTIMPL;
  m_seekMark = 1;
  m_seekDone = 0;
  m_pauseMark = 0;
  return S_OK;
}

#define CAMERA_CLEARS_PAUSE(method, arguments)                       \
  STDMETHODIMP CJpegHttpReceiverFilter::method(arguments) {          \
    if (!m_build.IsCamera()) return E_NOTIMPL;                       \
    m_pauseMark = 0;                                                 \
    return S_OK;                                                     \
  }

CAMERA_CLEARS_PAUSE(StepBackward, )
CAMERA_CLEARS_PAUSE(PlayFromPicture, LONG)
CAMERA_CLEARS_PAUSE(PlayFromPictureAlt, LONG)
CAMERA_CLEARS_PAUSE(ResumePlay, )

#undef CAMERA_CLEARS_PAUSE

// Camera commands: the recorder build has nothing behind these entries.
STDMETHODIMP CJpegHttpReceiverFilter::put_CameraId(char*) { return m_build.IsCamera() ? E_NOTIMPL : S_OK; }
STDMETHODIMP CJpegHttpReceiverFilter::put_BlackWhite(LONG) { return m_build.IsCamera() ? E_NOTIMPL : S_OK; }
// Recorder command: the camera build has nothing behind this entry.
STDMETHODIMP CJpegHttpReceiverFilter::put_Mask(char*) { return m_build.IsCamera() ? S_OK : E_NOTIMPL; }

STDMETHODIMP CJpegHttpReceiverFilter::GetPlayMode(LONG*, LONG*) { return E_NOTIMPL; }

STDMETHODIMP CJpegHttpReceiverFilter::SendCommand(char* url) { return url == nullptr ? E_FAIL : E_NOTIMPL; }

// The host toggles the alive check and learns nothing from the start or stop itself: a second
// start or a stop of a stopped check is refused inside and still answers S_OK.
STDMETHODIMP CJpegHttpReceiverFilter::put_AliveCheck(LONG value) {
  if (m_state == nullptr || (value != 0 && value != 1)) return S_OK;
  {
    CAutoLock guard(&m_state->settingsLock);
    if (m_state->settings.aliveCheckUrl.IsEmpty()) return S_OK;
  }
  if (value == 1) {
    StartAliveCheck(*m_state, m_commandClient, &m_requestLock);
  } else {
    StopAliveCheck(*m_state);
  }
  return S_OK;
}
