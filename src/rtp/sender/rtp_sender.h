// "DOVL RTP Sender": a plain COM object (cDOVLSend_core_main) that aggregates a sink filter
// (c_core_filter) with one rendered input pin "Input" (c_core_pin), as the class library's
// sink samples do. The pin queues every RTP packet it receives; the RTP send thread stamps the
// sender's SSRC into each and sends it; the RTCP send and receive threads run the RTCP session
// on the shared engine (CSenderRtcpSession).
//
// Locks: the filter lock (the filter's state lock and the pin's), the receive lock (the pin's
// Receive), the settings lock (the interfaces), the list lock (participants, session values,
// partner references, the RTCP destination) and the log lock (the log file); where more than
// one is taken, in that order: settings, list, log. The statistics have a lock of their own
// that is taken last and calls nothing.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <streams.h>

#include <atomic>
#include <vector>

#include "common/queue_manage.h"
#include "lumora/rtp_sender.h"
#include "rtp/common/udp_destination.h"
#include "rtp/handlers/core/rph_log_methods.h"
#include "rtp/sender/sender_packet_log.h"
#include "rtp/sender/sender_statistics.h"
#include "rtp/session/rtcp_notice.h"
#include "rtp/session/rtcp_session.h"
#include "rtp/session/system_rtp_clock.h"

class cDOVLSend_core_main;

class c_core_filter final : public CBaseFilter {
 public:
  c_core_filter(cDOVLSend_core_main* owner, LPUNKNOWN outer, CCritSec* lock, HRESULT* phr);

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;
  // Stopping the graph empties the packet queue; it does not stop sending.
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME start) override;
  // A graph hears the filter's events.
  BOOL InGraph() const { return __atomic_load_n(&m_pSink, __ATOMIC_ACQUIRE) != nullptr; }

 private:
  cDOVLSend_core_main* m_owner;
};

class c_core_pin final : public CRenderedInputPin {
 public:
  c_core_pin(cDOVLSend_core_main* owner, c_core_filter* filter, CCritSec* lock, CCritSec* receiveLock, HRESULT* phr);

  HRESULT CheckMediaType(const CMediaType* type) override;
  // Queues a copy of the packet, whatever the filter's state and whether sending runs.
  STDMETHODIMP Receive(IMediaSample* sample) override;
  STDMETHODIMP ReceiveCanBlock() override { return S_FALSE; }
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

 private:
  cDOVLSend_core_main* m_owner;
  CCritSec* m_receiveLock;
};

// One worker thread's record: RTP send, RTCP send or RTCP receive.
struct SenderChannel {
  HANDLE thread = nullptr;
  HANDLE started = nullptr;  // auto-reset
  HANDLE stop = nullptr;     // auto-reset
  std::atomic<LONG> running{0};
  std::atomic<BOOL> stopping{FALSE};  // set with the stop event, read between packets
  LONG ttl = 16;
  LONG firstPort = 0;   // local port
  LONG secondPort = 0;  // destination port
  std::atomic<LONG> boundPort{-1};
  std::atomic<LONG> bindLocal{0};
  char address[256] = "224.0.0.20";
};

