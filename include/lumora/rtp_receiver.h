// The RTP receivers' interfaces, the same in the recorder build ("RTP Receiver QX") and the
// camera build ("RTP Receiver TRCAM"):
//   IRTPReceiver          the RTP session: addresses, ports and modes of the three channels
//                         (RTP receive, RTCP send, RTCP receive), reception and the RTCP
//                         session, partner filters, the participant table;
//   ILiveHTTP_Sender      the device's HTTP side: connection and account, request texts,
//                         login, device information, keep-alive thread, device commands; it
//                         repeats most IRTPReceiver methods, each behaving as its twin;
//   IDOVLRTPReceiverLog   the receive channel's text log.
// And the one interface of a partner RTP sender (another filter, outside this module) that the
// receivers call for port and SSRC exchange and for the sender information of their reports.
//
// Conventions: numbers are 32-bit; setters answer S_OK, or E_FAIL and keep the old value when
// they refuse one. Texts are zero-terminated, at most 255 characters; a text getter writes at
// most 256 bytes (terminator included) into the caller's buffer. Arrays and texts handed out
// (GetSenders, GetMembers, GetReportBlocks, GetSdesItem) are CoTaskMemAlloc blocks the caller
// frees with CoTaskMemFree.
#pragma once

#include <objbase.h>

// {B57678B2-1E27-439F-9CF0-A1DDD020627E}
DEFINE_GUID(IID_IRTPReceiver, 0xb57678b2, 0x1e27, 0x439f, 0x9c, 0xf0, 0xa1, 0xdd, 0xd0, 0x20, 0x62, 0x7e);
// {BD994473-AF48-4343-B5DF-2822979F5184}
DEFINE_GUID(IID_ILiveHTTP_Sender, 0xbd994473, 0xaf48, 0x4343, 0xb5, 0xdf, 0x28, 0x22, 0x97, 0x9f, 0x51, 0x84);
// {E774EFC5-4CD6-417D-B278-DFA96BA95508}
DEFINE_GUID(IID_IDOVLRTPReceiverLog, 0xe774efc5, 0x4cd6, 0x417d, 0xb2, 0x78, 0xdf, 0xa9, 0x6b, 0xa9, 0x55, 0x08);
// {EB0C2636-F3C6-43AC-8B87-AFE4D4815CE9}: the partner RTP sender.
DEFINE_GUID(IID_IRtpPartnerSender, 0xeb0c2636, 0xf3c6, 0x43ac, 0x8b, 0x87, 0xaf, 0xe4, 0xd4, 0x81, 0x5c, 0xe9);

// Window messages posted to the notify window: an event code in wParam, a detail in lParam.
#define WM_RTPRECEIVER_DEVICE 0x0401  // WM_USER + 1: 200 the device stopped answering, 201 back
#define WM_RTPRECEIVER_CODEC 0x8002   // WM_APP + 2: 102 the device's live codec changed
enum RtpReceiverNotifyCode {
  kRtpReceiverDeviceSilent = 200,
  kRtpReceiverDeviceBack = 201,
  kRtpReceiverCodecChanged = 102,
};

// Filter-graph events of the receivers (IMediaEventEx on the host's graph):
//   EC_USER+1  an event, timer or thread call failed: GetLastError's code
//   EC_USER+2  a socket call failed: WSAGetLastError's code
//   EC_USER+3  1 an invalid RTCP compound, 3 a wait failed, 4 no memory
//   EC_USER+4  a BYE removed a participant: its SSRC, and the reason text (readable only while
//              the event is being raised: a host that reads it later gets a copy's address)
//   EC_USER+5  an RTCP compound was built or processed (0, 0)

// Stream codec of the device (put_StreamCodec, get_StreamCodec).
enum RtpStreamCodec : LONG {
  kRtpCodecJpeg = 0,
  kRtpCodecMpeg4 = 1,
  kRtpCodecH264Qm = 2,    // H.264 of a QM-family recorder
  kRtpCodecH264KoPx = 3,  // H.264 of a KO- or PX-family recorder
};

