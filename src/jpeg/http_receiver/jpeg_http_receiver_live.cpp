// Live view of the JPEG HTTP receivers: the live-start request and the channel checks, the
// hand-over to the receive thread, and the stop with the live-stop request.
#include <cmath>
#include <cstring>

#include "common/decimal_number.h"
#include "common/login_answer.h"
#include "common/session_request.h"
#include "jpeg/http_receiver/jpeg_http_receiver.h"
#include "jpeg/http_receiver/stream/jpeg_stream_analyze.h"

namespace {

// The number after "CAM=" in a URL (0 when there is none or it does not fit 32 bits): the
// channel it streams.
LONG ChannelOf(const CString& url) {
  const int at = url.Find("CAM=");
  LONG channel = 0;
  if (at < 0 || !ReadDecimalNumber(static_cast<LPCSTR>(url) + at + 4, &channel)) return 0;
  return channel;
}

// The format must hold exactly one integer field: "LIVE_COMP_%02dCH" with channel 3 gives
// "LIVE_COMP_03CH".
CString ChannelSettingName(LPCSTR format, LONG channel) {
  CString name;
  name.Format(format, static_cast<int>(channel));
  return name;
}

// The recorders' device rate of a channel in pictures a second: "ALL" is the full 30; a
// number out of range is a malformed value and gives 0, as an empty one does.
LONG DeviceRateOf(const CString& value) {
  if (value.IsEmpty()) return 0;
  if (value == "ALL") return 30;
  LONG tenths = 0;
  // The setting counts tenths, and the division drops the remainder: "50" gives 5, while "5" gives
  // 0, which AppendSkipParameter treats as no known rate.
  return ReadDecimalNumber(value, &tenths) ? tenths / 10 : 0;
}

}  // namespace

// Decides from the device's settings whether the channel streams MPEG or H264 instead of JPEG. If
// so, it records a codec word, notifies the host and returns TRUE, and RecorderStartLive then
// leaves the receive thread unstarted.
BOOL CJpegHttpReceiverFilter::ChannelCarriesOtherCodec() {
  CString streamUrl = m_state->SettingText(&JpegReceiverSettings::liveStreamUrl);
  // Comes before the codec lookup because it also refreshes an empty settings map. The returned
  // string has to stay alive as long as `model`, which points into it.
  const CString modelText = RefreshModelCode();
  LPCSTR model = modelText;
  char codec[256] = {};
  CString name = ChannelSettingName("LIVE_COMP_%02dCH", ChannelOf(streamUrl));
  get_SettingValue(const_cast<char*>(static_cast<LPCSTR>(name)), codec);
  const BOOL mpeg = std::strstr(codec, "MPEG") != nullptr;
  const BOOL h264 = std::strstr(codec, "H264") != nullptr;
  if (!mpeg && !h264) return FALSE;
  if (mpeg) {
    m_state->codecWord = 1;
  } else {
    // KO and PX are tested before QM, so a model text holding both kinds gives 3. An H264 model
    // with none of them gives 0, the same word StartLive sets beforehand; the notification is what
    // tells the two apart.
    const BOOL koOrPx = std::strstr(model, "KO") != nullptr || std::strstr(model, "PX") != nullptr;
    m_state->codecWord = koOrPx ? 3 : std::strstr(model, "QM") != nullptr ? 2 : 0;
  }
  // Sent after codecWord is set, so a host that reads the word on this message finds the new
  // value.
  m_state->Notify(WM_JPEGHTTP_CHANNEL, kJpegHttpOtherCodec, 0);
  return TRUE;
}

