#include "rtp/session/rtcp_session.h"

#include <cmath>
#include <cstring>

#include "rtp/session/ntp_time.h"
#include "rtp/session/rtcp_compound_builder.h"

CRtcpSession::CRtcpSession(CParticipantTable::RecordMaker maker, IRtpClock* clock, IRtcpRandom* random,
                           size_t maxParticipants)
    : m_table(maker, maxParticipants), m_clock(clock), m_random(random) {
  m_lastTick = m_clock->TickMs();
}

double CRtcpSession::NowMs() {
  const DWORD tick = m_clock->TickMs();
  // A step back of more than half the range is the tick wrapping, not a clock going back.
  if (tick < m_lastTick && m_lastTick - tick > 0x80000000u) m_tickHigh += 1ULL << 32;
  m_lastTick = tick;
  return static_cast<double>(m_tickHigh + tick);
}

void CRtcpSession::Notice(LONG code, LONG_PTR param1, LONG_PTR param2) {
  if (m_notices != nullptr) m_notices->RtcpNotice(code, param1, param2);
}

CRtpParticipant* CRtcpSession::OnRtpPacket(const RtpHeaderView& header, BOOL* counted) {
  BOOL wasCounted = FALSE;
  CRtpParticipant* record =
      m_table.UpdateFromRtp(header, m_clock->TickMs(), m_clockRates.RateOf(header.payloadType), &wasCounted);
  if (counted != nullptr) *counted = wasCounted;
  return record;
}

double CRtcpSession::Interval(BOOL initial, BOOL weSent, BOOL randomise) const {
  const RtcpIntervalInputs inputs{m_table.members, m_table.senders, m_avgRtcpSize, m_bandwidth};
  return ComputeRtcpInterval(inputs, initial, weSent, randomise ? m_random : nullptr);
}

void CRtcpSession::Start() {
  CRtpParticipant& local = m_table.Local();
  local.initial = 1;
  local.member = 1;
  // Sources heard before the session started are counted too, so that the counts never part
  // from the flags (a time-out later takes away only what was counted).
  m_table.RecountFlags();
  m_table.pmembers = m_table.members;
  m_table.leaving = FALSE;
  m_avgRtcpSize = kInitialAvgRtcpSize;
  m_byeReason.clear();
  const double t = Interval(TRUE, FALSE, TRUE);
  m_tc = NowMs();
  m_tp = m_tc;
  m_tn = m_tc + t;
  m_started = TRUE;
}

void CRtcpSession::Leave(const char* reason) {
  m_table.leaving = TRUE;
  m_byeReason.assign(reason == nullptr ? "" : reason, reason == nullptr ? 0 : strnlen(reason, CRtpParticipant::kSdesTextBytes));
}

void CRtcpSession::ClearMembers() {
  m_table.Clear();
  m_started = FALSE;
  m_byeReason.clear();
}

DWORD CRtcpSession::DueInMs() {
  // Rounded up, so that a timer armed for it fires at tn or after, never just before it.
  const double due = std::ceil(m_tn - NowMs());
  if (due <= 0.0) return 0;
  return due >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<DWORD>(due);
}

void CRtcpSession::AverageIn(size_t compoundBytes) {
  m_avgRtcpSize = (static_cast<double>(compoundBytes) + m_overhead) / 16.0 + m_avgRtcpSize * 15.0 / 16.0;
}

RtcpTimerAction CRtcpSession::OnTimer(std::vector<BYTE>* compound) {
  if (!m_started) return RtcpTimerAction::kWait;
  CRtpParticipant& local = m_table.Local();
  RtcpTimerAction action = RtcpTimerAction::kWait;

  // Timer reconsideration: the interval is computed again with what is known now, and a
  // report goes out only when the last one is at least that long ago.
  double t = Interval(local.initial, local.sender, TRUE);
  m_tc = NowMs();
  m_tn = m_tp + t;
  if (m_table.leaving) {
    if (m_tc >= m_tn) {
      BuildCompound(compound);
      m_started = FALSE;
      return RtcpTimerAction::kSentBye;
    }
  } else if (m_tc >= m_tn) {
    const size_t bytes = BuildCompound(compound);
    local.initial = 0;
    local.lastRtcpTime = m_clock->TickMs();
    local.heardRtcp = TRUE;
    AverageIn(bytes);
    t = Interval(local.initial, local.sender, TRUE);
    m_tp = m_tc;
    m_tn = m_tc + t;
    action = RtcpTimerAction::kSent;
  }
  m_table.pmembers = m_table.members;
  ExpireMembers();
  ReverseReconsider();
  return action;
}

