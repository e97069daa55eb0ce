// The RTP receiver's data block (`m_gd`): every setting and the run-time state that the filter's
// interfaces, its four worker threads (RTP receive, RTCP send, RTCP receive, HTTP) and its pin
// share. It is held by shared pointer: each thread keeps the block alive for as long as it
// runs, so that a thread which cannot be ended in time never touches freed memory.
//
// Locks, taken in this order: the settings lock (settings, thread starts and stops), the list
// lock (the participant table, the session values, the RTCP destination), the log lock (the
// receive channel's log file). The HTTP lock (one device request at a time) is never taken
// with the settings lock held; requests copy their settings first.
#pragma once

#include <streams.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "common/log_file.h"
#include "common/queue_manage.h"
#include "common/settings_map.h"
#include "lumora/rtp_receiver.h"
#include "lumora/secure_transport.h"
#include "rtp/receiver/rtcp_destination.h"
#include "rtp/receiver/rtp_receiver_build.h"
#include "rtp/receiver/sender_report_log.h"
#include "rtp/session/rtcp_session.h"
#include "rtp/session/system_rtp_clock.h"

class CRtpHttpClient;

constexpr int kRtpTextLimit = 255;  // characters of every text setting
constexpr LONG kRtpDefaultPort = 1502;
constexpr LONG kRtcpDefaultSendSourcePort = 1501;
constexpr LONG kRtcpDefaultPort = 1503;
constexpr LONG kRtpDefaultRemotePort = 1500;
constexpr LONG kRtcpDefaultTtl = 16;
constexpr double kRtcpDefaultBandwidth = 1000.0;  // bytes per second
constexpr char kDefaultGroup4[] = "224.0.0.20";
constexpr char kDefaultGroup6[] = "ff02:0:0:0:0:0:0:1";
constexpr DWORD kThreadStartWaitMs = 10000;
constexpr DWORD kThreadStopWaitMs = 30000;

enum class RtpChannelKind { kRtpReceive, kRtcpSend, kRtcpReceive };

// One channel record. The thread reads the ports, addresses and flags when it starts (they
// change only while no channel runs); the ports it writes while running are atomic.
struct RtpChannel {
  RtpChannel() = default;
  RtpChannel(const RtpChannel&) = delete;
  RtpChannel& operator=(const RtpChannel&) = delete;

  RtpChannelKind kind = RtpChannelKind::kRtpReceive;
  HANDLE thread = nullptr;
  HANDLE startedEvent = nullptr;  // auto-reset
  HANDLE stopEvent = nullptr;     // auto-reset
  std::atomic<LONG> running{0};   // written by the thread
  // The packet log (RTP receive channel only), under the log lock; the mode is written under it
  // and read without it first, so that a packet costs no lock while nothing is logged.
  CLogFile log;
  std::string logName;
  std::atomic<LONG> logMode{0};
  DWORD logLine = 0;
  LONG ttl = kRtcpDefaultTtl;
  std::atomic<LONG> firstPort{0};   // the local port
  std::atomic<LONG> secondPort{0};  // the remote port
  std::atomic<LONG> rtcpSourcePort{-1};
  std::atomic<LONG> fixedSourcePort{0};
  double bandwidth = kRtcpDefaultBandwidth;  // RTCP send channel: bytes per second
  std::string ipv4 = kDefaultGroup4;
  std::string ipv6 = kDefaultGroup6;
  LONG localPort = 0;  // bound of the limited port search
};

// The device side (ILiveHTTP_Sender), under the settings lock unless noted.
struct HttpSenderBlock {
  HANDLE thread = nullptr;
  HANDLE startedEvent = nullptr;
  HANDLE stopEvent = nullptr;
  HANDLE keepAliveTimer = nullptr;
  CCritSec httpLock;  // one request at a time
  std::unique_ptr<CRtpHttpClient> client;
  std::atomic<LONG> requestReady{0};
  std::atomic<LONG> running{0};
  LONG httpPort = 80;
  LONG retryCount = 3;
  LONG retryInterval = 30;  // seconds
  LONG timeout = 10;        // seconds
  std::string sessionId;
  std::string userName;
  std::string password;
  std::string loginKey;
  std::string portParamName;
  std::string loginPageUrl;
  std::string loginUrl;
  std::string logoutUrl;
  std::string deviceInfoUrl1;
  std::string deviceInfoUrl2;
  std::string liveStopUrl;
  std::string parameterUrl;
  std::string maskUrl;
  std::string keepAlivePath;
  LONG keepAliveInterval = 30;  // seconds
  LONG proxyMode = 0;
  std::string proxyAddress;
  LONG proxyPort = 80;
  std::string extraUrl;
  std::string intervalUrl;
  std::string cameraIdUrl;
  std::string blackWhiteUrl;
  HWND notifyWindow = nullptr;
  std::string deviceAddress;
  std::atomic<LONG> useSid{0};
  // The secure transport module (put_SecureHandle) and its one instance.
  HMODULE secureModule = nullptr;
  SecureCreateInstanceFunction secureCreate = nullptr;
  SecureReleaseInstanceFunction secureRelease = nullptr;
  ISecureTransport* secure = nullptr;
  std::atomic<LONG> secureMode{0};
};

