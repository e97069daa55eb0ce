// CQmxHttpReceiver ("QMX HTTP Receiver QX"): the source filter that brings a QMX recorder's
// live and recorded pictures into a graph. Its receive thread pulls one QMX frame per HTTP
// request into the frame queue; its output pin "QMX OUT PIN" hands each frame, unchanged, to
// "QMX Decoder QX". The host drives the recorder through IQmxHttpReceiver: URLs, account, and
// commands that send the recorder a request and move the play state, which starts, pauses and
// stops the receive thread.
#pragma once

#include <streams.h>

#include <atomic>
#include <memory>
#include <string>

#include "common/session_request.h"
#include "lumora/qmx_http_receiver.h"
#include "qmx/http_receiver/qmx_play_control.h"
#include "qmx/http_receiver/qmx_receiver_clock.h"
#include "qmx/http_receiver/qmx_receiver_settings.h"

class CQmxHttpReceiverOutPin;
class CQmxReceiverPlant;
class QmxReceiverShared;

// IQmxHttpReceiver's Pause (the play command) and IBaseFilter's Pause (the graph state) share
// a name and a signature: each reaches its own implementation through a base that renames it.
class CQmxSourceFilter : public CSource, public CBaseStreamControl {
 public:
  STDMETHODIMP Pause() final { return PauseGraph(); }

 protected:
  CQmxSourceFilter(LPCTSTR name, LPUNKNOWN outer, CLSID clsid, HRESULT* phr)
      : CSource(name, outer, clsid), CBaseStreamControl(phr) {}
  virtual HRESULT PauseGraph() = 0;
};

class CQmxHttpReceiverInterface : public IQmxHttpReceiver {
 public:
  STDMETHODIMP Pause() final { return PausePlay(); }

 protected:
  ~CQmxHttpReceiverInterface() = default;
  virtual HRESULT PausePlay() = 0;
};

class CQmxHttpReceiver : public CQmxSourceFilter, public CQmxHttpReceiverInterface, public ISpecifyPropertyPages {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  // A filter whose engines run on `clock` (its waits for events and the network stay real).
  static CQmxHttpReceiver* CreateWithClock(LPUNKNOWN outer, HRESULT* phr, IQmxReceiverClock& clock);
  ~CQmxHttpReceiver() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP GetPages(CAUUID* pages) override;

  // IBaseFilter: the stream control part hears of every change; a pause lets a paused pin
  // look at the queue, and a running one flush downstream.
  STDMETHODIMP Run(REFERENCE_TIME start) override;
  HRESULT PauseGraph() override;
  STDMETHODIMP Stop() override;
  // VFW_S_CANT_CUE while paused: a live source has nothing to cue.
  STDMETHODIMP GetState(DWORD milliseconds, FILTER_STATE* state) override;