// RTCP sender information (an SR's five words, host order) and a reception report block (six
// words: SSRC; cumulative lost in the upper 24 bits above the fraction lost; extended highest
// sequence number; jitter; LSR; DLSR) as the receivers hand them across their interfaces.
struct RtpSenderInfoWords {
  DWORD ntpSeconds;
  DWORD ntpFraction;
  DWORD rtpTimestamp;
  DWORD packetCount;
  DWORD octetCount;
};
struct RtpReportBlockWords {
  DWORD ssrc;
  DWORD lost;
  DWORD extendedMax;
  DWORD jitter;
  DWORD lsr;
  DWORD dlsr;
};
// The RFC 3550 A.1 source state of one participant, ten words in the RFC's order (max_seq,
// cycles, base_seq, bad_seq, probation, received, expected_prior, received_prior, transit,
// jitter); BuildReportBlock advances its expected_prior and received_prior.
struct RtpSequenceWords {
  DWORD words[10];
};

DECLARE_INTERFACE_(IRTPReceiver, IUnknown) {
  // Multicast (1) or unicast (0); switching resets an address that does not fit the mode.
  STDMETHOD(put_Multicast)(LONG mode) PURE;
  STDMETHOD(get_Multicast)(LONG* mode) PURE;
  // The IPv4 address of all three channels (a group in multicast mode).
  STDMETHOD(put_MulticastAddress)(char* address) PURE;
  STDMETHOD(get_MulticastAddress)(char* address) PURE;
  // The even RTP port; the RTCP ports are port + 1. After a start, the port actually bound.
  STDMETHOD(put_Port)(LONG port) PURE;
  STDMETHOD(get_Port)(LONG* port) PURE;
  // The RTCP session (after SetPartners): reception, RTCP sending and receiving, CNAME.
  STDMETHOD(StartSession)(char* cname) PURE;
  // Reception alone (no partners).
  STDMETHOD(StartReceive)() PURE;
  // Ends the session with a BYE carrying the reason.
  STDMETHOD(EndSession)(char* reason) PURE;
  STDMETHOD(StopReceive)() PURE;
  STDMETHOD(get_Receiving)(LONG* receiving) PURE;
  STDMETHOD(get_LocalSSRC)(DWORD* ssrc) PURE;
  // RTCP bandwidth in bits per second, 1 to 1,000,000.
  STDMETHOD(put_RtcpBandwidth)(LONG bitsPerSecond) PURE;
  STDMETHOD(get_RtcpBandwidth)(LONG* bitsPerSecond) PURE;
  // A partner sender (IRtpPartnerSender) and/or a partner receiver (IRTPReceiver); at least
  // the receiver partner is needed.
  STDMETHOD(SetPartners)(IUnknown* sender, IUnknown* receiver) PURE;
  STDMETHOD(GetSenders)(LONG* count, DWORD** ssrcs) PURE;
  STDMETHOD(GetMembers)(LONG* count, DWORD** ssrcs) PURE;
  // The last sender report of a participant.
  STDMETHOD(GetSourceInfo)(DWORD ssrc, RtpSenderInfoWords* info) PURE;
  // The report blocks of a participant's last SR or RR.
  STDMETHOD(GetReportBlocks)(DWORD ssrc, LONG* count, RtpReportBlockWords** blocks) PURE;
  // The local participant's SDES item of type 1 (CNAME) to 7 (NOTE).
  STDMETHOD(put_SdesItem)(LONG type, char* text) PURE;
  STDMETHOD(GetSdesItem)(DWORD ssrc, LONG type, char** text) PURE;
  // One RFC 3550 A.3 report block (its SSRC word left to the caller).
  STDMETHOD(BuildReportBlock)(RtpSenderInfoWords lastSenderReport, RtpReportBlockWords* block,
                              RtpSequenceWords* sequence) PURE;
  STDMETHOD(MarkLocalSender)() PURE;
  STDMETHOD(StampLocalRtpTime)() PURE;
  STDMETHOD(put_LocalHoldFlag)(BYTE hold) PURE;
  // A host counter that grows by one per packet queued (wrapping to 0).
  STDMETHOD(get_PacketCounter)(DWORD** counter) PURE;
  STDMETHOD(put_PacketCounter)(DWORD* counter) PURE;
  // 1: the three channels use IPv6 and the IPv6 address texts.
  STDMETHOD(put_ReceiveMode)(BYTE mode) PURE;
  STDMETHOD(get_ReceiveMode)(BYTE* mode) PURE;
  STDMETHOD(put_MulticastAddressV6)(char* address) PURE;
  STDMETHOD(get_MulticastAddressV6)(char* address) PURE;
  STDMETHOD(put_PortSearchLimit)(LONG limit) PURE;
  STDMETHOD(get_PortSearchLimit)(LONG* limit) PURE;
  STDMETHOD(get_DeliveryMode)(LONG* mode) PURE;
  STDMETHOD(put_DeliveryMode)(LONG mode) PURE;
  STDMETHOD(put_StreamCodec)(LONG* codec) PURE;
  STDMETHOD(get_StreamCodec)(LONG* codec) PURE;
  // Posts WM_RTPRECEIVER_CODEC / kRtpReceiverCodecChanged to the notify window.
  STDMETHOD(SendNotification)() PURE;
};

