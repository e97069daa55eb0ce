// The RTP/RTCP session engine of one participant (RFC 3550 6.3 and appendix A.7): the
// participant table, the RTCP schedule with timer and reverse reconsideration, member and
// sender time-outs, the compounds it sends and the compounds it receives.
//
// The engine owns no thread, socket or timer. Its owner calls it from its threads, holding
// its list lock around every call, and does what the calls answer:
//   RTP receive:  CheckRtpHeader, then OnRtpPacket for each packet that passed;
//   RTCP send:    Start; arm the timer for DueInMs(); at each expiry OnTimer, send what it
//                 built, re-arm for DueInMs() (or end after the BYE); Leave on the stop event;
//   RTCP receive: OnRtcpCompound for each datagram; re-arm the send timer when it says so.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "rtp/session/participant_table.h"
#include "rtp/session/rtcp_compound_parser.h"
#include "rtp/session/rtcp_interval.h"
#include "rtp/session/rtcp_notice.h"
#include "rtp/session/rtp_clock.h"
#include "rtp/session/rtp_clock_rate.h"
#include "rtp/session/rtp_header.h"

enum class RtcpTimerAction {
  kWait,     // nothing sent (not due after reconsideration); re-arm for DueInMs()
  kSent,     // a report went into the buffer; send it, re-arm for DueInMs()
  kSentBye,  // the last report with the BYE went into the buffer; send it and end
};

enum class RtcpReceiveResult {
  kInvalid,    // failed the A.2 checks; the invalid-compound notice was raised
  kOwn,        // our own compound (a multicast loop): ignored
  kProcessed,  // applied to the table; the compound notice was raised
};

class CRtcpSession {
 public:
  static constexpr double kInitialAvgRtcpSize = 128.0;
  // UDP and IP header bytes counted into the average compound size (RFC 3550 6.2).
  static constexpr DWORD kIpv4UdpOverhead = 28;
  static constexpr DWORD kIpv6UdpOverhead = 48;
  static constexpr double kDefaultBandwidth = 1000.0;  // bytes per second
  // Member time-out after this many deterministic intervals, sender time-out after two.
  static constexpr double kMemberTimeoutIntervals = 5.0;
  static constexpr double kSenderTimeoutIntervals = 2.0;

  // `clock` and `random` outlive the session.
  CRtcpSession(CParticipantTable::RecordMaker maker, IRtpClock* clock, IRtcpRandom* random,
               size_t maxParticipants = CParticipantTable::kDefaultMaxParticipants);
  CRtcpSession(const CRtcpSession&) = delete;
  CRtcpSession& operator=(const CRtcpSession&) = delete;

  void SetNoticeSink(IRtcpNoticeSink* sink) { m_notices = sink; }
  // Without a source, reports are receiver reports with blocks about every sender heard.
  void SetReportSource(IRtcpReportSource* source) { m_reports = source; }

  CParticipantTable& Table() { return m_table; }
  const CParticipantTable& Table() const { return m_table; }
  CRtpClockRates& ClockRates() { return m_clockRates; }

  void SetBandwidth(double bytesPerSecond) { m_bandwidth = bytesPerSecond; }
  double Bandwidth() const { return m_bandwidth; }
  void SetPacketOverhead(DWORD bytes) { m_overhead = bytes; }

  // One RTP packet that passed CheckRtpHeader, arriving now. Works with or without a running
  // RTCP session. The packet's record, nullptr when none could be made.
  CRtpParticipant* OnRtpPacket(const RtpHeaderView& header, BOOL* counted = nullptr);

  // RTCP sending starts (A.7 initialisation): the local participant is the first member, the
  // counts follow the records' flags, the average size is 128 bytes, and the first report is
  // due after the initial interval.
  void Start();
  BOOL Started() const { return m_started; }
  // The session ends: the next report due carries a BYE with `reason` (at most 255
  // characters), and after it the session stops.
  void Leave(const char* reason);
  // Every remote participant forgotten and the local one reset (the interfaces' ClearMembers).
  void ClearMembers();

  // The timer fired (A.7 OnExpire with timer reconsideration, then the member and sender
  // time-outs and reverse reconsideration). `compound` receives what is to be sent.
  RtcpTimerAction OnTimer(std::vector<BYTE>* compound);
  // Milliseconds from now until the next report is due, rounded up; 0 when it is due.
  DWORD DueInMs();

  // One received datagram of the RTCP port. *rearm (when given) is set when a BYE pulled the
  // next report in: the owner re-arms the send timer for DueInMs().
  RtcpReceiveResult OnRtcpCompound(const BYTE* data, size_t length, BOOL* rearm = nullptr);

  // The report of this moment into `compound`, as an expiry that is due builds it (report
  // blocks, SR or RR, SDES, a BYE while leaving), without touching the schedule.
  size_t BuildCompound(std::vector<BYTE>* compound);
  // RFC 3550 6.3.5 over every record.
  void ExpireMembers();
  // A.7 rtcp_interval with the session's counts, in milliseconds.
  double Interval(BOOL initial, BOOL weSent, BOOL randomise) const;

  // The schedule (A.7 tp, tc, tn), milliseconds on the session's clock, and the average size.
  double LastTransmission() const { return m_tp; }
  double CurrentTime() const { return m_tc; }
  double NextTransmission() const { return m_tn; }
  double AvgRtcpSize() const { return m_avgRtcpSize; }
  // Milliseconds on the session's clock: the tick, carried past its 32-bit wrap.
  double NowMs();

 private:
  void AverageIn(size_t compoundBytes);
  // RFC 3550 6.3.4: tn and tp pulled towards tc by members / pmembers. TRUE when it moved them.
  BOOL ReverseReconsider();
  void ChooseReported(std::vector<CRtpParticipant*>* reported);
  void ApplyBye(const RtcpCompoundView& view);
  void ApplyReport(const RtcpCompoundView& view, DWORD nowTick);
  void Notice(LONG code, LONG_PTR param1, LONG_PTR param2);

  CParticipantTable m_table;
  CRtpClockRates m_clockRates;
  IRtpClock* m_clock;
  IRtcpRandom* m_random;
  IRtcpNoticeSink* m_notices = nullptr;
  IRtcpReportSource* m_reports = nullptr;

  double m_bandwidth = kDefaultBandwidth;
  DWORD m_overhead = kIpv4UdpOverhead;
  double m_avgRtcpSize = kInitialAvgRtcpSize;
  double m_tp = 0.0;
  double m_tc = 0.0;
  double m_tn = 0.0;
  BOOL m_started = FALSE;
  std::string m_byeReason;

  ULONGLONG m_tickHigh = 0;
  DWORD m_lastTick = 0;

  RtcpCompoundView m_view{};
  std::string m_receivedReason;
};

// The session over the owner's own record type.
template <class Record>
class CRtcpSessionOf : public CRtcpSession {
 public:
  CRtcpSessionOf(IRtpClock* clock, IRtcpRandom* random,
                 size_t maxParticipants = CParticipantTable::kDefaultMaxParticipants)
      : CRtcpSession(&Make, clock, random, maxParticipants) {}

  Record& Local() { return static_cast<Record&>(Table().Local()); }
  Record* Find(DWORD ssrc) { return static_cast<Record*>(Table().Find(ssrc)); }

 private:
  static CRtpParticipant* Make(DWORD ssrc) { return new Record(ssrc); }
};

using CReceiverRtcpSession = CRtcpSessionOf<c_database>;
using CSenderRtcpSession = CRtcpSessionOf<cDOVLSend_database>;
