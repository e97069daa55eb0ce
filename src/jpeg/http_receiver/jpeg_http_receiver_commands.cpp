// The JPEG HTTP receiver's command entries: the playback commands of the recorder build (the
// camera build's playback entries only reset its marks), the device settings commands of
// each build, the play-mode query and the alive-check switch.
#include <cstring>

#include "common/decimal_number.h"
#include "common/session_request.h"
#include "jpeg/http_receiver/jpeg_alive_check.h"
#include "jpeg/http_receiver/jpeg_http_receiver.h"
#include "jpeg/http_receiver/jpeg_playback_text.h"

namespace {

constexpr size_t kCameraIdLimit = 16;

// The number after `name` in `answer`; FALSE when the name is not there or its number does
// not fit 32 bits (a malformed answer, taken as no number).
BOOL FindNumberAfter(LPCSTR answer, LPCSTR name, LONG* value) {
  const char* at = std::strstr(answer, name);
  return at != nullptr && ReadDecimalNumber(at + std::strlen(name), value);
}

LPCSTR BlackWhiteText(LONG mode) {
  switch (mode) {
    case 1: return "on";
    case 2: return "auto1";
    case 3: return "auto2";
    case 4: return "auto";
    default: return "off";
  }
}

}  // namespace

STDMETHODIMP CJpegHttpReceiverFilter::PlayRecorded(char* time) {
  if (!m_build.IsCamera()) return RecorderPlayRecorded(time);
  m_seekMark = 0;
  m_pauseMark = 0;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::StopPlay(LONG keep) {
  if (!m_build.IsCamera()) return RecorderStopPlay(keep);
  m_rememberedSpeed = 0;
  m_rememberedDirection = 0;
  m_stepMark = 0;
  m_state->startKind = 0;
  m_pauseMark = 0;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::PausePlay() { return m_build.IsCamera() ? S_OK : RecorderPausePlay(); }
STDMETHODIMP CJpegHttpReceiverFilter::StepForward() { return m_build.IsCamera() ? S_OK : RecorderStep(TRUE); }

STDMETHODIMP CJpegHttpReceiverFilter::StepBackward() {
  if (!m_build.IsCamera()) return RecorderStep(FALSE);
  m_pauseMark = 0;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::SeekRecorded(char* time) {
  if (!m_build.IsCamera()) return RecorderSeekRecorded(time);
  m_seekMark = 1;
  m_seekDone = 0;
  m_pauseMark = 0;
  return S_OK;
}

// The two play-from-picture entries differ only in the request they send.
HRESULT CJpegHttpReceiverFilter::PlayFromPictureWith(CString JpegReceiverSettings::*urlSetting, LONG value) {
  if (m_build.IsCamera()) {
    m_pauseMark = 0;
    return S_OK;
  }
  return RecorderPlayFromPicture(m_state->SettingText(urlSetting), value);
}

STDMETHODIMP CJpegHttpReceiverFilter::PlayFromPicture(LONG value) {
  return PlayFromPictureWith(&JpegReceiverSettings::playFromPictureUrl, value);
}

STDMETHODIMP CJpegHttpReceiverFilter::PlayFromPictureAlt(LONG value) {
  return PlayFromPictureWith(&JpegReceiverSettings::playFromPictureAltUrl, value);
}

// The recorder's privacy mask: the mask text goes to the device as "MASK=".
STDMETHODIMP CJpegHttpReceiverFilter::put_Mask(char* text) {
  if (m_build.IsCamera()) return S_OK;
  const CString maskUrl = m_state->SettingText(&JpegReceiverSettings::maskUrl);
  if (maskUrl.IsEmpty()) return S_OK;
  CString url;
  if (!AppendLimitedParameter(maskUrl, "MASK=" + EncodeQueryValue(text), kSettingUrlLimit, "put_Mask", &url)) {
    return E_FAIL;
  }
  CommandAnswer answer;
  return BuildSessionRequest(url, &answer.size, answer.text.get(), TRUE, FALSE, FALSE) ? S_OK : S_FALSE;
}

// A camera setting: its URL with the setting's parameter, sent with the time flag and the
// owner's retries. Nothing without the URL.
HRESULT CJpegHttpReceiverFilter::SendCameraSetting(CString JpegReceiverSettings::*urlSetting, const CString& parameter,
                                                   LPCSTR what) {
  CString configured;
  {
    CAutoLock guard(&m_state->settingsLock);
    configured = m_state->settings.*urlSetting;
  }
  if (configured.IsEmpty()) return S_OK;
  CString url;
  if (!AppendLimitedParameter(configured, parameter, kSettingUrlLimit, what, &url)) return E_FAIL;
  CommandAnswer answer;
  return BuildCameraRequest(url, &answer.size, answer.text.get(), TRUE) ? S_OK : S_FALSE;
}

STDMETHODIMP CJpegHttpReceiverFilter::put_CameraId(char* text) {
  if (!m_build.IsCamera()) return S_OK;
  {
    CAutoLock guard(&m_state->settingsLock);
    if (m_state->settings.cameraIdUrl.IsEmpty()) return S_OK;
  }
  if (text != nullptr && std::strlen(text) > kCameraIdLimit) return E_FAIL;
  const CString parameter = text == nullptr || text[0] == '\0' ? CString("camid_display=0")
                                                                : "camid_display=1&camid=" + EncodeQueryValue(text);
  return SendCameraSetting(&JpegReceiverSettings::cameraIdUrl, parameter, "put_CameraId");
}

STDMETHODIMP CJpegHttpReceiverFilter::put_BlackWhite(LONG value) {
  if (!m_build.IsCamera()) return S_OK;
  return SendCameraSetting(&JpegReceiverSettings::blackWhiteUrl, CString("black_white=") + BlackWhiteText(value),
                           "put_BlackWhite");
}

STDMETHODIMP CJpegHttpReceiverFilter::GetPlayMode(LONG* mode, LONG* step) {
  CString url;
  BOOL session = FALSE;
  {
    CAutoLock guard(&m_state->settingsLock);
    url = m_state->settings.playModeUrl;
    session = !m_state->settings.sessionId.IsEmpty();
  }
  if (!session || url.IsEmpty()) return S_OK;
  CommandAnswer answer;
  const BOOL sent = m_build.IsCamera() ? BuildCameraRequest(url, &answer.size, answer.text.get(), FALSE)
                                       : BuildSessionRequest(url, &answer.size, answer.text.get(), TRUE, FALSE, FALSE);
  if (!sent) return E_FAIL;
  LONG value = 0;
  if (mode != nullptr && FindNumberAfter(answer.text.get(), "PLAY_MODE=", &value)) *mode = value;
  if (step != nullptr && FindNumberAfter(answer.text.get(), "STEP=", &value)) *step = value;
  // While the thread pauses or fetches single pictures the host sees a pause.
  const LONG command = m_state->threadCommand;
  if (mode != nullptr && (command == 5 || command == 6 || command == 7)) *mode = 5;
  return S_OK;
}

// The host toggles the alive check and learns nothing from the start or stop itself: a second
// start or a stop of a stopped check is refused inside and still answers S_OK.
STDMETHODIMP CJpegHttpReceiverFilter::put_AliveCheck(LONG value) {
  if (m_state == nullptr || (value != 0 && value != 1)) return S_OK;
  {
    CAutoLock guard(&m_state->settingsLock);
    if (m_state->settings.aliveCheckUrl.IsEmpty()) return S_OK;
  }
  if (value == 1) {
    StartAliveCheck(*m_state, m_commandClient);
  } else {
    StopAliveCheck(*m_state);
  }
  return S_OK;
}
