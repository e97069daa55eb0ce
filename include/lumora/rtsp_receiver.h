// The RTSP receiver's interface IRTSPReceiver ("RTSP Receiver"): where the camera is, how to
// reach it (directly or tunnelled through HTTP, UDP or TCP interleaved), the account, the
// retry and health-check settings, and the start and stop of live delivery. The receiver runs
// the RTSP session through the companion client library LumoraRtsp.so and delivers each RTP
// packet as one sample on its "RTP Video" pin (payload types 96 and 98) or its "RTP Audio"
// pin (0, 97, 99 and 100).
//
// Conventions: numbers are 32-bit; a put answers S_OK, or E_FAIL and keeps the old value for
// a value out of bounds or, for every put but put_SecureHandle and put_SecureMode, while the
// receiver delivers. Texts are zero-terminated and stored with at most 255 characters; a
// text get writes at most 256 bytes (terminator included) into the caller's buffer.
#pragma once

#include <objbase.h>

// {4F888D77-12FF-43DD-A980-48B640CE66C0}
DEFINE_GUID(IID_IRTSPReceiver, 0x4f888d77, 0x12ff, 0x43dd, 0xa9, 0x80, 0x48, 0xb6, 0x40, 0xce, 0x66, 0xc0);

// Posted to the window of put_RtspNotifyWindow when a start attempt or a health check fails:
// wParam says the transport, lParam what failed.
#define WM_RTSP_NOTIFY 0x8005  // WM_APP + 5
enum RtspNotifyTransport {
  kRtspNotifyUdp = 187,  // transport modes 0 and 1
  kRtspNotifyTcp = 287,  // transport mode 2
};
enum RtspNotifyCode {
  kRtspNoticeOther = 3002,          // any other failure (no tunnel relay, an aborted call, ...)
  kRtspNoticeInvalidCall = 3003,    // the library refused the call or its configuration
  kRtspNoticeBadAnswer = 3004,      // the camera's answer could not be used
  kRtspNoticeRefused = 3005,        // 4xx: refused, among them a wrong user name or password
  kRtspNoticeServerError = 3006,    // 5xx other than 503
  kRtspNoticeUnavailable = 3007,    // 503
  kRtspNoticeNetwork = 3008,        // name not resolved, no connection, connection lost, time-out
};

// StartLive's answers besides 0 (start requested).
enum RtspStartRefusal {
  kRtspStartStatus1 = -11,  // the start status text reads -1 .. -4
  kRtspStartStatus2 = -12,
  kRtspStartStatus3 = -13,
  kRtspStartStatus4 = -14,
  kRtspStartModeOff = -15,  // the device's sRtspMode_... parameter is not 1
};