DECLARE_INTERFACE_(ILiveHTTP_Sender, IUnknown) {
  // The device session: the recorder's login (login page, scrambled login, parameter page) or
  // the camera's parameter page; logout.
  STDMETHOD(Login)() PURE;
  STDMETHOD(Logout)() PURE;
  // 1 starts the keep-alive thread, 0 stops it (see get_HttpActive).
  STDMETHOD(put_HttpSender)(LONG on) PURE;
  // The device-information requests that tell the device the RTP port.
  STDMETHOD(GetDeviceInfo)() PURE;
  STDMETHOD(SendLiveStop)() PURE;
  // Camera commands (the recorder build answers S_OK and does nothing).
  STDMETHOD(SendExtraRequest)() PURE;
  STDMETHOD(put_Interval)(LONG interval) PURE;
  STDMETHOD(put_CameraId)(char* text) PURE;
  STDMETHOD(put_BlackWhite)(LONG mode) PURE;
  // Recorder command (the camera build answers S_OK and does nothing).
  STDMETHOD(put_Mask)(char* text) PURE;
  STDMETHOD(StartSession)(char* cname) PURE;
  STDMETHOD(StartReceive)() PURE;
  STDMETHOD(EndSession)(char* reason) PURE;
  STDMETHOD(StopReceive)() PURE;
  STDMETHOD(get_HttpActive)(LONG* active) PURE;
  STDMETHOD(put_NotifyWindow)(HWND window) PURE;
  STDMETHOD(get_NotifyWindow)(HWND* window) PURE;
  STDMETHOD(put_RetryCount)(LONG count) PURE;
  STDMETHOD(get_RetryCount)(LONG* count) PURE;
  STDMETHOD(put_RetryInterval)(LONG seconds) PURE;
  STDMETHOD(get_RetryInterval)(LONG* seconds) PURE;
  STDMETHOD(put_HttpPort)(LONG port) PURE;
  STDMETHOD(get_HttpPort)(LONG* port) PURE;
  STDMETHOD(put_HttpTimeout)(LONG seconds) PURE;
  STDMETHOD(get_HttpTimeout)(LONG* seconds) PURE;
  STDMETHOD(put_ProxyMode)(LONG mode) PURE;
  STDMETHOD(get_ProxyMode)(LONG* mode) PURE;
  STDMETHOD(put_ProxyAddress)(char* text) PURE;
  STDMETHOD(get_ProxyAddress)(char* text) PURE;
  STDMETHOD(put_ProxyPort)(LONG port) PURE;
  STDMETHOD(get_ProxyPort)(LONG* port) PURE;
  STDMETHOD(put_SessionId)(char* text) PURE;
  STDMETHOD(get_SessionId)(char* text) PURE;
  STDMETHOD(put_UserName)(char* text) PURE;
  STDMETHOD(get_UserName)(char* text) PURE;
  STDMETHOD(put_Password)(char* text) PURE;
  STDMETHOD(get_Password)(char* text) PURE;
  STDMETHOD(put_LoginKey)(char* text) PURE;
  STDMETHOD(get_LoginKey)(char* text) PURE;
  STDMETHOD(put_PortParamName)(char* text) PURE;
  STDMETHOD(get_PortParamName)(char* text) PURE;
  STDMETHOD(put_LoginPageUrl)(char* text) PURE;
  STDMETHOD(get_LoginPageUrl)(char* text) PURE;
  STDMETHOD(put_LoginUrl)(char* text) PURE;
  STDMETHOD(get_LoginUrl)(char* text) PURE;
  STDMETHOD(put_LogoutUrl)(char* text) PURE;
  STDMETHOD(get_LogoutUrl)(char* text) PURE;
  STDMETHOD(put_DeviceInfoUrl1)(char* text) PURE;
  STDMETHOD(get_DeviceInfoUrl1)(char* text) PURE;
  STDMETHOD(put_DeviceInfoUrl2)(char* text) PURE;
  STDMETHOD(get_DeviceInfoUrl2)(char* text) PURE;
  STDMETHOD(put_LiveStopUrl)(char* text) PURE;
  STDMETHOD(get_LiveStopUrl)(char* text) PURE;
  STDMETHOD(put_ParameterUrl)(char* text) PURE;
  STDMETHOD(get_ParameterUrl)(char* text) PURE;
  // A value of the device's parameter page.
  STDMETHOD(GetParameter)(char* name, char* value) PURE;
  STDMETHOD(put_KeepAlivePath)(char* text) PURE;
  STDMETHOD(get_KeepAlivePath)(char* text) PURE;
  STDMETHOD(put_KeepAliveInterval)(LONG seconds) PURE;
  STDMETHOD(get_KeepAliveInterval)(LONG* seconds) PURE;
  STDMETHOD(put_ExtraUrl)(char* text) PURE;
  STDMETHOD(get_ExtraUrl)(char* text) PURE;
  STDMETHOD(put_IntervalUrl)(char* text) PURE;
  STDMETHOD(get_IntervalUrl)(char* text) PURE;
  STDMETHOD(put_CameraIdUrl)(char* text) PURE;
  STDMETHOD(get_CameraIdUrl)(char* text) PURE;
  STDMETHOD(put_BlackWhiteUrl)(char* text) PURE;
  STDMETHOD(get_BlackWhiteUrl)(char* text) PURE;
  STDMETHOD(put_MaskUrl)(char* text) PURE;
  STDMETHOD(get_MaskUrl)(char* text) PURE;
  // The IRTPReceiver methods, again.
  STDMETHOD(put_Multicast)(LONG mode) PURE;
  STDMETHOD(get_Multicast)(LONG* mode) PURE;
  STDMETHOD(put_ReceiveMode)(BYTE mode) PURE;
  STDMETHOD(get_ReceiveMode)(BYTE* mode) PURE;
  STDMETHOD(put_MulticastAddress)(char* address) PURE;
  STDMETHOD(get_MulticastAddress)(char* address) PURE;
  STDMETHOD(put_MulticastAddressV6)(char* address) PURE;
  STDMETHOD(get_MulticastAddressV6)(char* address) PURE;
  STDMETHOD(put_Port)(LONG port) PURE;
  STDMETHOD(get_Port)(LONG* port) PURE;
  STDMETHOD(put_PortSearchLimit)(LONG limit) PURE;
  STDMETHOD(get_PortSearchLimit)(LONG* limit) PURE;
  STDMETHOD(get_Receiving)(LONG* receiving) PURE;
  STDMETHOD(get_LocalSSRC)(DWORD* ssrc) PURE;
  STDMETHOD(put_RtcpBandwidth)(LONG bitsPerSecond) PURE;
  STDMETHOD(get_RtcpBandwidth)(LONG* bitsPerSecond) PURE;
  STDMETHOD(SetPartners)(IUnknown* sender, IUnknown* receiver) PURE;
  STDMETHOD(GetSenders)(LONG* count, DWORD** ssrcs) PURE;
  STDMETHOD(GetMembers)(LONG* count, DWORD** ssrcs) PURE;
  STDMETHOD(GetSourceInfo)(DWORD ssrc, RtpSenderInfoWords* info) PURE;
  STDMETHOD(GetReportBlocks)(DWORD ssrc, LONG* count, RtpReportBlockWords** blocks) PURE;
  STDMETHOD(put_SdesItem)(LONG type, char* text) PURE;
  STDMETHOD(GetSdesItem)(DWORD ssrc, LONG type, char** text) PURE;
  STDMETHOD(BuildReportBlock)(RtpSenderInfoWords lastSenderReport, RtpReportBlockWords* block,
                              RtpSequenceWords* sequence) PURE;
  STDMETHOD(MarkLocalSender)() PURE;
  STDMETHOD(StampLocalRtpTime)() PURE;
  STDMETHOD(put_LocalHoldFlag)(BYTE hold) PURE;
  STDMETHOD(get_PacketCounter)(DWORD** counter) PURE;
  STDMETHOD(put_PacketCounter)(DWORD* counter) PURE;
  STDMETHOD(get_DeliveryMode)(LONG* mode) PURE;
  STDMETHOD(put_DeliveryMode)(LONG mode) PURE;
  STDMETHOD(put_StreamCodec)(LONG* codec) PURE;
  STDMETHOD(get_StreamCodec)(LONG* codec) PURE;
  STDMETHOD(SendNotification)() PURE;
  // Fills the device-parameter map from name=value lines.
  STDMETHOD(ParseParameters)(char* text, LONG length) PURE;
  // Bound of the limited RTP port search (the RTCP channels get value + 1).
  STDMETHOD(put_LocalPort)(LONG port) PURE;
  STDMETHOD(get_LocalPort)(LONG* port) PURE;
  STDMETHOD(put_DeviceAddress)(char* text) PURE;
  STDMETHOD(get_DeviceAddress)(char* text) PURE;
  STDMETHOD(ClearMembers)() PURE;
  // 1: requests carry "SID=" instead of "UID=".
  STDMETHOD(put_UseSid)(LONG on) PURE;
  // The secure transport module (its exports "SecureCreateInstance"/"SecureReleaseInstance");
  // secure mode 1 sends every device request through an instance of it.
  STDMETHOD(put_SecureHandle)(HMODULE module) PURE;
  STDMETHOD(put_SecureMode)(LONG on) PURE;
};