// Where the threads raise their filter-graph events: the filter while it lives. The filter
// detaches itself before it goes, so that a thread left running raises nothing into freed
// memory.
class CRtpEventRaiser {
 public:
  void Attach(CBaseFilter* filter) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_filter = filter;
  }
  void Raise(LONG code, LONG_PTR param1, LONG_PTR param2) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_filter != nullptr) m_filter->NotifyEvent(code, param1, param2);
  }

 private:
  std::mutex m_lock;
  CBaseFilter* m_filter = nullptr;
};

struct RtpReceiverData final : public IRtcpNoticeSink, public IRtcpReportSource {
  explicit RtpReceiverData(const RtpReceiverBuild& build);
  ~RtpReceiverData();
  RtpReceiverData(const RtpReceiverData&) = delete;
  RtpReceiverData& operator=(const RtpReceiverData&) = delete;

  // Events, timers and the client were all made.
  BOOL Made() const { return m_made; }

  const RtpReceiverBuild& build;
  CCritSec settingsLock;
  CCritSec listLock;
  std::mutex logLock;

  // Partners (SetPartners), under both locks; the report hooks read them under the list lock.
  IRtpPartnerSender* partnerSender = nullptr;
  IRTPReceiver* partnerReceiver = nullptr;
  LONG partnersSet = 0;
  LONG senderPartner = 0;
  LONG receiverPartner = 0;

  CQueueManage queue;
  std::atomic<LONG> runFlag{0};
  CRtpEventRaiser events;

  // The session (participant table, schedule) and its clock, under the list lock.
  CSystemRtpClock clock;
  CRtcpRandom15 random;
  CReceiverRtcpSession session;
  HANDLE rtcpTimer = nullptr;  // "RECEIVER_TIMER_%X", auto-reset
  CRtcpDestination destination;  // where unicast reports go, under the list lock
  CSenderReportLog senderReports;  // arrival of the last SRs, its own lock

  LONG multicast = 1;
  LONG portSearchLimit = 0;
  std::string byeReason;

  RtpChannel rtp;
  RtpChannel rtcpSend;
  RtpChannel rtcpReceive;
  HttpSenderBlock http;

  std::atomic<DWORD*> packetCounter{nullptr};
  std::atomic<BYTE> receiveMode{0};
  std::atomic<LONG> streamCodec{kRtpCodecMpeg4};
  std::atomic<LONG> deliveryMode{0};
  std::atomic<BYTE> deviceMulticast{0};

  CSettingsMap parameters;  // the device's name=value answers, under the settings lock

  // What the channels counted, for the host's figures (taken at the receiver, not at a device);
  // on a cache line of their own, as the receive channel adds to them for every packet.
  alignas(64) std::atomic<ULONGLONG> receivedPackets{0};  // queued for the pin
  std::atomic<ULONGLONG> receivedBytes{0};
  std::atomic<ULONGLONG> droppedDatagrams{0};  // failed the header check
  std::atomic<ULONGLONG> sentCompounds{0};
  std::atomic<ULONGLONG> receivedCompounds{0};
  std::atomic<int> grantedReceiveBuffer{0};  // SO_RCVBUF as the system granted it
  alignas(64) char afterCounters = 0;  // keeps what follows off the counters' line

  RtpChannel& Channel(RtpChannelKind kind) {
    return kind == RtpChannelKind::kRtpReceive ? rtp : kind == RtpChannelKind::kRtcpSend ? rtcpSend : rtcpReceive;
  }
  BOOL AnyChannelRunning() const { return rtp.running || rtcpSend.running || rtcpReceive.running; }
  BOOL Ipv6() const { return receiveMode == 1; }

  // IRtcpNoticeSink: the session's notices go to the host's graph.
  void RtcpNotice(LONG code, LONG_PTR param1, LONG_PTR param2) override { events.Raise(code, param1, param2); }
  // IRtcpReportSource: report blocks only with partners; sender information from the partner
  // sender; blocks built by the partner receiver when there is one.
  BOOL GetSenderInfo(RtcpSenderInfo* info) override;
  BOOL WantsReportBlocks() override { return partnersSet; }
  void MakeReportBlock(const CRtpParticipant& source, DWORD lsr, DWORD dlsr, RtpSourceState* state,
                       RtcpReportBlock* block) override;

 private:
  BOOL m_made = FALSE;
};