DECLARE_INTERFACE_(IRTSPReceiver, IUnknown) {
  // Asks the session thread to start (or restart) delivery; 0, or a refusal above.
  STDMETHOD(StartLive)() PURE;
  // Ends delivery and waits (up to the time-out) for the session thread; S_OK.
  STDMETHOD(StopLive)() PURE;
  // 3: RTSP directly to the device; 4: tunnelled through HTTP (default 3).
  STDMETHOD(put_ConnectionType)(LONG type) PURE;
  STDMETHOD(get_ConnectionType)(LONG* type) PURE;
  // 0 UDP, 1 UDP falling back to TCP interleaved, 2 TCP interleaved (default 0).
  STDMETHOD(put_TransportMode)(LONG mode) PURE;
  STDMETHOD(get_TransportMode)(LONG* mode) PURE;
  // Seconds, 1..90 (default 30): the library's time-out, the tunnel's, and the stop waits.
  STDMETHOD(put_Timeout)(LONG seconds) PURE;
  STDMETHOD(get_Timeout)(LONG* seconds) PURE;
  // -1..255 (default 2): further attempts after a failure; -1 without end, 0 none.
  STDMETHOD(put_RtspRetryCount)(LONG count) PURE;
  STDMETHOD(get_RtspRetryCount)(LONG* count) PURE;
  // Seconds between attempts, 0..600 (default 10).
  STDMETHOD(put_RtspRetryInterval)(LONG seconds) PURE;
  STDMETHOD(get_RtspRetryInterval)(LONG* seconds) PURE;
  // The device's address; a port written after it ("192.0.2.7:8554", "[2001:db8::1]:554") is
  // dropped; an IPv6 address without brackets is kept whole.
  STDMETHOD(put_ServerAddress)(char* address) PURE;
  STDMETHOD(get_ServerAddress)(char* address) PURE;
  // 0..65535 (default 554).
  STDMETHOD(put_RtspPort)(LONG port) PURE;
  STDMETHOD(get_RtspPort)(LONG* port) PURE;
  // The device's HTTP port for the tunnel, 0..65535 (default 80).
  STDMETHOD(put_TunnelHttpPort)(LONG port) PURE;
  STDMETHOD(get_TunnelHttpPort)(LONG* port) PURE;
  // Seconds between health checks while delivering, at least 1 (default 30).
  STDMETHOD(put_HealthCheckInterval)(LONG seconds) PURE;
  STDMETHOD(get_HealthCheckInterval)(LONG* seconds) PURE;
  // The window that receives WM_RTSP_NOTIFY; not null.
  STDMETHOD(put_RtspNotifyWindow)(HWND window) PURE;
  // The tunnel's proxy: 0 the system's configuration, 1 direct, 2 the named proxy.
  STDMETHOD(put_RtspProxyMode)(LONG mode) PURE;
  STDMETHOD(get_RtspProxyMode)(LONG* mode) PURE;
  STDMETHOD(put_RtspProxyPort)(LONG port) PURE;
  STDMETHOD(get_RtspProxyPort)(LONG* port) PURE;
  STDMETHOD(put_RtspProxyAddress)(char* address) PURE;
  STDMETHOD(get_RtspProxyAddress)(char* address) PURE;
  // 1 MPEG-4, 2 H.264: which device parameter StartLive checks (default 1).
  STDMETHOD(put_Codec)(LONG codec) PURE;
  STDMETHOD(get_Codec)(LONG* codec) PURE;
  // The RTSP request path (default "/MediaInput/mpeg4"); not empty; one trailing '/' dropped.
  STDMETHOD(put_RtspPath)(char* path) PURE;
  STDMETHOD(get_RtspPath)(char* path) PURE;
  // Mode 0 no authentication, 1 Basic, 2 and 3 the HTTP library answers the tunnel's
  // challenges; modes 1..3 answer the camera's RTSP challenges (Basic or Digest). Modes 1..3
  // need a user name and a password; an empty text keeps the stored one.
  STDMETHOD(put_Account)(char* user, char* password, LONG mode) PURE;
  STDMETHOD(get_Account)(char* user, char* password, LONG* mode) PURE;
  // A number text; -1 .. -4 make StartLive refuse with -11 .. -14.
  STDMETHOD(put_StartStatus)(char* status) PURE;
  STDMETHOD(get_StartStatus)(char* status) PURE;
  // The device's name=value lines; GetParameter answers S_FALSE for a name not there.
  STDMETHOD(ParseParameters)(char* text, LONG length) PURE;
  STDMETHOD(GetParameter)(char* name, char* value) PURE;
  // 1..4 (default 1).
  STDMETHOD(put_StreamNumber)(LONG number) PURE;
  STDMETHOD(get_StreamNumber)(LONG* number) PURE;
  // Text appended to the device's host name by the tunnel's HTTP client; kept only when it
  // holds a '%'.
  STDMETHOD(put_HostSuffix)(char* suffix) PURE;
  STDMETHOD(get_HostSuffix)(char* suffix) PURE;
  // 0 or 1; kept for the host, read by nothing else.
  STDMETHOD(put_RtspFlag)(LONG flag) PURE;
  STDMETHOD(get_RtspFlag)(LONG* flag) PURE;
  // The secure transport module (lumora/secure_transport.h) whose two instances carry the
  // tunnel's GET and POST while the secure mode is 1; null releases them.
  STDMETHOD(put_SecureHandle)(HMODULE module) PURE;
  STDMETHOD(put_SecureMode)(LONG mode) PURE;
};