class cDOVLSend_core_main final : public CUnknown,
                                  public IDOVLSend_DOVLRTPSender,
                                  public CRphLogMethods<IDOVLRTPSenderLog>,
                                  public ISpecifyPropertyPages,
                                  private IRtcpNoticeSink,
                                  private IRtcpReportSource {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  ~cDOVLSend_core_main() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // ISpecifyPropertyPages
  STDMETHODIMP GetPages(CAUUID* pages) override;

  // IDOVLSend_DOVLRTPSender
  STDMETHODIMP put_Multicast(LONG multicast) override;
  STDMETHODIMP get_Multicast(LONG* multicast) override;
  STDMETHODIMP put_Pacing(LONG pacing) override;
  STDMETHODIMP get_Pacing(LONG* pacing) override;
  STDMETHODIMP put_Address(const char* address) override;
  STDMETHODIMP get_Address(char* address) override;
  STDMETHODIMP put_Port(ULONG port) override;
  STDMETHODIMP get_Port(ULONG* port) override;
  STDMETHODIMP put_LocalPort(ULONG port) override;
  STDMETHODIMP get_LocalPort(ULONG* port) override;
  STDMETHODIMP put_TTL(ULONG ttl) override;
  STDMETHODIMP get_TTL(ULONG* ttl) override;
  STDMETHODIMP put_SSRC(ULONG ssrc) override;
  STDMETHODIMP get_SSRC(ULONG* ssrc) override;
  STDMETHODIMP StartSession(const char* cname) override;
  STDMETHODIMP StartSend() override;
  STDMETHODIMP EndSession(const char* reason) override;
  STDMETHODIMP StopSend() override;
  STDMETHODIMP get_Sending(LONG* sending) override;
  STDMETHODIMP put_SenderInterval(LONG seconds) override;
  STDMETHODIMP get_SenderInterval(LONG* seconds) override;
  STDMETHODIMP put_PacketPause(ULONG milliseconds) override;
  STDMETHODIMP get_PacketPause(ULONG* milliseconds) override;
  STDMETHODIMP put_Reserved(LONG value) override;
  STDMETHODIMP get_Reserved(LONG* value) override;
  STDMETHODIMP put_SendOption(BYTE option) override;
  STDMETHODIMP get_SendOption(BYTE* option) override;
  STDMETHODIMP put_RtcpBandwidth(LONG bitsPerSecond) override;
  STDMETHODIMP get_RtcpBandwidth(LONG* bitsPerSecond) override;
  STDMETHODIMP SetPartners(IUnknown* sender, IUnknown* receiver) override;
  STDMETHODIMP GetSenders(LONG* count, DWORD** ssrcs) override;
  STDMETHODIMP GetMembers(LONG* count, DWORD** ssrcs) override;
  STDMETHODIMP GetSourceInfo(DWORD ssrc, DOVLSendSenderInfo* info) override;
  STDMETHODIMP GetReportBlocks(DWORD ssrc, LONG* count, DOVLSendReportBlock** blocks) override;
  STDMETHODIMP put_SdesItem(LONG type, const char* text) override;
  STDMETHODIMP GetSdesItem(DWORD ssrc, LONG type, char** text) override;
  STDMETHODIMP GetSenderInfo(DOVLSendSenderInfo* info) override;
  STDMETHODIMP SetLocalSSRC(ULONG ssrc) override;

  // The pin and the filter.
  void QueuePacket(const BYTE* data, DWORD length);
  void EmptyQueue() { m_queue.RemoveAll(); }
  c_core_pin* Pin() const { return m_pPin; }

  // Packets dropped from the head of a full queue, and packets waiting.
  LONG DroppedPackets() const { return m_dropped.load(); }
  LONG QueuedPackets() const { return m_queue.NumOfData(); }

  static constexpr int kRtpSend = 0;
  static constexpr int kRtcpSend = 1;
  static constexpr int kRtcpReceive = 2;
  static constexpr DWORD kStartWaitMs = 3000;
  static constexpr DWORD kStopWaitMs = 30000;
  static constexpr DWORD kReceiveIdleMs = 30000;
  static constexpr int kRtcpBufferBytes = 65536;
  static constexpr int kRtcpReceiveBuffer = 65535;

 private:
  cDOVLSend_core_main(LPUNKNOWN outer, HRESULT* phr);
  HRESULT Construct();

  // Thread contracts.
  HRESULT StartChannel(int index, LPTHREAD_START_ROUTINE procedure);
  HRESULT StopChannel(int index);
  BOOL AnyRunning() const;
  BOOL Running(int index) const { return m_channels[index].running.load() != 0; }
  // Resolves the destination once for the run that starts now (settings lock held).
  HRESULT ResolveDestinations();

  // Every participant but the local one gone, the counts and partner flags cleared.
  void ClearParticipants();
  void ReleasePartners();

  // RTP send thread.
  static DWORD WINAPI RtpSendProc(LPVOID self);
  void RtpSendThread();
  SOCKET OpenRtpSocket();
  BOOL SendOnePacket(SOCKET socket);
  void TellPartnerOfPacket(DWORD tick);
  BOOL PauseAfterPacket();
  void LogPacket(const BYTE* packet, DWORD length, PacketResult result);

  // RTCP send thread.
  static DWORD WINAPI RtcpSendProc(LPVOID self);
  void RtcpSendThread();
  BOOL ArmTimer();
  void SendCompound(SOCKET socket, const std::vector<BYTE>& compound);

  // RTCP receive thread.
  static DWORD WINAPI RtcpReceiveProc(LPVOID self);
  void RtcpReceiveThread();
  SOCKET OpenRtcpReceiveSocket(HANDLE event);
  void ReadCompounds(SOCKET socket, std::vector<BYTE>* buffer);

  // IRtcpNoticeSink, IRtcpReportSource (under the list lock).
  void RtcpNotice(LONG code, LONG_PTR param1, LONG_PTR param2) override;
  BOOL GetSenderInfo(RtcpSenderInfo* info) override;
  BOOL WantsReportBlocks() override;
  void MakeReportBlock(const CRtpParticipant& source, DWORD lsr, DWORD dlsr, RtpSourceState* state,
                       RtcpReportBlock* block) override;
  void Notify(LONG code, LONG_PTR param1, LONG_PTR param2);

  // Both locks held: the participant's record while the RTCP threads run, else nullptr.
  CRtpParticipant* SessionParticipant(DWORD ssrc);
  HRESULT FlaggedList(BOOL senders, LONG* count, DWORD** ssrcs);

  CCritSec m_filterLock;
  CCritSec m_receiveLock;
  CCritSec m_settingsLock;
  CCritSec m_listLock;

  c_core_filter* m_pFilter = nullptr;
  c_core_pin* m_pPin = nullptr;
  IUnknown* m_pPosition = nullptr;
  CQueueManage m_queue;
  std::atomic<LONG> m_dropped{0};

  // Settings (settings lock; the threads read those that cannot change while they run).
  SenderChannel m_channels[3];
  LONG m_multicast = 1;
  LONG m_pacing = 0;
  std::atomic<ULONG> m_packetPause{0};
  double m_sendInterval = 64000.0;
  BYTE m_sendOption = 0;
  double m_rtcpBandwidth = CRtcpSession::kDefaultBandwidth;
  char m_byeReason[256] = {};
  HANDLE m_timer = nullptr;
  BOOL m_socketsStarted = FALSE;
  BOOL m_timerPeriodSet = FALSE;

  // Partners and the session (list lock).
  BOOL m_ownRtcp = FALSE;
  BOOL m_senderPartner = FALSE;
  BOOL m_receiverPartner = FALSE;
  IDOVLSend_DOVLRTPSender* m_pPartnerSender = nullptr;
  BOOL m_partnerSenderHeld = FALSE;  // FALSE when the partner sender is this filter itself
  IDOVLRTPPartnerReceiver* m_pPartnerReceiver = nullptr;
  CSystemRtpClock m_clock;
  CRtcpRandom15 m_random;
  CSenderRtcpSession m_session;
  UdpAddress m_rtpDestination;   // resolved when sending starts; read by the RTP send thread
  UdpAddress m_rtcpDestination;  // the RTCP reports' destination (list lock)
  std::atomic<BOOL> m_abandonRtcp{FALSE};  // destruction: the BYE goes now

  CSenderStatistics m_statistics;

  // Log (its own lock); the counter is the RTP send thread's.
  CRphPacketLog& RphLog() override { return m_log; }
  CRphPacketLog m_log{"DOVL RTP Sender"};
  DWORD m_logCounter = 0;
};
