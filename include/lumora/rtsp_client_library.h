// The companion RTSP client library, LumoraRtsp.so: a library of its own that the RTSP receiver
// loads with LoadLibraryA and binds by the eight export names below. It runs one RTSP 1.0
// session per handle (OPTIONS, DESCRIBE, SETUP of every audio and video stream, PLAY,
// keep-alive, TEARDOWN) over UDP or TCP interleaved transport, with Basic and Digest
// authentication, and hands every RTP packet it receives to the registered callback on a
// thread of its own.
//
// Every call takes the address of the caller's 32-bit session handle first (written by
// DllRtsp_Initialize) and returns 0 or one of the RTSP_E_ results below.
#pragma once

#include <windef.h>

#include <string>

// ---- Configuration blocks -------------------------------------------------------------------
// The fields keep their order and widths; texts are native pointers to zero-terminated texts
// that stay valid until the next DllRtsp_SetConfigExt (the library copies what it needs).
// With 32-bit pointers the offsets are 0, 4, 8, ..., 34, 36, 38 and the size 48.

// The session: where to go, how long to wait, who to be, which transports are allowed.
struct RtspConfigBlock1 {
  const char* serverAddress;   // host name, IPv4 or IPv6 address (brackets and zone allowed)
  LONG port;                   // RTSP port, 1..65535
  const char* requestPath;     // path of the request URL ("/" when null or empty)
  LONG timeoutMs;              // connect, each answer, and the longest silence of a session
  LONG healthCheckIntervalMs;  // the caller's own period; the library does not read it
  LONG authenticate;           // 1: userName and password are used when the server asks
  const char* userName;        // read only when authenticate is 1
  const char* password;        // read only when authenticate is 1; never written to a log
  WORD reserved1;
  // Transport flags: A = TCP interleaved allowed, B = UDP allowed. The receiver's transport
  // modes give: mode 0 (A 0, B 1) UDP only; mode 1 (A 1, B 1) UDP, falling back to TCP
  // interleaved when the server refuses UDP or no RTP arrives within 5 s; mode 2 (A 1, B 0)
  // TCP interleaved only. Both 0 is an invalid configuration.
  WORD tcpAllowed;             // flag A
  WORD udpAllowed;             // flag B
  BYTE reserved2[10];
};

// One per media kind: RtspConfigBlock2 for the video streams, RtspConfigBlock3 for the audio
// streams, 34 bytes each. Only three fields are read; the rest is reserved and ignored.
struct RtspStreamConfigBlock {
  WORD firstClientRtpPort;     // UDP: the first even port tried for RTP (RTCP on the next);
                               // 0 lets the library choose
  WORD reserved1[5];           // offsets 2..11 (RTCP always goes to the RTP port + 1)
  BYTE reserved2[18];          // offsets 12..29
  WORD interleavedRtpChannel;  // TCP: the channel asked for RTP (the server's answer rules)
  WORD interleavedRtcpChannel; // TCP: the channel asked for RTCP
};
typedef RtspStreamConfigBlock RtspConfigBlock2;
typedef RtspStreamConfigBlock RtspConfigBlock3;

// Handed to DllRtsp_StartDelivery; reserved: the library neither reads nor writes them.
struct RtspDeliveryBlock {
  BYTE reserved[16];
};
typedef RtspDeliveryBlock RtspDeliveryBlock1;
typedef RtspDeliveryBlock RtspDeliveryBlock2;

// ---- Packet callback ------------------------------------------------------------------------
// Called for every RTP packet received, on the library's own delivery thread (never on the
// caller's thread, never two at once for one session), from the end of a successful
// DllRtsp_StartDelivery until DllRtsp_StopDelivery or DllRtsp_Finalize returns:
//   streamIndex  the stream's position among the streams set up (SDP order, from 0)
//   mediaKind    RTSP_MEDIA_VIDEO or RTSP_MEDIA_AUDIO
//   length       the packet's length in bytes (12..65535)
//   packet       the whole RTP packet, fixed header first; valid only during the call
//   context      the value given to DllRtsp_SetCallbackListener
// Returns 0 when the packet was taken, -1 when refused (counted and logged, nothing else).
#define RTSP_MEDIA_VIDEO 1
#define RTSP_MEDIA_AUDIO 2
typedef LONG (*RtspPacketCallback)(LONG streamIndex, LONG mediaKind, LONG length, const BYTE* packet,
                                   void* context);

