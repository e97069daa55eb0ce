// CJpegHttpReceiverFilter: the JPEG HTTP receiver source filter, one implementation for the
// recorder build (korfilters::CJpegHttpReceiver, "JPEG HTTP Receiver QXKO") and the camera
// build (camfilters::CJpegHttpReceiver, "JPEG HTTP Receiver QXCAM"), told apart by their
// JpegReceiverBuild. It logs in to the device, runs the receive thread that reads the
// multipart picture stream, and delivers one JPEG picture per sample on its "Video Data" pin.
#pragma once

#include <streams.h>

#include "common/settings_map.h"
#include "jpeg/http_receiver/jpeg_http_client.h"
#include "jpeg/http_receiver/jpeg_receiver_build.h"
#include "jpeg/http_receiver/jpeg_receiver_state.h"
#include "jpeg/http_receiver/stream/video_sender.h"
#include "lumora/jpeg_http_receiver.h"

class CJpegHttpReceiverFilter : public CSource,
                                public IJpegHttpReceiver,
                                public IJpegHttpSender,
                                public ISpecifyPropertyPages {
 public:
  ~CJpegHttpReceiverFilter() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP GetPages(CAUUID* pages) override;

  // IJpegHttpReceiver and IJpegHttpSender; a method that both interfaces have is one
  // implementation, so that the two entries behave identically.
  STDMETHODIMP get_ProxyMode(LONG* value) override;
  STDMETHODIMP put_ProxyMode(LONG value) override;
  STDMETHODIMP get_HttpPort(LONG* value) override;
  STDMETHODIMP put_HttpPort(LONG value) override;
  STDMETHODIMP get_HttpTimeout(LONG* value) override;
  STDMETHODIMP put_HttpTimeout(LONG value) override;
  STDMETHODIMP get_ProxyAddress(char* text) override;
  STDMETHODIMP put_ProxyAddress(char* text) override;
  STDMETHODIMP get_ProxyPort(LONG* value) override;
  STDMETHODIMP put_ProxyPort(LONG value) override;
  STDMETHODIMP get_LiveStartUrl(char* text) override;
  STDMETHODIMP put_LiveStartUrl(char* text) override;
  STDMETHODIMP get_LiveStopUrl(char* text) override;
  STDMETHODIMP put_LiveStopUrl(char* text) override;
  STDMETHODIMP get_RetryCount(LONG* value) override;
  STDMETHODIMP put_RetryCount(LONG value) override;
  STDMETHODIMP get_RetryInterval(LONG* value) override;
  STDMETHODIMP put_RetryInterval(LONG value) override;
  STDMETHODIMP get_NotifyWindow(HWND* window) override;
  STDMETHODIMP put_NotifyWindow(HWND window) override;
  STDMETHODIMP StartLive() override;
  STDMETHODIMP StopLive() override;
  STDMETHODIMP put_DeviceControl(LONG value) override;
  STDMETHODIMP get_DeviceControl(LONG* value) override;
  STDMETHODIMP put_HostSuffix(char* text) override;
  STDMETHODIMP get_HostSuffix(char* text) override;
  STDMETHODIMP put_FrameRatePeriod(LONG value) override;
  STDMETHODIMP get_FrameRatePeriod(LONG* value) override;
  STDMETHODIMP get_FrameRate(float* rate, float* reserved, LONG* queued) override;
  STDMETHODIMP put_FirstFrameNotify(LONG value) override;
  STDMETHODIMP get_FirstFrameNotify(LONG* value) override;
  STDMETHODIMP put_StartOffset(LONG value) override;
  STDMETHODIMP get_StartOffset(LONG* value) override;
  STDMETHODIMP SetEventCallback(IFilterNotify* sink, LONG cookie) override;
  STDMETHODIMP put_PictureTimeStamps(LONG value) override;
  STDMETHODIMP put_SecureInstance(ISecureTransport* command, ISecureTransport* stream) override;
  STDMETHODIMP put_SecureMode(LONG value) override;
  STDMETHODIMP Login() override;
  STDMETHODIMP Logout() override;
  STDMETHODIMP put_AliveCheck(LONG value) override;
  STDMETHODIMP PlayRecorded(char* time) override;
  STDMETHODIMP StopPlay(LONG keep) override;
  STDMETHODIMP PausePlay() override;
  STDMETHODIMP StepForward() override;
  STDMETHODIMP SeekRecorded(char* time) override;
  STDMETHODIMP StepBackward() override;
  STDMETHODIMP PlayFromPicture(LONG value) override;
  STDMETHODIMP PlayFromPictureAlt(LONG value) override;
  STDMETHODIMP ResumePlay() override;
  STDMETHODIMP ResetFrameQueue() override;
  STDMETHODIMP ResetFrameInfo() override;
  STDMETHODIMP put_CameraId(char* text) override;
  STDMETHODIMP put_BlackWhite(LONG value) override;
  STDMETHODIMP put_Mask(char* text) override;
  STDMETHODIMP PutFrameData(JpegHostFrameRecord* record) override;
  STDMETHODIMP GetFrameData(JpegHostFrameRecord* record) override;
  STDMETHODIMP get_AliveCheck(LONG* value) override;
  STDMETHODIMP get_ThreadCommand(LONG* value) override;
  STDMETHODIMP put_PlayDirection(LONG value) override;
  STDMETHODIMP get_PlayDirection(LONG* value) override;
  STDMETHODIMP put_PlaySpeed(double value) override;
  STDMETHODIMP get_PlaySpeed(double* value) override;
  STDMETHODIMP put_StepMode(LONG value) override;
  STDMETHODIMP get_StepMode(LONG* value) override;
  STDMETHODIMP put_FrameInterval(LONG value) override;
  STDMETHODIMP get_FrameInterval(LONG* value) override;
  STDMETHODIMP get_EndShown(LONG* value) override;
  STDMETHODIMP put_LagThreshold(LONG value) override;
  STDMETHODIMP get_LagThreshold(LONG* value) override;
  STDMETHODIMP put_ContinuousPlay(LONG value) override;
  STDMETHODIMP get_ContinuousPlay(LONG* value) override;
  STDMETHODIMP put_PlayRate(double value) override;
  STDMETHODIMP get_PlayRate(double* value) override;
  STDMETHODIMP put_SessionId(char* text) override;
  STDMETHODIMP get_SessionId(char* text) override;
  STDMETHODIMP put_UserName(char* text) override;
  STDMETHODIMP get_UserName(char* text) override;
  STDMETHODIMP put_Password(char* text) override;
  STDMETHODIMP get_Password(char* text) override;
  STDMETHODIMP put_LoginKey(char* text) override;
  STDMETHODIMP get_LoginKey(char* text) override;
  STDMETHODIMP put_LiveFrameRate(LONG value) override;
  STDMETHODIMP get_LiveFrameRate(LONG* value) override;
  STDMETHODIMP put_RequestRate(LONG value) override;
  STDMETHODIMP get_RequestRate(LONG* value) override;
  STDMETHODIMP put_RateQueryUrl(char* text) override;
  STDMETHODIMP get_RateQueryUrl(char* text) override;
  STDMETHODIMP put_LoginPageUrl(char* text) override;
  STDMETHODIMP get_LoginPageUrl(char* text) override;
  STDMETHODIMP put_LoginUrl(char* text) override;
  STDMETHODIMP get_LoginUrl(char* text) override;
  STDMETHODIMP put_LogoutUrl(char* text) override;
  STDMETHODIMP get_LogoutUrl(char* text) override;
  STDMETHODIMP put_LiveStreamUrl(char* text) override;
  STDMETHODIMP get_LiveStreamUrl(char* text) override;
  STDMETHODIMP put_PlayUrl1(char* text) override;
  STDMETHODIMP get_PlayUrl1(char* text) override;
  STDMETHODIMP put_PlayRateUrl(char* text) override;
  STDMETHODIMP get_PlayRateUrl(char* text) override;
  STDMETHODIMP put_PlayUrl2(char* text) override;
  STDMETHODIMP get_PlayUrl2(char* text) override;
  STDMETHODIMP put_PlayUrl3(char* text) override;
  STDMETHODIMP get_PlayUrl3(char* text) override;
  STDMETHODIMP put_PlayUrl4(char* text) override;
  STDMETHODIMP get_PlayUrl4(char* text) override;
  STDMETHODIMP put_PlayUrl5(char* text) override;
  STDMETHODIMP get_PlayUrl5(char* text) override;
  STDMETHODIMP put_PlayUrl6(char* text) override;
  STDMETHODIMP get_PlayUrl6(char* text) override;
  STDMETHODIMP put_CommandUrl(char* text) override;
  STDMETHODIMP get_CommandUrl(char* text) override;
  STDMETHODIMP put_StopPlayUrl(char* text) override;
  STDMETHODIMP get_StopPlayUrl(char* text) override;
  STDMETHODIMP put_PrevFrameUrl(char* text) override;
  STDMETHODIMP get_PrevFrameUrl(char* text) override;
  STDMETHODIMP put_NextFrameUrl(char* text) override;
  STDMETHODIMP get_NextFrameUrl(char* text) override;
  STDMETHODIMP put_PlayFromPictureAltUrl(char* text) override;
  STDMETHODIMP get_PlayFromPictureAltUrl(char* text) override;
  STDMETHODIMP put_PlayFromPictureUrl(char* text) override;
  STDMETHODIMP get_PlayFromPictureUrl(char* text) override;
  STDMETHODIMP put_SettingsUrl(char* text) override;
  STDMETHODIMP get_SettingsUrl(char* text) override;
  STDMETHODIMP get_SettingValue(char* name, char* value) override;
  STDMETHODIMP put_PlayModeUrl(char* text) override;
  STDMETHODIMP get_PlayModeUrl(char* text) override;
  STDMETHODIMP GetPlayMode(LONG* mode, LONG* step) override;
  STDMETHODIMP put_AliveCheckUrl(char* text) override;
  STDMETHODIMP get_AliveCheckUrl(char* text) override;
  STDMETHODIMP put_AliveCheckInterval(LONG value) override;
  STDMETHODIMP get_AliveCheckInterval(LONG* value) override;
  STDMETHODIMP put_CameraIdUrl(char* text) override;
  STDMETHODIMP get_CameraIdUrl(char* text) override;
  STDMETHODIMP put_BlackWhiteUrl(char* text) override;
  STDMETHODIMP get_BlackWhiteUrl(char* text) override;
  STDMETHODIMP put_MaskUrl(char* text) override;
  STDMETHODIMP get_MaskUrl(char* text) override;
  STDMETHODIMP get_FrameFlag(BYTE* value) override;
  STDMETHODIMP get_FrameTag11(ULONGLONG* value) override;
  STDMETHODIMP get_FrameTag4(LONG* value) override;
  STDMETHODIMP get_FrameTag5(LONG* value) override;
  STDMETHODIMP get_FrameTag6(LONG* value) override;
  STDMETHODIMP get_FrameTag8(LONG* value) override;
  STDMETHODIMP get_FrameTag9(LONG* value) override;
  STDMETHODIMP get_FrameTag12(LONG* value) override;
  STDMETHODIMP get_FrameTag13First(LONG* value) override;
  STDMETHODIMP get_FrameTag13Second(LONG* value) override;
  STDMETHODIMP GetFrameTimeText(char* text) override;
  STDMETHODIMP get_FrameTimeZone(LONG* value) override;
  STDMETHODIMP get_FrameSummerTime(LONG* value) override;
  STDMETHODIMP get_FrameHundredths(LONG* value) override;
  STDMETHODIMP GetFrameTimeTextMs(char* text) override;
  STDMETHODIMP get_FrameTimeZoneLive(LONG* value) override;
  STDMETHODIMP get_FrameSummerTimeLive(LONG* value) override;
  STDMETHODIMP GetFrameTagData(BYTE* buffer, LONG* size) override;
  STDMETHODIMP put_TagSink(IExtDataSink* sink) override;
  STDMETHODIMP SendCommand(char* url) override;
  STDMETHODIMP ParseParameters(char* text, LONG length) override;
  STDMETHODIMP put_SmoothMode(LONG value) override;
  STDMETHODIMP get_SmoothMode(LONG* value) override;
  STDMETHODIMP put_LoginIdMode(LONG value) override;

  // For tests and the host: the state the receive thread and the pin share.
  JpegReceiverState* State() const { return m_state; }
  CVideoSenderPin* Pin() const { return m_pin; }

  static constexpr DWORD kThreadEndWaitMs = 30000;

 protected:
  CJpegHttpReceiverFilter(const JpegReceiverBuild& build, LPUNKNOWN outer, HRESULT* phr);

 private:
  // Requests of the session protocol (recorder: BuildSessionRequest; camera:
  // BuildCameraRequest). The answer is terminated; *size gives its length.
  BOOL BuildSessionRequest(const CString& url, DWORD* size, LPSTR answer, BOOL session, BOOL login, BOOL time);
  BOOL BuildCameraRequest(const CString& url, DWORD* size, LPSTR answer, BOOL time);
  BOOL SendDecorated(const CString& url, const SessionRequestSettings& settings, DWORD parts, DWORD* size, LPSTR answer);
  HRESULT RecorderLogin();
  HRESULT CameraLogin();
  BOOL FetchSettings(BOOL session);
  void RefreshSettings();
  void StopStreamForLogout();
  HRESULT RecorderStartLive();
  HRESULT CameraStartLive();
  HRESULT StartReceiving();
  void SendLiveStop();
  BOOL ChannelCarriesOtherCodec();
  HRESULT AppendSkipParameter();
  HRESULT AppendFrameRateParameter();
  void StopReceiveThread();
  void ClearLastPictureInfo();
  const JpegFrameHeader& ChosenRecord(const JpegFrameHeader& live, const JpegFrameHeader& shown) const;
  CString SettingText(const CString& name);
  CString RefreshModelCode();

  // Playback plumbing: the device requests of the commands and the hand-over to the receive
  // thread.
  BOOL SendPlaybackRequest(const CString& url, DWORD parts);
  // Once, with the session only, a 1 s time-out and no retries.
  BOOL SendQuickRequest(const CString& url);
  BOOL LoginIdModeUrl(const CString& configured, CString* out);
  HRESULT HandOverAndWait(LONG command, LONG mode);
  HRESULT PauseThread();
  BOOL WaitForCycleDone();
  void SetRequestTime(DWORD seconds, DWORD hundredths);
  void NewestPictureTime(DWORD* seconds, DWORD* hundredths);
  void RememberSpeedAndDirection();
  BOOL HostFedQueueEmpty() { return m_hostFed.NumOfData() == 0; }
  // Hooks around playback for derived filters; empty here.
  virtual void OnPlaybackStarted() {}
  virtual void OnPlaybackStopping() {}

  // Recorder playback commands.
  HRESULT RecorderPlayRecorded(char* time);
  HRESULT SendPlayStart(BOOL withTime);
  HRESULT HoldCurrentPicture(LONG previousMode);
  HRESULT RequestPlayRate();
  HRESULT SendDirectionRequests(LONG mode);
  HRESULT RecorderSeekRecorded(char* time);
  HRESULT RecorderStopPlay(LONG keep);
  HRESULT SendStopPlay();
  HRESULT RecorderPausePlay();
  HRESULT RecorderStep(BOOL forward);
  HRESULT PlayFromPictureWith(CString JpegReceiverSettings::*urlSetting, LONG value);
  HRESULT RecorderPlayFromPicture(const CString& url, LONG argument);
  HRESULT SendCameraSetting(CString JpegReceiverSettings::*urlSetting, const CString& parameter, LPCSTR what);

  const JpegReceiverBuild& m_build;
  JpegReceiverState* m_state = nullptr;
  CVideoSenderPin* m_pin = nullptr;
  CJpegHttpClientBase* m_commandClient = nullptr;
  CSettingsMap m_settingsMap;  // under the settings lock
  std::atomic<LONG> m_commandMarked{0};
  std::atomic<LONG> m_pauseMark{0};
  std::atomic<LONG> m_seekMark{0};
  std::atomic<LONG> m_seekDone{0};
  std::atomic<LONG> m_commandPending{0};
  std::atomic<LONG> m_stepMark{0};
  std::atomic<LONG> m_rememberedSpeed{0};
  std::atomic<LONG> m_rememberedDirection{0};
  // Host-fed frames.
  CQueueManage m_hostFed;
  JpegHostFrameRecord m_hostRecord{};
  BOOL m_timerPeriodSet = FALSE;
};

namespace korfilters {
class CJpegHttpReceiver : public CJpegHttpReceiverFilter {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);

 private:
  CJpegHttpReceiver(LPUNKNOWN outer, HRESULT* phr) : CJpegHttpReceiverFilter(RecorderReceiverBuild(), outer, phr) {}
};
}  // namespace korfilters

namespace camfilters {
class CJpegHttpReceiver : public CJpegHttpReceiverFilter {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);

 private:
  CJpegHttpReceiver(LPUNKNOWN outer, HRESULT* phr) : CJpegHttpReceiverFilter(CameraReceiverBuild(), outer, phr) {}
};
}  // namespace camfilters
