// The JPEG HTTP receiver's settings accessors.
#include <cstdlib>
#include <cstring>

#include "jpeg/http_receiver/jpeg_http_receiver.h"

#include "jpeg/http_receiver/jpeg_alive_check.h"
#include "jpeg/http_receiver/jpeg_http_receiver_access.h"

using namespace jpeg_access;

namespace {

// The largest pacing factor: the fastest play speed's span (1 to 200) the other way.
constexpr double kMostPlayRate = 200.0;

}  // namespace

// Connection.
STDMETHODIMP CJpegHttpReceiverFilter::get_ProxyMode(LONG* value) { return GetNumber(m_state->settingsLock, m_state->settings.proxyMode, value); }
STDMETHODIMP CJpegHttpReceiverFilter::put_ProxyMode(LONG value) { return PutInRange(m_state->settingsLock, m_state->settings.proxyMode, value, 0, 2); }
STDMETHODIMP CJpegHttpReceiverFilter::get_HttpPort(LONG* value) { return GetNumber(m_state->settingsLock, m_state->settings.httpPort, value); }
STDMETHODIMP CJpegHttpReceiverFilter::put_HttpPort(LONG value) { return PutInRange(m_state->settingsLock, m_state->settings.httpPort, value, 0, 65535); }
STDMETHODIMP CJpegHttpReceiverFilter::get_HttpTimeout(LONG* value) { return GetNumber(m_state->settingsLock, m_state->settings.timeout, value); }
STDMETHODIMP CJpegHttpReceiverFilter::put_HttpTimeout(LONG value) { return PutInRange(m_state->settingsLock, m_state->settings.timeout, value, 0, 0x7FFFFFFF); }
STDMETHODIMP CJpegHttpReceiverFilter::get_ProxyAddress(char* text) { return GetText(m_state->settingsLock, m_state->settings.proxyAddress, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_ProxyAddress(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.proxyAddress, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_ProxyPort(LONG* value) { return GetNumber(m_state->settingsLock, m_state->settings.proxyPort, value); }
STDMETHODIMP CJpegHttpReceiverFilter::put_ProxyPort(LONG value) { return PutInRange(m_state->settingsLock, m_state->settings.proxyPort, value, 0, 65535); }
STDMETHODIMP CJpegHttpReceiverFilter::get_LiveStartUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.liveStartUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_LiveStartUrl(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.liveStartUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_LiveStopUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.liveStopUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_LiveStopUrl(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.liveStopUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_RetryCount(LONG* value) { return GetNumber(m_state->settingsLock, m_state->settings.retryCount, value); }
STDMETHODIMP CJpegHttpReceiverFilter::put_RetryCount(LONG value) { return PutInRange(m_state->settingsLock, m_state->settings.retryCount, value, -1, 255); }
STDMETHODIMP CJpegHttpReceiverFilter::get_RetryInterval(LONG* value) { return GetNumber(m_state->settingsLock, m_state->settings.retryInterval, value); }
STDMETHODIMP CJpegHttpReceiverFilter::put_RetryInterval(LONG value) { return PutInRange(m_state->settingsLock, m_state->settings.retryInterval, value, 0, 600); }
STDMETHODIMP CJpegHttpReceiverFilter::get_DeviceControl(LONG* value) { return GetNumberNullSafe(m_state->settingsLock, m_state->settings.deviceControl, value); }
STDMETHODIMP CJpegHttpReceiverFilter::put_DeviceControl(LONG value) { return PutClamped(m_state->settingsLock, m_state->settings.deviceControl, value, 0, 1); }
STDMETHODIMP CJpegHttpReceiverFilter::put_HostSuffix(char* text) { return PutTextR(m_state->settingsLock, m_state->settings.hostSuffix, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_HostSuffix(char* text) { return GetText(m_state->settingsLock, m_state->settings.hostSuffix, text); }

STDMETHODIMP CJpegHttpReceiverFilter::get_NotifyWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  CAutoLock guard(&m_state->settingsLock);
  *window = m_state->settings.notifyWindow;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::put_NotifyWindow(HWND window) {
  CAutoLock guard(&m_state->settingsLock);
  m_state->settings.notifyWindow = window;
  return S_OK;
}

// Statistics and notices.
STDMETHODIMP CJpegHttpReceiverFilter::put_FrameRatePeriod(LONG value) {
  if (value < 0 || value > 60) return E_FAIL;
  CAutoLock guard(&m_state->settingsLock);
  m_state->settings.frameRatePeriod = value;
  FrameRateStatistics& rate = m_state->rate;
  if (value == 0) {
    rate = FrameRateStatistics{};  // the averaging stops and starts afresh
  } else {
    // The rates measured so far stay; the ring is cut to the new period.
    rate.filled = rate.filled < value ? rate.filled : value;
    rate.index %= value;
  }
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::get_FrameRatePeriod(LONG* value) {
  return value == nullptr ? E_FAIL : GetNumber(m_state->settingsLock, m_state->settings.frameRatePeriod, value);
}

STDMETHODIMP CJpegHttpReceiverFilter::get_FrameRate(float* rate, float* reserved, LONG* queued) {
  if (rate == nullptr || reserved == nullptr || queued == nullptr) return E_FAIL;
  CAutoLock guard(&m_state->settingsLock);
  *rate = m_state->rate.average;
  *reserved = 0.0f;
  *queued = m_state->QueuedPictures();
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::put_FirstFrameNotify(LONG value) {
  if (value != 0 && value != 1) return E_FAIL;
  CAutoLock guard(&m_state->settingsLock);
  m_state->settings.firstFrameNotify = value;
  m_state->firstFrameSent = 0;  // the one-time notice comes again
  m_state->skipDone = 0;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::get_FirstFrameNotify(LONG* value) {
  return value == nullptr ? E_FAIL : GetNumber(m_state->settingsLock, m_state->settings.firstFrameNotify, value);
}

STDMETHODIMP CJpegHttpReceiverFilter::put_StartOffset(LONG value) {
  CAutoLock guard(&m_state->settingsLock);
  m_state->settings.startOffset = value;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::get_StartOffset(LONG* value) {
  return value == nullptr ? E_FAIL : GetNumber(m_state->settingsLock, m_state->settings.startOffset, value);
}

STDMETHODIMP CJpegHttpReceiverFilter::SetEventCallback(IFilterNotify* sink, LONG cookie) {
  m_state->eventSink = sink;
  m_state->eventCookie = sink == nullptr ? 0 : cookie;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::put_PictureTimeStamps(LONG value) {
  if (value != 0 && value != 1) return E_FAIL;
  m_state->pictureTimeStamps = value;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::put_SecureInstance(ISecureTransport* command, ISecureTransport* stream) {
  m_state->secureCommand = command;
  m_state->secureStream = stream;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::put_SecureMode(LONG value) {
  if (value != 0 && value != 1) return E_FAIL;
  m_state->secureMode = value;
  return S_OK;
}

// Session and URLs.
STDMETHODIMP CJpegHttpReceiverFilter::put_SessionId(char* text) { return PutTextR(m_state->settingsLock, m_state->settings.sessionId, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_SessionId(char* text) { return GetText(m_state->settingsLock, m_state->settings.sessionId, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_UserName(char* text) { return PutTextR(m_state->settingsLock, m_state->settings.userName, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_UserName(char* text) { return GetText(m_state->settingsLock, m_state->settings.userName, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_Password(char* text) { return PutTextR(m_state->settingsLock, m_state->settings.password, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_Password(char* text) { return GetText(m_state->settingsLock, m_state->settings.password, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_LoginKey(char* text) { return PutTextR(m_state->settingsLock, m_state->settings.loginKey, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_LoginKey(char* text) { return GetText(m_state->settingsLock, m_state->settings.loginKey, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_LiveFrameRate(LONG value) { return PutClamped(m_state->settingsLock, m_state->settings.liveFrameRate, value, 0, 300); }
STDMETHODIMP CJpegHttpReceiverFilter::get_LiveFrameRate(LONG* value) { return GetNumber(m_state->settingsLock, m_state->settings.liveFrameRate, value); }
STDMETHODIMP CJpegHttpReceiverFilter::put_RequestRate(LONG value) { return PutClamped(m_state->settingsLock, m_state->settings.requestRate, value, 0, 300); }
STDMETHODIMP CJpegHttpReceiverFilter::get_RequestRate(LONG* value) { return GetNumber(m_state->settingsLock, m_state->settings.requestRate, value); }
STDMETHODIMP CJpegHttpReceiverFilter::put_RateQueryUrl(char* text) { return PutTextR(m_state->settingsLock, m_state->settings.rateQueryUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_RateQueryUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.rateQueryUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_LoginPageUrl(char* text) { return PutTextR(m_state->settingsLock, m_state->settings.loginPageUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_LoginPageUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.loginPageUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_LoginUrl(char* text) { return PutTextR(m_state->settingsLock, m_state->settings.loginUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_LoginUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.loginUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_LogoutUrl(char* text) { return PutTextR(m_state->settingsLock, m_state->settings.logoutUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_LogoutUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.logoutUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_LiveStreamUrl(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.liveStreamUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_LiveStreamUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.liveStreamUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_PlayUrl1(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.playUrl[0], text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_PlayUrl1(char* text) { return GetText(m_state->settingsLock, m_state->settings.playUrl[0], text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_PlayUrl2(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.playUrl[1], text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_PlayUrl2(char* text) { return GetText(m_state->settingsLock, m_state->settings.playUrl[1], text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_PlayUrl3(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.playUrl[2], text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_PlayUrl3(char* text) { return GetText(m_state->settingsLock, m_state->settings.playUrl[2], text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_PlayUrl4(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.playUrl[3], text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_PlayUrl4(char* text) { return GetText(m_state->settingsLock, m_state->settings.playUrl[3], text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_PlayUrl5(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.playUrl[4], text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_PlayUrl5(char* text) { return GetText(m_state->settingsLock, m_state->settings.playUrl[4], text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_PlayUrl6(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.playUrl[5], text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_PlayUrl6(char* text) { return GetText(m_state->settingsLock, m_state->settings.playUrl[5], text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_PlayRateUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.playRateUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_CommandUrl(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.commandUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_CommandUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.commandUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_StopPlayUrl(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.stopPlayUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_StopPlayUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.stopPlayUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_PrevFrameUrl(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.prevFrameUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_PrevFrameUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.prevFrameUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_NextFrameUrl(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.nextFrameUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_NextFrameUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.nextFrameUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_PlayFromPictureAltUrl(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.playFromPictureAltUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_PlayFromPictureAltUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.playFromPictureAltUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_PlayFromPictureUrl(char* text) { return PutTextI(m_state->settingsLock, m_state->settings.playFromPictureUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_PlayFromPictureUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.playFromPictureUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_SettingsUrl(char* text) { return PutTextR(m_state->settingsLock, m_state->settings.settingsUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_SettingsUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.settingsUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_PlayModeUrl(char* text) { return PutTextR(m_state->settingsLock, m_state->settings.playModeUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_PlayModeUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.playModeUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_AliveCheckUrl(char* text) { return PutTextR(m_state->settingsLock, m_state->settings.aliveCheckUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_AliveCheckUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.aliveCheckUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_AliveCheckInterval(LONG* value) { return GetNumber(m_state->settingsLock, m_state->settings.aliveCheckInterval, value); }
STDMETHODIMP CJpegHttpReceiverFilter::put_CameraIdUrl(char* text) { return PutTextR(m_state->settingsLock, m_state->settings.cameraIdUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_CameraIdUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.cameraIdUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_BlackWhiteUrl(char* text) { return PutTextR(m_state->settingsLock, m_state->settings.blackWhiteUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_BlackWhiteUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.blackWhiteUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::put_MaskUrl(char* text) { return PutTextR(m_state->settingsLock, m_state->settings.maskUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_MaskUrl(char* text) { return GetText(m_state->settingsLock, m_state->settings.maskUrl, text); }
STDMETHODIMP CJpegHttpReceiverFilter::get_SmoothMode(LONG* value) { return GetNumber(m_state->settingsLock, m_state->settings.smoothMode, value); }

STDMETHODIMP CJpegHttpReceiverFilter::put_PlayRateUrl(char* text) {
  if (!FitsSetting(text)) return S_OK;
  CAutoLock guard(&m_state->settingsLock);
  m_state->settings.playRateUrl = text;
  // "RATE=n" announces n pictures a second: the frame interval follows.
  const char* rate = std::strstr(text, "RATE=");
  const long n = rate == nullptr ? 0 : std::strtol(rate + 5, nullptr, 10);
  if (n != 0) {
    const long interval = 1000 / n;
    m_state->settings.frameInterval = interval < 100 ? 100 : interval > 15000 ? 15000 : static_cast<LONG>(interval);
  }
  return S_OK;
}

// The alive-check thread armed its period at its start and polls in the playback mode of that
// time: neither changes while it runs.
STDMETHODIMP CJpegHttpReceiverFilter::put_AliveCheckInterval(LONG value) {
  if (AliveCheckRunning(*m_state)) return E_FAIL;
  return PutInRange(m_state->settingsLock, m_state->settings.aliveCheckInterval, value, 1, 600);
}

STDMETHODIMP CJpegHttpReceiverFilter::put_SmoothMode(LONG value) {
  if (AliveCheckRunning(*m_state)) return E_FAIL;
  return PutInRange(m_state->settingsLock, m_state->settings.smoothMode, value, 0, 1);
}

STDMETHODIMP CJpegHttpReceiverFilter::put_LoginIdMode(LONG value) {
  if (value != 0 && value != 1) return E_FAIL;
  m_state->loginIdMode = value;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::put_TagSink(IExtDataSink* sink) {
  m_state->tagSink = sink;
  return S_OK;
}

// Playback settings.
STDMETHODIMP CJpegHttpReceiverFilter::put_PlayDirection(LONG value) { return PutInRange(m_state->settingsLock, m_state->settings.playDirection, value, 0, 2); }
STDMETHODIMP CJpegHttpReceiverFilter::get_PlayDirection(LONG* value) { return GetNumberNullSafe(m_state->settingsLock, m_state->settings.playDirection, value); }
STDMETHODIMP CJpegHttpReceiverFilter::get_StepMode(LONG* value) { return GetNumberNullSafe(m_state->settingsLock, m_state->settings.stepMode, value); }
STDMETHODIMP CJpegHttpReceiverFilter::put_FrameInterval(LONG value) { return PutClamped(m_state->settingsLock, m_state->settings.frameInterval, value, 100, 15000); }
STDMETHODIMP CJpegHttpReceiverFilter::get_FrameInterval(LONG* value) { return GetNumberNullSafe(m_state->settingsLock, m_state->settings.frameInterval, value); }
STDMETHODIMP CJpegHttpReceiverFilter::get_LagThreshold(LONG* value) { return GetNumberNullSafe(m_state->settingsLock, m_state->settings.lagThreshold, value); }
STDMETHODIMP CJpegHttpReceiverFilter::put_ContinuousPlay(LONG value) { return PutClamped(m_state->settingsLock, m_state->settings.continuousPlay, value, 0, 1); }
STDMETHODIMP CJpegHttpReceiverFilter::get_ContinuousPlay(LONG* value) { return GetNumberNullSafe(m_state->settingsLock, m_state->settings.continuousPlay, value); }

STDMETHODIMP CJpegHttpReceiverFilter::put_PlaySpeed(double value) {
  if (!(value >= 1.0 && value <= 200.0)) return E_FAIL;
  CAutoLock guard(&m_state->settingsLock);
  m_state->settings.playSpeed = static_cast<LONG>(value);  // the fraction is dropped
  m_state->speedDivisor = m_state->settings.playSpeed;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::get_PlaySpeed(double* value) {
  if (value == nullptr) return S_OK;
  CAutoLock guard(&m_state->settingsLock);
  *value = m_state->settings.playSpeed;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::put_StepMode(LONG value) {
  CAutoLock guard(&m_state->settingsLock);
  m_state->settings.stepMode = value >= 3 ? 2 : value <= 0 ? 1 : value;
  m_state->speedMultiplier = m_state->settings.stepMode;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::get_EndShown(LONG* value) {
  if (value != nullptr) *value = m_state->endShown;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::put_LagThreshold(LONG value) {
  CAutoLock guard(&m_state->settingsLock);
  // A negative threshold would take every picture as late: it counts as 0, clearing the
  // end-shown flag as 0 does.
  m_state->settings.lagThreshold = value > 30000 ? 30000 : value < 0 ? 0 : value;
  if (value <= 0) m_state->endShown = 0;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::put_PlayRate(double value) {
  // The factor stretches the pacing wait: a number the timer can take, no more than the play
  // speeds span (the comparison also refuses NaN).
  if (!(value >= 0.0 && value <= kMostPlayRate)) return E_FAIL;
  CAutoLock guard(&m_state->settingsLock);
  m_state->settings.playRate = value;
  m_state->speedFactor = value;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::get_PlayRate(double* value) {
  if (value == nullptr) return S_OK;
  CAutoLock guard(&m_state->settingsLock);
  *value = m_state->settings.playRate;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::get_ThreadCommand(LONG* value) {
  if (value != nullptr) *value = m_state->threadCommand;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::get_AliveCheck(LONG* value) {
  if (value == nullptr) return E_POINTER;
  *value = m_state != nullptr ? AliveCheckRunning(*m_state) : 0;
  return S_OK;
}