  // IQmxHttpReceiver
  STDMETHODIMP Login() override;
  STDMETHODIMP Logout() override;
  STDMETHODIMP put_KeepAlive(BOOL on) override;
  STDMETHODIMP StartLive() override;
  STDMETHODIMP StopLive() override;
  STDMETHODIMP Play(char* time) override;
  STDMETHODIMP StopPlay() override;
  HRESULT PausePlay() override;
  STDMETHODIMP StepForward() override;
  STDMETHODIMP StepBackward() override;
  STDMETHODIMP StepForwardByTime() override;
  STDMETHODIMP StepBackwardByTime() override;
  STDMETHODIMP Resume() override;
  STDMETHODIMP FlushQueue() override;
  STDMETHODIMP DiscardQueue() override;
  STDMETHODIMP put_PlayTime(char* time) override;
  STDMETHODIMP SendScreenSetting(char* mask) override;
  STDMETHODIMP get_KeepAlive(BOOL* on) override;
  STDMETHODIMP get_ThreadCommand(LONG* command) override;
  STDMETHODIMP put_ReservedValue(LONG value) override;
  STDMETHODIMP put_PlayDirection(LONG direction) override;
  STDMETHODIMP get_PlayDirection(LONG* direction) override;
  STDMETHODIMP put_ReadMode(LONG mode) override;
  STDMETHODIMP get_ReadMode(LONG* mode) override;
  STDMETHODIMP put_PlaySpeed(double speed) override;
  STDMETHODIMP get_PlaySpeed(double* speed) override;
  STDMETHODIMP put_WaitFactor(LONG factor) override;
  STDMETHODIMP get_WaitFactor(LONG* factor) override;
  STDMETHODIMP put_RetryCount(LONG count) override;
  STDMETHODIMP get_RetryCount(LONG* count) override;
  STDMETHODIMP put_RetryInterval(LONG seconds) override;
  STDMETHODIMP get_RetryInterval(LONG* seconds) override;
  STDMETHODIMP put_Port(LONG port) override;
  STDMETHODIMP get_Port(LONG* port) override;
  STDMETHODIMP put_Timeout(LONG seconds) override;
  STDMETHODIMP get_Timeout(LONG* seconds) override;
  STDMETHODIMP put_ProxyMode(LONG mode) override;
  STDMETHODIMP get_ProxyMode(LONG* mode) override;
  STDMETHODIMP put_ProxyServer(char* host) override;
  STDMETHODIMP get_ProxyServer(char* host) override;
  STDMETHODIMP put_ProxyPort(LONG port) override;
  STDMETHODIMP get_ProxyPort(LONG* port) override;
  STDMETHODIMP put_Uid(char* uid) override;
  STDMETHODIMP get_Uid(char* uid) override;
  STDMETHODIMP put_UserName(char* name) override;
  STDMETHODIMP get_UserName(char* name) override;
  STDMETHODIMP put_Password(char* password) override;
  STDMETHODIMP get_Password(char* password) override;
  STDMETHODIMP put_Key(char* key) override;
  STDMETHODIMP get_Key(char* key) override;
  STDMETHODIMP put_LoginUrl(char* url) override;
  STDMETHODIMP get_LoginUrl(char* url) override;
  STDMETHODIMP put_AuthUrl(char* url) override;
  STDMETHODIMP get_AuthUrl(char* url) override;
  STDMETHODIMP put_LogoutUrl(char* url) override;
  STDMETHODIMP get_LogoutUrl(char* url) override;
  STDMETHODIMP put_ScreenUrl(char* url) override;
  STDMETHODIMP get_ScreenUrl(char* url) override;
  STDMETHODIMP put_LiveStartUrl(char* url) override;
  STDMETHODIMP get_LiveStartUrl(char* url) override;
  STDMETHODIMP put_LiveStreamUrl(char* url) override;
  STDMETHODIMP get_LiveStreamUrl(char* url) override;
  STDMETHODIMP put_LiveStopUrl(char* url) override;
  STDMETHODIMP get_LiveStopUrl(char* url) override;
  STDMETHODIMP put_PlayFromTimeUrl(char* url) override;
  STDMETHODIMP get_PlayFromTimeUrl(char* url) override;
  STDMETHODIMP put_PlayUrl(char* url) override;
  STDMETHODIMP get_PlayUrl(char* url) override;
  STDMETHODIMP put_ForwardUrl(char* url) override;
  STDMETHODIMP get_ForwardUrl(char* url) override;
  STDMETHODIMP put_ReverseUrl(char* url) override;
  STDMETHODIMP get_ReverseUrl(char* url) override;
  STDMETHODIMP put_PlayStreamUrl(char* url) override;
  STDMETHODIMP get_PlayStreamUrl(char* url) override;
  STDMETHODIMP put_PlayStopUrl(char* url) override;
  STDMETHODIMP get_PlayStopUrl(char* url) override;
  STDMETHODIMP put_FastForwardUrl(char* url) override;
  STDMETHODIMP get_FastForwardUrl(char* url) override;
  STDMETHODIMP put_FastReverseUrl(char* url) override;
  STDMETHODIMP get_FastReverseUrl(char* url) override;
  STDMETHODIMP put_StepBackwardUrl(char* url) override;
  STDMETHODIMP get_StepBackwardUrl(char* url) override;
  STDMETHODIMP put_StepForwardUrl(char* url) override;
  STDMETHODIMP get_StepForwardUrl(char* url) override;
  STDMETHODIMP put_StepBackwardByTimeUrl(char* url) override;
  STDMETHODIMP get_StepBackwardByTimeUrl(char* url) override;
  STDMETHODIMP put_StepForwardByTimeUrl(char* url) override;
  STDMETHODIMP get_StepForwardByTimeUrl(char* url) override;
  STDMETHODIMP put_InfoUrl(char* url) override;
  STDMETHODIMP get_InfoUrl(char* url) override;
  STDMETHODIMP get_QmxInfo(char* name, char* value) override;
  STDMETHODIMP put_StatusUrl(char* url) override;
  STDMETHODIMP get_StatusUrl(char* url) override;
  STDMETHODIMP GetPlayStatus(LONG* mode, LONG* speed) override;
  STDMETHODIMP put_MaskUrl(char* url) override;
  STDMETHODIMP get_MaskUrl(char* url) override;
  STDMETHODIMP put_KeepAliveUrl(char* url) override;
  STDMETHODIMP get_KeepAliveUrl(char* url) override;
  STDMETHODIMP put_KeepAliveInterval(LONG seconds) override;
  STDMETHODIMP get_KeepAliveInterval(LONG* seconds) override;
  STDMETHODIMP get_FrameText(char* text) override;
  STDMETHODIMP get_FrameNumber(ULONGLONG* number) override;
  STDMETHODIMP get_FrameReserved1(LONG* value) override;
  STDMETHODIMP get_FrameCoding(LONG* coding) override;
  STDMETHODIMP get_FrameLength(DWORD* length) override;
  STDMETHODIMP get_PictureWord(DWORD* word) override;
  STDMETHODIMP get_FrameRate(DWORD* rate) override;
  STDMETHODIMP get_PictureUnit(LONG* unit) override;
  STDMETHODIMP get_FrameModeClass(LONG* modeClass) override;
  STDMETHODIMP get_SkipFactor(LONG* factor) override;
  STDMETHODIMP get_PictureTime(char* text) override;
  STDMETHODIMP get_FrameReserved2(LONG* value) override;
  STDMETHODIMP get_PictureDaylightFlag(LONG* flag) override;
  STDMETHODIMP get_FrameReserved3(LONG* value) override;
  STDMETHODIMP get_ReceivedPictureTime(char* text) override;
  STDMETHODIMP get_FrameReserved4(LONG* value) override;
  STDMETHODIMP get_ReceivedPictureDaylightFlag(LONG* flags) override;
  STDMETHODIMP put_DisplayRate(LONG rate) override;
  STDMETHODIMP get_DisplayRate(LONG* rate) override;
  STDMETHODIMP put_ModelUrl(char* url) override;
  STDMETHODIMP get_ModelUrl(char* url) override;
  STDMETHODIMP put_SendPlayRequests(LONG send) override;
  STDMETHODIMP get_SendPlayRequests(LONG* send) override;
  STDMETHODIMP LoadQmxInfo(char* text, LONG length) override;