// Fits the stream to the requested rate: it fetches one picture, measures it, and derives a SKIP
// value from its size and the channel's device rate. When a figure is missing, the URL stays as it
// is and the result is still S_OK; only a failed picture request gives E_FAIL.
HRESULT CJpegHttpReceiverFilter::AppendSkipParameter() {
  const JpegReceiverSettings settings = m_state->SettingsSnapshot();
  const LONG requested = settings.requestRate;
  const LONG deviceControl = settings.deviceControl;
  const CString& rateQueryUrl = settings.rateQueryUrl;
  CString streamUrl = settings.liveStreamUrl;
  if (requested == 0 || streamUrl.IsEmpty()) return S_OK;
  LONG deviceRate = DeviceRateOf(SettingText(ChannelSettingName("LIVE_RATE_%02dCH", ChannelOf(streamUrl))));
  CommandAnswer answer;
  answer.size = 0;  // stays empty when no request is made
  if (deviceControl == 1 && !rateQueryUrl.IsEmpty() &&
      !BuildSessionRequest(rateQueryUrl, &answer.size, answer.text.get(), TRUE, FALSE, TRUE)) {
    return E_FAIL;
  }
  const DWORD size = answer.size;
  const BYTE* picture = reinterpret_cast<const BYTE*>(answer.text.get());
  LONG width = 0;
  LONG height = 0;
  LONG skip = 0;
  // FF D8 is the start marker of a JPEG, so an error page or an empty answer is not measured.
  // Width and height must be positive because their product is a divisor below.
  if (size >= 2 && picture[0] == 0xFF && picture[1] == 0xD8 && deviceRate != 0 &&
      ProbeJpegSize(picture, size, &width, &height) == 1 && width > 0 && height > 0) {
    // The recorders stream their large pictures at a lower full rate than 30.
    if (deviceRate == 30 && width == 1280 && height == 960) deviceRate = 15;
    if (deviceRate == 30 && width == 960 && height == 720) deviceRate = 20;
    if (deviceRate == 30 && width == 2048 && height == 1536) deviceRate = 1;
    // The requested rate, in tenths, is scaled by how the picture's area compares with 640 x 480 =
    // 307200. Example: 1280 x 960 at a request of 100 gives 0.25 * 10 = 2.5; the device rate was
    // lowered to 15, so skip = ceil(15 / 2.5) - 1 = 5. A 320 x 240 picture gives 40, capped to 30,
    // and at device rate 30 the skip is 0.
    double factor = 307200.0 / (static_cast<double>(width) * height) * requested / 10.0;
    if (factor > 30.0) factor = 30.0;
    // A negative request leaves the factor below zero and so adds no skip; the test also keeps
    // zero out of the division.
    if (factor > 0.0) skip = static_cast<LONG>(std::ceil(deviceRate / factor)) - 1;
  }
  if (skip <= 0) return S_OK;
  // A computed skip of 1 is sent as 2; zero or less has already returned without a parameter.
  if (skip < 2) skip = 2;
  if (skip > 255) skip = 255;
  CString withSkip = streamUrl;
  withSkip.AppendFormat("%sSKIP=%d", QuerySeparator(streamUrl), static_cast<int>(skip));
  // A URL that would reach 256 characters is not stored; the live view then starts with the URL it
  // had.
  if (withSkip.GetLength() < 256) {
    CAutoLock guard(&m_state->settingsLock);
    m_state->settings.liveStreamUrl = withSkip;
  }
  return S_OK;
}

// The rate setting is in tenths of a picture a second, and only the listed values are accepted.
// The lock is held from reading the URL to storing it, so a change by the host cannot fall in
// between.
HRESULT CJpegHttpReceiverFilter::AppendFrameRateParameter() {
  static const LONG kRates[] = {1, 2, 3, 5, 10, 20, 30, 50, 60, 100, 150, 300};
  CAutoLock guard(&m_state->settingsLock);
  const LONG rate = m_state->settings.liveFrameRate;
  if (rate == 0) return S_OK;
  BOOL known = FALSE;
  for (LONG r : kRates) known = known || r == rate;
  // S_FALSE counts as success for SUCCEEDED(), so CameraStartLive compares with S_OK to stop here.
  if (!known) return S_FALSE;
  CString parameter;
  // 3 stands for a third of a picture a second and is sent as 0.33, not 0.3. For the others, 5
  // gives "0.5" and 150 gives "15"; the listed rates from 10 up are multiples of ten, so the
  // integer division loses nothing.
  if (rate == 3) {
    parameter.Format("framerate=%.2f", 0.33);
  } else if (rate < 10) {
    parameter.Format("framerate=%.1f", rate / 10.0);
  } else {
    parameter.Format("framerate=%d", static_cast<int>(rate / 10));
  }
  CString url = m_state->settings.liveStreamUrl;
  url.AppendFormat("%s%s", QuerySeparator(url), static_cast<LPCSTR>(parameter));
  if (url.GetLength() < 256) m_state->settings.liveStreamUrl = url;
  return S_OK;
}

// The state is written before the start event is set, so the thread woken by it finds the live
// mode in place. attemptDoneEvent is reset first, so that an earlier attempt cannot end the wait.
// The wait lasts at most one second and its result is not used: S_OK means that the start was
// signalled, not that pictures arrive.
HRESULT CJpegHttpReceiverFilter::StartReceiving() {
  m_state->connected = 0;
  m_state->startKind = 1;
  m_state->streamMode = kModeLive;
  ResetEvent(m_state->attemptDoneEvent);
  SetEvent(m_state->startEvent);
  WaitForSingleObject(m_state->attemptDoneEvent, 1000);
  ResetEvent(m_state->stopEvent);
  m_pauseMark = 0;
  return S_OK;
}