BOOL CRtcpSession::ReverseReconsider() {
  if (m_table.members >= m_table.pmembers) return FALSE;
  if (m_table.pmembers != 0) {
    const double ratio = static_cast<double>(m_table.members) / m_table.pmembers;
    m_tn = m_tc + ratio * (m_tn - m_tc);
    m_tp = m_tc - ratio * (m_tc - m_tp);
  }
  m_tn = std::trunc(m_tn);
  m_tp = std::trunc(m_tp);
  // As RFC 3550 A.7 does: the next departure is measured against the members left now, not
  // against those of the last report (two BYEs pull the report in by 2/n, not more).
  m_table.pmembers = m_table.members;
  return TRUE;
}

void CRtcpSession::ExpireMembers() {
  const DWORD now = m_clock->TickMs();
  const CRtpParticipant* local = &m_table.Local();
  auto olderThan = [now](BOOL heard, DWORD time, double limit) {
    return !heard || static_cast<double>(static_cast<DWORD>(now - time)) > limit;
  };
  for (size_t i = 0; i < m_table.Count();) {
    CRtpParticipant* record = m_table.At(i);
    const double td = Interval(record->initial, FALSE, FALSE);
    const double memberLimit = kMemberTimeoutIntervals * td;
    if (record->member) {
      if (record != local && olderThan(record->heardRtcp, record->lastRtcpTime, memberLimit) &&
          olderThan(record->heardRtp, record->lastRtpTime, memberLimit)) {
        m_table.DropSender(record);
        m_table.DropMember(record);
        m_table.Remove(record);
        continue;
      }
      if (record->sender && olderThan(record->heardRtp, record->lastRtpTime, kSenderTimeoutIntervals * td)) {
        m_table.DropSender(record);
      }
    } else if (record != local && olderThan(record->heardAnyRtp, record->lastPacketTime, memberLimit)) {
      // A source that never passed probation is forgotten as a silent member would be.
      m_table.Remove(record);
      continue;
    }
    ++i;
  }
}

void CRtcpSession::ChooseReported(std::vector<CRtpParticipant*>* reported) {
  reported->clear();
  const CRtpParticipant* local = &m_table.Local();
  for (size_t i = 0; i < m_table.Count(); ++i) {
    CRtpParticipant* record = m_table.At(i);
    if (record != local && record->sender) reported->push_back(record);
  }
  const size_t count = reported->size();
  if (count <= static_cast<size_t>(kRtcpMaxBlocksPerReport)) return;
  // 31 distinct senders at random (a partial shuffle of their indices), reported in list order.
  std::vector<size_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = i;
  std::vector<BYTE> chosen(count, 0);
  for (size_t i = 0; i < static_cast<size_t>(kRtcpMaxBlocksPerReport); ++i) {
    const ULONGLONG draw = (static_cast<ULONGLONG>(m_random->Draw15()) << 15) | m_random->Draw15();
    const size_t pick = i + static_cast<size_t>(draw % (count - i));
    std::swap(order[i], order[pick]);
    chosen[order[i]] = 1;
  }
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    if (chosen[i]) (*reported)[kept++] = (*reported)[i];
  }
  reported->resize(kept);
}

size_t CRtcpSession::BuildCompound(std::vector<BYTE>* compound) {
  const DWORD now = m_clock->TickMs();
  CRtpParticipant& local = m_table.Local();

  RtcpReportBlock blocks[kRtcpMaxBlocksPerReport];
  int blockCount = 0;
  if (m_reports == nullptr || m_reports->WantsReportBlocks()) {
    std::vector<CRtpParticipant*> reported;
    ChooseReported(&reported);
    for (CRtpParticipant* source : reported) {
      DWORD lsr = 0;
      DWORD dlsr = 0;
      source->ReportTimes(now, &lsr, &dlsr);
      RtpSourceState state = source->sequence;
      RtcpReportBlock& block = blocks[blockCount++];
      block = RtcpReportBlock{};
      if (m_reports != nullptr) {
        m_reports->MakeReportBlock(*source, lsr, dlsr, &state, &block);
      } else {
        BuildReportBlock(&state, lsr, dlsr, &block);
      }
      source->sequence = state;
      block.ssrc = source->ssrc;
    }
  }
  std::memcpy(local.reportBlocks, blocks, sizeof(RtcpReportBlock) * blockCount);
  local.reportBlockCount = blockCount;

  RtcpSenderInfo info{};
  const BOOL senderReport = local.sender && m_reports != nullptr && m_reports->GetSenderInfo(&info);
  if (senderReport) local.lastSenderReport = info;

  RtcpCompoundContent content{};
  content.local = &local;
  content.senderInfo = senderReport ? &info : nullptr;
  content.blocks = blocks;
  content.blockCount = blockCount;
  content.bye = m_table.leaving;
  content.byeReason = m_byeReason.c_str();
  const size_t bytes = BuildRtcpCompound(content, compound);
  Notice(kRtcpNoticeCompound, 0, 0);
  return bytes;
}

