// CRtpReceiverFilter: the RTP receiver source filter, one implementation for the recorder build
// (korfilters::c_core_main, "RTP Receiver QX") and the camera build (camfilters::c_core_main,
// "RTP Receiver TRCAM"), told apart by their RtpReceiverBuild. It joins one RTP session over
// UDP (unicast or multicast, IPv4 or IPv6), tells the device over HTTP where to send, runs the
// session's RTCP, and hands every packet whole to its "RTP Packet" pin.
#pragma once

#include <afx.h>
#include <streams.h>

#include <memory>

#include "lumora/rtp_receiver.h"
#include "rtp/receiver/rtp_packet_pin.h"
#include "rtp/receiver/rtp_receiver_build.h"
#include "rtp/receiver/rtp_receiver_data.h"

class CRtpReceiverFilter : public CSource,
                           public CBaseStreamControl,
                           public IRTPReceiver,
                           public IDOVLRTPReceiverLog,
                           public ILiveHTTP_Sender,
                           public ISpecifyPropertyPages {
 public:
  ~CRtpReceiverFilter() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP GetPages(CAUUID* pages) override;
  STDMETHODIMP Run(REFERENCE_TIME start) override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Stop() override;
  STDMETHODIMP GetState(DWORD milliseconds, FILTER_STATE* state) override;

  // IRTPReceiver (its methods that ILiveHTTP_Sender repeats are the same implementation).
  STDMETHODIMP put_Multicast(LONG mode) override;
  STDMETHODIMP get_Multicast(LONG* mode) override;
  STDMETHODIMP put_MulticastAddress(char* address) override;
  STDMETHODIMP get_MulticastAddress(char* address) override;
  STDMETHODIMP put_Port(LONG port) override;
  STDMETHODIMP get_Port(LONG* port) override;
  STDMETHODIMP StartSession(char* cname) override;
  STDMETHODIMP StartReceive() override;
  STDMETHODIMP EndSession(char* reason) override;
  STDMETHODIMP StopReceive() override;
  STDMETHODIMP get_Receiving(LONG* receiving) override;
  STDMETHODIMP get_LocalSSRC(DWORD* ssrc) override;
  STDMETHODIMP put_RtcpBandwidth(LONG bitsPerSecond) override;
  STDMETHODIMP get_RtcpBandwidth(LONG* bitsPerSecond) override;
  STDMETHODIMP SetPartners(IUnknown* sender, IUnknown* receiver) override;
  STDMETHODIMP GetSenders(LONG* count, DWORD** ssrcs) override;
  STDMETHODIMP GetMembers(LONG* count, DWORD** ssrcs) override;
  STDMETHODIMP GetSourceInfo(DWORD ssrc, RtpSenderInfoWords* info) override;
  STDMETHODIMP GetReportBlocks(DWORD ssrc, LONG* count, RtpReportBlockWords** blocks) override;
  STDMETHODIMP put_SdesItem(LONG type, char* text) override;
  STDMETHODIMP GetSdesItem(DWORD ssrc, LONG type, char** text) override;
  STDMETHODIMP BuildReportBlock(RtpSenderInfoWords lastSenderReport, RtpReportBlockWords* block,
                                RtpSequenceWords* sequence) override;
  STDMETHODIMP MarkLocalSender() override;
  STDMETHODIMP StampLocalRtpTime() override;
  STDMETHODIMP put_LocalHoldFlag(BYTE hold) override;
  STDMETHODIMP get_PacketCounter(DWORD** counter) override;
  STDMETHODIMP put_PacketCounter(DWORD* counter) override;
  STDMETHODIMP put_ReceiveMode(BYTE mode) override;
  STDMETHODIMP get_ReceiveMode(BYTE* mode) override;
  STDMETHODIMP put_MulticastAddressV6(char* address) override;
  STDMETHODIMP get_MulticastAddressV6(char* address) override;
  STDMETHODIMP put_PortSearchLimit(LONG limit) override;
  STDMETHODIMP get_PortSearchLimit(LONG* limit) override;
  STDMETHODIMP get_DeliveryMode(LONG* mode) override;
  STDMETHODIMP put_DeliveryMode(LONG mode) override;
  STDMETHODIMP put_StreamCodec(LONG* codec) override;
  STDMETHODIMP get_StreamCodec(LONG* codec) override;
  STDMETHODIMP SendNotification() override;

  // IDOVLRTPReceiverLog
  STDMETHODIMP put_Log(LONG mode) override;
  STDMETHODIMP get_Log(LONG* mode) override;
  STDMETHODIMP put_LogFile(char* name) override;
  STDMETHODIMP get_LogFile(char* name) override;

  // ILiveHTTP_Sender
  STDMETHODIMP Login() override;
  STDMETHODIMP Logout() override;
  STDMETHODIMP put_HttpSender(LONG on) override;
  STDMETHODIMP GetDeviceInfo() override;
  STDMETHODIMP SendLiveStop() override;
  STDMETHODIMP SendExtraRequest() override;
  STDMETHODIMP put_Interval(LONG interval) override;
  STDMETHODIMP put_CameraId(char* text) override;
  STDMETHODIMP put_BlackWhite(LONG mode) override;
  STDMETHODIMP put_Mask(char* text) override;
  STDMETHODIMP get_HttpActive(LONG* active) override;
  STDMETHODIMP put_NotifyWindow(HWND window) override;
  STDMETHODIMP get_NotifyWindow(HWND* window) override;
  STDMETHODIMP put_RetryCount(LONG count) override;
  STDMETHODIMP get_RetryCount(LONG* count) override;
  STDMETHODIMP put_RetryInterval(LONG seconds) override;
  STDMETHODIMP get_RetryInterval(LONG* seconds) override;
  STDMETHODIMP put_HttpPort(LONG port) override;
  STDMETHODIMP get_HttpPort(LONG* port) override;
  STDMETHODIMP put_HttpTimeout(LONG seconds) override;
  STDMETHODIMP get_HttpTimeout(LONG* seconds) override;
  STDMETHODIMP put_ProxyMode(LONG mode) override;
  STDMETHODIMP get_ProxyMode(LONG* mode) override;
  STDMETHODIMP put_ProxyAddress(char* text) override;
  STDMETHODIMP get_ProxyAddress(char* text) override;
  STDMETHODIMP put_ProxyPort(LONG port) override;
  STDMETHODIMP get_ProxyPort(LONG* port) override;
  STDMETHODIMP put_SessionId(char* text) override;
  STDMETHODIMP get_SessionId(char* text) override;
  STDMETHODIMP put_UserName(char* text) override;
  STDMETHODIMP get_UserName(char* text) override;
  STDMETHODIMP put_Password(char* text) override;
  STDMETHODIMP get_Password(char* text) override;
  STDMETHODIMP put_LoginKey(char* text) override;
  STDMETHODIMP get_LoginKey(char* text) override;
  STDMETHODIMP put_PortParamName(char* text) override;
  STDMETHODIMP get_PortParamName(char* text) override;
  STDMETHODIMP put_LoginPageUrl(char* text) override;
  STDMETHODIMP get_LoginPageUrl(char* text) override;
  STDMETHODIMP put_LoginUrl(char* text) override;
  STDMETHODIMP get_LoginUrl(char* text) override;
  STDMETHODIMP put_LogoutUrl(char* text) override;
  STDMETHODIMP get_LogoutUrl(char* text) override;
  STDMETHODIMP put_DeviceInfoUrl1(char* text) override;
  STDMETHODIMP get_DeviceInfoUrl1(char* text) override;
  STDMETHODIMP put_DeviceInfoUrl2(char* text) override;
  STDMETHODIMP get_DeviceInfoUrl2(char* text) override;
  STDMETHODIMP put_LiveStopUrl(char* text) override;
  STDMETHODIMP get_LiveStopUrl(char* text) override;
  STDMETHODIMP put_ParameterUrl(char* text) override;
  STDMETHODIMP get_ParameterUrl(char* text) override;
  STDMETHODIMP GetParameter(char* name, char* value) override;
  STDMETHODIMP put_KeepAlivePath(char* text) override;
  STDMETHODIMP get_KeepAlivePath(char* text) override;
  STDMETHODIMP put_KeepAliveInterval(LONG seconds) override;
  STDMETHODIMP get_KeepAliveInterval(LONG* seconds) override;
  STDMETHODIMP put_ExtraUrl(char* text) override;
  STDMETHODIMP get_ExtraUrl(char* text) override;
  STDMETHODIMP put_IntervalUrl(char* text) override;
  STDMETHODIMP get_IntervalUrl(char* text) override;
  STDMETHODIMP put_CameraIdUrl(char* text) override;
  STDMETHODIMP get_CameraIdUrl(char* text) override;
  STDMETHODIMP put_BlackWhiteUrl(char* text) override;
  STDMETHODIMP get_BlackWhiteUrl(char* text) override;
  STDMETHODIMP put_MaskUrl(char* text) override;
  STDMETHODIMP get_MaskUrl(char* text) override;
  STDMETHODIMP ParseParameters(char* text, LONG length) override;
  STDMETHODIMP put_LocalPort(LONG port) override;
  STDMETHODIMP get_LocalPort(LONG* port) override;
  STDMETHODIMP put_DeviceAddress(char* text) override;
  STDMETHODIMP get_DeviceAddress(char* text) override;
  STDMETHODIMP ClearMembers() override;
  STDMETHODIMP put_UseSid(LONG on) override;
  STDMETHODIMP put_SecureHandle(HMODULE module) override;
  STDMETHODIMP put_SecureMode(LONG on) override;

  // For tests and the host: the state the threads and the pin share, and the pin.
  RtpReceiverData& Data() const { return *m_gd; }
  c_core_stream* Pin() const { return m_pin; }
  const RtpReceiverBuild& Build() const { return m_build; }

  // How often StartSession starts reception again when the RTCP receive channel will not start.
  static constexpr int kSessionStartAttempts = 3;

 protected:
  CRtpReceiverFilter(const RtpReceiverBuild& build, LPUNKNOWN outer, HRESULT* phr);

 private:
  // Session plumbing.
  HRESULT StartReceiveChannel();
  HRESULT RecorderStartReceive();
  HRESULT CameraStartReceive();
  void ClearMembersLocked();
  void ResetDestination();
  void ReleasePartners();
  BOOL SessionRunning() const { return m_gd->rtcpSend.running && m_gd->rtcpReceive.running; }

  // Device plumbing.
  HRESULT RecorderLogin();
  HRESULT RecorderLogout();
  BOOL FetchParameterPage();
  void FillParameters(const char* text, size_t length);
  // 0 unchanged, 1 changed (announced), -1 cannot tell.
  int CheckLiveCodec();
  BOOL DeviceMulticasts() const;
  HRESULT SendCommand(const std::string& requestText, const CString& parameter);
  std::string Setting(std::string HttpSenderBlock::*field);

  // Text settings of the HTTP block: at most 255 characters.
  HRESULT PutText(std::string HttpSenderBlock::*field, const char* text, BOOL refusedWhileRunning = FALSE,
                  BOOL nullAccepted = FALSE);
  HRESULT GetText(std::string HttpSenderBlock::*field, char* text, BOOL nullAccepted = FALSE);
  HRESULT PutNumber(LONG HttpSenderBlock::*field, LONG value, LONG low, LONG high, BOOL refusedWhileRunning);
  HRESULT GetNumber(LONG HttpSenderBlock::*field, LONG* value);

  const RtpReceiverBuild& m_build;
  std::shared_ptr<RtpReceiverData> m_gd;
  c_core_stream* m_pin = nullptr;
  CCritSec m_interfaceLock;
  BOOL m_timerPeriodSet = FALSE;
  BOOL m_winsockStarted = FALSE;
};

namespace korfilters {
class c_core_main : public CRtpReceiverFilter {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);

 private:
  c_core_main(LPUNKNOWN outer, HRESULT* phr) : CRtpReceiverFilter(RecorderRtpReceiverBuild(), outer, phr) {}
};
}  // namespace korfilters

namespace camfilters {
class c_core_main : public CRtpReceiverFilter {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);

 private:
  c_core_main(LPUNKNOWN outer, HRESULT* phr) : CRtpReceiverFilter(CameraRtpReceiverBuild(), outer, phr) {}
};
}  // namespace camfilters