// The device's live-start request goes first, then the codec check, then the skip parameter. The
// stream URL is thus settled before StartReceiving signals the thread.
HRESULT CJpegHttpReceiverFilter::RecorderStartLive() {
  CString liveStartUrl = m_state->SettingText(&JpegReceiverSettings::liveStartUrl);
  if (!liveStartUrl.IsEmpty()) {
    CommandAnswer answer;
    if (!BuildSessionRequest(liveStartUrl, &answer.size, answer.text.get(), TRUE, FALSE, TRUE)) return E_FAIL;
  }
  if (ChannelCarriesOtherCodec()) return S_OK;  // another receiver shows this channel
  const HRESULT skip = AppendSkipParameter();
  if (FAILED(skip)) return skip;
  return StartReceiving();
}

HRESULT CJpegHttpReceiverFilter::CameraStartLive() {
  CString sessionId;
  CString liveStartUrl;
  {
    CAutoLock guard(&m_state->settingsLock);
    sessionId = m_state->settings.sessionId;
    liveStartUrl = m_state->settings.liveStartUrl;
  }
  // Identifiers -1 to -4 mark a camera session that failed.
  LONG session = 0;
  // An identifier that is not a number counts as 0 and passes the check below.
  if (!sessionId.IsEmpty() && !ReadDecimalNumber(sessionId, &session)) session = 0;
  // Maps -1 to -11 and -4 to -14; the values are negative, so FAILED() holds for them.
  if (session <= -1 && session >= -4) return static_cast<HRESULT>(-10 + session);
  if (!liveStartUrl.IsEmpty()) {
    CommandAnswer answer;
    if (!BuildCameraRequest(liveStartUrl, &answer.size, answer.text.get(), TRUE)) return E_FAIL;
  }
  if (AppendFrameRateParameter() != S_OK) return S_FALSE;
  return StartReceiving();
}

// Live view and recorded playback share one receive thread, so a start during playback or a pause
// is refused with S_FALSE. The results of the previous start are cleared before the build's own
// start runs, which may set codecWord again.
STDMETHODIMP CJpegHttpReceiverFilter::StartLive() {
  m_seekMark = 0;
  const LONG mode = m_state->streamMode;
  if (mode == kModePlaying || mode == kModePaused) return S_FALSE;
  m_state->codecWord = 0;
  m_state->commandResult = 0;
  m_commandPending = 1;
  return m_build.IsCamera() ? CameraStartLive() : RecorderStartLive();
}

void CJpegHttpReceiverFilter::SendLiveStop() {
  CString liveStopUrl;
  BOOL session = FALSE;
  {
    // The settings are copied and the lock is released before the request, so a slow device does
    // not block other users of the settings.
    CAutoLock guard(&m_state->settingsLock);
    liveStopUrl = m_state->settings.liveStopUrl;
    session = !m_state->settings.sessionId.IsEmpty();
  }
  // Once, quickly: the stream has already ended on this side.
  if (session && !liveStopUrl.IsEmpty()) SendQuickRequest(liveStopUrl);
}

STDMETHODIMP CJpegHttpReceiverFilter::StopLive() {
  const LONG mode = m_state->streamMode;
  if (mode == kModePlaying || mode == kModePaused) return S_FALSE;
  // The start signal is withdrawn before the stop is raised, so the two are not left set together.
  ResetEvent(m_state->startEvent);
  Sleep(100);
  // Reset before the stop is signalled, so that the thread's answer to it cannot be missed.
  ResetEvent(m_state->cycleDoneEvent);
  SetEvent(m_state->stopEvent);
  // The transfer is broken off only after the stop event is set, so the stop is already visible
  // when a pending read returns. Either the secure stream is closed, or both HTTP clients are
  // aborted, the command client included.
  ISecureTransport* secure = m_state->secureStream;
  if (secure != nullptr && m_state->secureMode == 1) {
    secure->Close(1);
  } else {
    AbortHttpRequest(m_state->streamClient);
    AbortHttpRequest(m_commandClient);
  }
  const LONG timeout = m_state->SettingNumber(&JpegReceiverSettings::timeout);
  // The setting is in seconds: 5 waits up to 5000 ms, and 0 stands for ten seconds. The stop is
  // completed below even when the wait runs out.
  WaitForSingleObject(m_state->cycleDoneEvent, timeout == 0 ? 10000 : static_cast<DWORD>(timeout) * 1000);
  m_state->streamMode = kModeIdle;
  // Both events are left unset, so neither the stop nor its answer carries over into the next
  // command.
  ResetEvent(m_state->stopEvent);
  ResetEvent(m_state->cycleDoneEvent);
  SendLiveStop();
  m_state->startKind = 0;
  m_pauseMark = 0;
  return S_OK;
}