  // Arms the delivery timer: once, after `milliseconds`, or after 0.1 ms for 0 or less.
  virtual void ArmDeliveryTimer(LONGLONG milliseconds);

  // For tests and the host.
  CQmxHttpReceiverOutPin* Pin() const { return m_pin; }
  LONG PlayState() const;
  LONG QueuedFrames() const;
  // "HTTP_KEEP_ALIVE_TIMER_%X" with the drawn value.
  std::string KeepAliveTimerName() const;
  static constexpr DWORD kThreadEndWaitMs = 30000;

 private:
  CQmxHttpReceiver(LPUNKNOWN outer, HRESULT* phr, IQmxReceiverClock& clock);

  // The construction under the state lock; FALSE with *phr set when something is missing.
  BOOL Construct(HRESULT* phr, IQmxReceiverClock& clock);
  void StartReceiveThread();
  void EndThreads();
  HRESULT PutText(CString QmxReceiverSettings::*field, const char* text, size_t limit);
  HRESULT GetText(const CString QmxReceiverSettings::*field, char* out, size_t capacity);
  HRESULT PutUrl(QmxUrl url, const char* text);
  HRESULT GetUrl(QmxUrl url, char* out);
  HRESULT PutNumber(LONG QmxReceiverSettings::*field, LONG value, LONG low, LONG high);
  HRESULT PutUnsigned(LONG QmxReceiverSettings::*field, LONG value, DWORD high);
  HRESULT GetNumber(const LONG QmxReceiverSettings::*field, LONG* out);
  // The frame getters read one header copy under the information lock.
  template <class Read>
  HRESULT ReadDelivered(Read read);
  template <class Read>
  HRESULT ReadReceived(Read read);
  // A request of the settings' URL (or `url` built from it) with its retries.
  BOOL SendRequest(const CString& url, DWORD parts, CommandAnswer* answer);
  void TakeLoginReply(const CommandAnswer& answer, BOOL* uidFound);

  std::shared_ptr<QmxReceiverShared> m_shared;
  CQmxHttpReceiverOutPin* m_pin = nullptr;
  std::unique_ptr<CQmxReceiverPlant> m_plant;
  std::unique_ptr<CQmxPlayControl> m_control;
  HANDLE m_receiveThread = nullptr;
  std::atomic<LONG> m_reservedValue{0};
  int m_timerPeriods = 0;
};