DECLARE_INTERFACE_(IDOVLRTPReceiverLog, IUnknown) {
  // 0 off, 1 error lines, 2 also one line per packet; on only while a file is open.
  STDMETHOD(put_Log)(LONG mode) PURE;
  STDMETHOD(get_Log)(LONG* mode) PURE;
  // Opens the file for appending (only while the log is off) and writes a header.
  STDMETHOD(put_LogFile)(char* name) PURE;
  STDMETHOD(get_LogFile)(char* name) PURE;
};

// The partner RTP sender: the receivers call four of its methods, by their place in its table
// (after IUnknown's three: 10 get port, 16 get SSRC, 39 get sender information, 40 set SSRC).
// The other places belong to the partner and are not called.
DECLARE_INTERFACE_(IRtpPartnerSender, IUnknown) {
  STDMETHOD(PartnerMethod3)() PURE;
  STDMETHOD(PartnerMethod4)() PURE;
  STDMETHOD(PartnerMethod5)() PURE;
  STDMETHOD(PartnerMethod6)() PURE;
  STDMETHOD(PartnerMethod7)() PURE;
  STDMETHOD(PartnerMethod8)() PURE;
  STDMETHOD(PartnerMethod9)() PURE;
  STDMETHOD(get_Port)(DWORD* port) PURE;  // 10
  STDMETHOD(PartnerMethod11)() PURE;
  STDMETHOD(PartnerMethod12)() PURE;
  STDMETHOD(PartnerMethod13)() PURE;
  STDMETHOD(PartnerMethod14)() PURE;
  STDMETHOD(PartnerMethod15)() PURE;
  STDMETHOD(get_SSRC)(DWORD* ssrc) PURE;  // 16
  STDMETHOD(PartnerMethod17)() PURE;
  STDMETHOD(PartnerMethod18)() PURE;
  STDMETHOD(PartnerMethod19)() PURE;
  STDMETHOD(PartnerMethod20)() PURE;
  STDMETHOD(PartnerMethod21)() PURE;
  STDMETHOD(PartnerMethod22)() PURE;
  STDMETHOD(PartnerMethod23)() PURE;
  STDMETHOD(PartnerMethod24)() PURE;
  STDMETHOD(PartnerMethod25)() PURE;
  STDMETHOD(PartnerMethod26)() PURE;
  STDMETHOD(PartnerMethod27)() PURE;
  STDMETHOD(PartnerMethod28)() PURE;
  STDMETHOD(PartnerMethod29)() PURE;
  STDMETHOD(PartnerMethod30)() PURE;
  STDMETHOD(PartnerMethod31)() PURE;
  STDMETHOD(PartnerMethod32)() PURE;
  STDMETHOD(PartnerMethod33)() PURE;
  STDMETHOD(PartnerMethod34)() PURE;
  STDMETHOD(PartnerMethod35)() PURE;
  STDMETHOD(PartnerMethod36)() PURE;
  STDMETHOD(PartnerMethod37)() PURE;
  STDMETHOD(PartnerMethod38)() PURE;
  STDMETHOD(GetSenderInfo)(RtpSenderInfoWords* info) PURE;  // 39
  STDMETHOD(put_SSRC)(DWORD ssrc) PURE;                     // 40
};
