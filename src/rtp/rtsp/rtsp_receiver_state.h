// The RTSP receiver's shared block: the settings the host writes through IRTSPReceiver and
// everything the filter's threads share (the session thread, the tunnel relay with its GET
// and POST halves, the library's delivery thread that calls the packet listener, the pins).
//
// The host's methods write the settings under settingsLock; the threads read what they need
// under the same lock into copies of their own at the start of each attempt or request, so a
// change made between attempts is taken at the next one. The flags and handles that cross
// threads are atomic.
#pragma once

#include <streams.h>

#include <array>
#include <atomic>

#include "common/queue_manage.h"
#include "lumora/rtsp_client_library.h"
#include "lumora/secure_transport.h"
#include "rtp/rtsp/rtsp_library.h"

class COverHTTPThread;
class CHttpClient_Rtsp;

constexpr size_t kRtspTextBytes = 256;  // every stored text: 255 characters and a terminator

// The session states.
enum RtspSessionState : LONG {
  kRtspNoThread = 0,
  kRtspStarting = 1,    // starting, or waiting to retry
  kRtspDelivering = 2,
  kRtspIdle = 3,
};

// The GET half of the tunnel: the device's answers and interleaved data come down its answer.
struct TunnelGetControl {
  HANDLE thread = nullptr;
  HANDLE acknowledgeEvent = nullptr;
  HANDLE exitEvent = nullptr;
  HANDLE startEvent = nullptr;
  HANDLE stopEvent = nullptr;
  HANDLE failedEvent = nullptr;
  std::atomic<LONG> alive{0};
  CHttpClient_Rtsp* client = nullptr;
};

// The POST half: one POST per RTSP message of the library.
struct TunnelPostControl {
  HANDLE thread = nullptr;
  HANDLE acknowledgeEvent = nullptr;
  HANDLE exitEvent = nullptr;
  std::atomic<LONG> alive{0};
  CHttpClient_Rtsp* client = nullptr;
};

struct RtspReceiverShared {
  RtspReceiverShared();
  ~RtspReceiverShared();
  RtspReceiverShared(const RtspReceiverShared&) = delete;
  RtspReceiverShared& operator=(const RtspReceiverShared&) = delete;

  // All events and queues were made.
  BOOL Made();

  CCritSec settingsLock;

  // Packets by payload type (the listener fills them, the pins drain them).
  CQueueManage* videoQueue = nullptr;
  CQueueManage* audioQueue = nullptr;
  std::atomic<LONG> videoDropped{0};  // oldest packets dropped because the queue was full
  std::atomic<LONG> audioDropped{0};
  std::atomic<LONG> refusedPackets{0};  // not RTP version 2 without padding/CSRC, or too long

  // The session thread and its requests (all auto-reset).
  HANDLE sessionThread = nullptr;
  HANDLE acknowledgeEvent = nullptr;
  HANDLE exitAcknowledgeEvent = nullptr;
  HANDLE startEvent = nullptr;
  HANDLE stopEvent = nullptr;
  HANDLE exitEvent = nullptr;
  std::atomic<LONG> state{kRtspNoThread};
  std::atomic<LONG> sessionThreadAlive{0};
  // Set by the session thread around a start attempt, and by StopLive before it signals the
  // stop: StopLive aborts the library only when an attempt is under way (see StopLive).
  std::atomic<LONG> attemptRunning{0};
  std::atomic<LONG> stopPending{0};

  // Settings (under settingsLock).
  LONG tunnel = 0;          // 0 RTSP to the device, 1 tunnelled through HTTP
  LONG transportMode = 0;   // 0 UDP, 1 UDP then TCP, 2 TCP interleaved
  LONG timeout = 30;        // seconds
  LONG retryCount = 2;
  LONG retryInterval = 10;  // seconds
  char serverAddress[kRtspTextBytes] = {};
  LONG rtspPort = 554;
  LONG tunnelHttpPort = 80;
  LONG healthCheckInterval = 30;  // seconds
  HWND notifyWindow = nullptr;
  LONG proxyMode = 0;
  LONG proxyPort = 80;
  char proxyAddress[kRtspTextBytes] = {};
  LONG rtspFlag = 0;
  LONG codec = 1;
  char requestPath[kRtspTextBytes] = "/MediaInput/mpeg4";
  char userName[kRtspTextBytes] = {};
  char password[kRtspTextBytes] = {};
  LONG accountMode = 0;
  char startStatus[kRtspTextBytes] = {};
  LONG streamNumber = 1;
  char hostSuffix[kRtspTextBytes] = {};

  // The library.
  RtspLibraryCalls library;
  LONG sessionHandle = 0;  // written by DllRtsp_Initialize and DllRtsp_Finalize
  std::atomic<LONG> destroying{0};

  // The secure transport instances: 1 for the GET half, 2 for the POST half.
  ISecureTransport* secure[2] = {nullptr, nullptr};
  std::atomic<LONG> secureMode{0};

  // The tunnel relay (auto-reset events).
  HANDLE relayThread = nullptr;
  HANDLE relayAcknowledgeEvent = nullptr;
  HANDLE getUpEvent = nullptr;
  HANDLE relayExitEvent = nullptr;
  HANDLE relayControlEvent = nullptr;  // a change of what the relay expects, or a close request
  std::atomic<LONG> relayAlive{0};
  CQueueManage* downstreamQueue = nullptr;  // device -> library
  CQueueManage* upstreamQueue = nullptr;    // library -> POST half
  std::atomic<LONG> tunnelCookie{0};        // x-sessioncookie of the current tunnel; 0 none
  TunnelGetControl get;
  TunnelPostControl post;
  std::atomic<COverHTTPThread*> relay{nullptr};  // owned here once the relay thread made it

  // A thread that did not end within its bounds: the block and the library are then left to
  // it, never freed.
  std::atomic<LONG> threadLeftRunning{0};

 private:
  std::array<HANDLE*, 16> Events();
};