// ---- Results --------------------------------------------------------------------------------
#define RTSP_OK 0
#define RTSP_E_INVALID_CALL (-1)      // bad handle or argument, no configuration, wrong order
#define RTSP_E_ABORTED (-2)           // DllRtsp_Abort ended the operation
#define RTSP_E_NO_RESOURCES (-3)      // no memory, socket or free port pair
#define RTSP_E_CANNOT_RESOLVE (-4)    // the server's name did not resolve
#define RTSP_E_CANNOT_CONNECT (-5)    // the TCP connection was refused or unreachable
#define RTSP_E_CONNECTION_LOST (-6)   // the server closed or reset the connection
#define RTSP_E_TIMED_OUT (-8)         // no answer, or no data, within the time-out
#define RTSP_E_BAD_ANSWER (-20001)    // an answer not usable: malformed, no audio or video
                                      // stream, transport not allowed, redirection
#define RTSP_E_REFUSED (-20400)       // RTSP status 4xx other than 401 (404, 454, 461, ...)
#define RTSP_E_UNAUTHORIZED (-20401)  // 401: no credentials configured, or refused
#define RTSP_E_SERVER_ERROR (-20500)  // RTSP status 5xx other than 503
#define RTSP_E_UNAVAILABLE (-20503)   // RTSP status 503

// ---- Calls ----------------------------------------------------------------------------------
// DllRtsp_Initialize:        makes a session and writes its handle (never 0).
// DllRtsp_SetCallbackListener: the packet callback and its context (null callback: -1).
// DllRtsp_SetConfigExt:      reads the three blocks (copied); takes effect at the next start.
// DllRtsp_StartDelivery:     runs the session up to PLAY and starts delivery; 0 once the
//                            session delivers. A session already delivering is stopped first.
// DllRtsp_HealthCheckDemand: 0 while delivery runs; the failure that ended it otherwise
//                            (connection lost, no RTP and no answer within the time-out, the
//                            server forgot the session); -1 when not delivering.
// DllRtsp_StopDelivery:      ends delivery, sends TEARDOWN, closes; the session can start again.
// DllRtsp_Abort:             callable from any thread: the operation running returns
//                            RTSP_E_ABORTED within a moment, and any start until the next
//                            DllRtsp_StopDelivery returns it at once.
// DllRtsp_Finalize:          stops delivery and releases the session; the handle becomes 0.
typedef LONG (*DllRtsp_InitializeFunction)(LONG* session);
typedef LONG (*DllRtsp_SetCallbackListenerFunction)(LONG* session, RtspPacketCallback callback, void* context);
typedef LONG (*DllRtsp_SetConfigExtFunction)(LONG* session, const RtspConfigBlock1* block1,
                                             const RtspConfigBlock2* block2, const RtspConfigBlock3* block3);
typedef LONG (*DllRtsp_StartDeliveryFunction)(LONG* session, RtspDeliveryBlock1* block1, RtspDeliveryBlock2* block2);
typedef LONG (*DllRtsp_HealthCheckDemandFunction)(LONG* session);
typedef LONG (*DllRtsp_StopDeliveryFunction)(LONG* session);
typedef LONG (*DllRtsp_AbortFunction)(LONG* session);
typedef LONG (*DllRtsp_FinalizeFunction)(LONG* session);

#define DLLRTSP_INITIALIZE_EXPORT "DllRtsp_Initialize"
#define DLLRTSP_SET_CALLBACK_LISTENER_EXPORT "DllRtsp_SetCallbackListener"
#define DLLRTSP_SET_CONFIG_EXT_EXPORT "DllRtsp_SetConfigExt"
#define DLLRTSP_START_DELIVERY_EXPORT "DllRtsp_StartDelivery"
#define DLLRTSP_HEALTH_CHECK_DEMAND_EXPORT "DllRtsp_HealthCheckDemand"
#define DLLRTSP_STOP_DELIVERY_EXPORT "DllRtsp_StopDelivery"
#define DLLRTSP_ABORT_EXPORT "DllRtsp_Abort"
#define DLLRTSP_FINALIZE_EXPORT "DllRtsp_Finalize"

// ---- Finding the library --------------------------------------------------------------------
// The file is built beside the filter module (LumoraDsFilters.so). The filter loads it by the
// full path beside its own module, which RtspLibraryPathBeside gives from the module's
// file name; a bare LUMORA_RTSP_LIBRARY_FILE is looked for in the program's folder and then
// on the system's library path.
#define LUMORA_RTSP_LIBRARY_FILE "LumoraRtsp.so"

inline std::string RtspLibraryPathBeside(const std::string& moduleFileName) {
  const size_t slash = moduleFileName.find_last_of('/');
  if (slash == std::string::npos) return LUMORA_RTSP_LIBRARY_FILE;
  return moduleFileName.substr(0, slash + 1) + LUMORA_RTSP_LIBRARY_FILE;
}