RtcpReceiveResult CRtcpSession::OnRtcpCompound(const BYTE* data, size_t length, BOOL* rearm) {
  if (rearm != nullptr) *rearm = FALSE;
  if (ParseRtcpCompound(data, length, &m_view) != RtcpCompoundCheck::kValid) {
    Notice(kRtcpNoticeFailure, kRtcpFailureInvalidCompound, 0);
    return RtcpReceiveResult::kInvalid;
  }
  AverageIn(length);
  if (m_view.ssrc == m_table.Local().ssrc) return RtcpReceiveResult::kOwn;

  if (m_view.hasBye) {
    ApplyBye(m_view);
    if (m_started) {
      m_tc = NowMs();
      const BOOL moved = ReverseReconsider();
      if (rearm != nullptr) *rearm = moved;
    }
  } else if (!m_table.leaving) {
    ApplyReport(m_view, m_clock->TickMs());
  }
  Notice(kRtcpNoticeCompound, 0, 0);
  return RtcpReceiveResult::kProcessed;
}

void CRtcpSession::ApplyBye(const RtcpCompoundView& view) {
  std::vector<DWORD> leavers = view.byeSsrcs;
  if (leavers.empty()) leavers.push_back(view.ssrc);
  // RFC 3550 6.3.7: while we leave ourselves, BYEs are counted instead.
  if (m_table.leaving) {
    m_table.members += static_cast<DWORD>(leavers.size());
    return;
  }
  m_receivedReason.clear();
  if (view.byeReason != nullptr) m_receivedReason.assign(reinterpret_cast<const char*>(view.byeReason), view.byeReasonLength);
  for (DWORD ssrc : leavers) {
    CRtpParticipant* record = m_table.Find(ssrc);
    if (record == nullptr || record == &m_table.Local()) continue;
    m_table.DropSender(record);
    m_table.DropMember(record);
    m_table.Remove(record);
    Notice(kRtcpNoticeBye, static_cast<LONG_PTR>(ssrc), reinterpret_cast<LONG_PTR>(m_receivedReason.c_str()));
  }
}

void CRtcpSession::ApplyReport(const RtcpCompoundView& view, DWORD nowTick) {
  CRtpParticipant* record = m_table.FindOrAddRtcpSource(view.ssrc, nowTick);
  if (record == nullptr) return;
  if (view.hasSenderInfo) {
    record->lastSenderReport = view.senderInfo;
    record->haveSenderReport = TRUE;
    record->senderReportTime = nowTick;
  }
  std::memcpy(record->reportBlocks, view.blocks, sizeof(RtcpReportBlock) * view.blockCount);
  record->reportBlockCount = view.blockCount;

  // RFC 3550 6.4.1: round trip = arrival - LSR - DLSR, all on our own clock's NTP time, for a
  // block about us that echoes one of our sender reports.
  const DWORD localSsrc = m_table.Local().ssrc;
  for (int i = 0; i < view.blockCount; ++i) {
    const RtcpReportBlock& block = view.blocks[i];
    if (block.ssrc != localSsrc || block.lsr == 0) continue;
    const DWORD arrival = NtpMiddle32(NtpFromUnixMs(m_clock->UnixTimeMs()));
    const DWORD roundTrip = arrival - block.lsr - block.dlsr;
    if (static_cast<LONG>(roundTrip) < 0) continue;  // a peer's DLSR beyond what passed here
    record->roundTrip = roundTrip;
    record->haveRoundTrip = TRUE;
  }

  // Each chunk's items belong to the chunk's SSRC; chunks of sources we do not know are left.
  for (const RtcpSdesItemView& item : view.sdesItems) {
    CRtpParticipant* owner = item.ssrc == record->ssrc ? record : m_table.Find(item.ssrc);
    if (owner == nullptr || owner == &m_table.Local()) continue;
    owner->PutSdesItem(item.type, reinterpret_cast<const char*>(item.text), item.length);
  }
}
