#include "rtp/session/participant_table.h"

#include <algorithm>
#include <new>

CParticipantTable::CParticipantTable(RecordMaker maker, size_t maxParticipants)
    : m_maker(maker), m_maxParticipants(maxParticipants < 1 ? 1 : maxParticipants) {
  m_records.emplace_back(m_maker(kInitialLocalSsrc));
  m_bySsrc[kInitialLocalSsrc] = m_records.front().get();
}

void CParticipantTable::SetLocalSsrc(DWORD ssrc) {
  CRtpParticipant& local = Local();
  auto it = m_bySsrc.find(local.ssrc);
  if (it != m_bySsrc.end() && it->second == &local) m_bySsrc.erase(it);
  local.ssrc = ssrc;
  // A remote record of the same SSRC stays in the list but is found no longer: the local
  // record answers for its SSRC, as the first match of a search from the head would.
  m_bySsrc[ssrc] = &local;
}

CRtpParticipant* CParticipantTable::Find(DWORD ssrc) const {
  auto it = m_bySsrc.find(ssrc);
  return it == m_bySsrc.end() ? nullptr : it->second;
}

CRtpParticipant* CParticipantTable::Append(DWORD ssrc) {
  if (m_records.size() > m_maxParticipants || Find(ssrc) != nullptr) return nullptr;
  try {
    std::unique_ptr<CRtpParticipant> owned(m_maker(ssrc));
    CRtpParticipant* record = owned.get();
    m_records.push_back(std::move(owned));
    try {
      m_bySsrc[ssrc] = record;
    } catch (const std::bad_alloc&) {
      m_records.pop_back();
      throw;
    }
    return record;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void CParticipantTable::Remove(CRtpParticipant* record) {
  if (record == nullptr || record == &Local()) return;
  auto it = std::find_if(m_records.begin(), m_records.end(),
                         [record](const std::unique_ptr<CRtpParticipant>& entry) { return entry.get() == record; });
  if (it == m_records.end()) return;
  auto indexed = m_bySsrc.find(record->ssrc);
  if (indexed != m_bySsrc.end() && indexed->second == record) m_bySsrc.erase(indexed);
  m_records.erase(it);
}

CRtpParticipant* CParticipantTable::UpdateFromRtp(const RtpHeaderView& header, DWORD nowTick, DWORD clockRate,
                                                  BOOL* counted) {
  *counted = FALSE;
  CRtpParticipant* record = Find(header.ssrc);
  if (record == nullptr) record = Append(header.ssrc);
  if (record == nullptr) return nullptr;
  if (!record->valid) {
    StartProbation(&record->sequence, header.sequence);
    record->valid = 1;
  }

  *counted = UpdateSequence(&record->sequence, header.sequence);

  DWORD arrival = 0;
  const BOOL continued = record->ArrivalInClockUnits(nowTick, clockRate, &arrival);
  UpdateJitter(&record->sequence, arrival, header.timestamp, !continued);

  record->heardAnyRtp = TRUE;
  record->lastPacketTime = nowTick;
  // A.7 OnReceive: a validated source is a member and a sender; while the session leaves, no
  // one is added.
  if (record->sequence.probation == 0 || record->member) {
    if (!leaving) {
      AddMember(record);
      AddSender(record);
    }
    record->lastRtpTime = nowTick;
    record->heardRtp = TRUE;
  }
  return record;
}

CRtpParticipant* CParticipantTable::FindOrAddRtcpSource(DWORD ssrc, DWORD nowTick) {
  CRtpParticipant* record = Find(ssrc);
  if (record == nullptr) record = Append(ssrc);
  if (record == nullptr) return nullptr;
  AddMember(record);
  record->initial = 0;
  record->lastRtcpTime = nowTick;
  record->heardRtcp = TRUE;
  return record;
}

BOOL CParticipantTable::IsValidatedSource(DWORD ssrc) const {
  const CRtpParticipant* record = Find(ssrc);
  return record != nullptr && record != &Local() && record->valid && record->sequence.probation == 0;
}

void CParticipantTable::MarkLocalSender() { AddSender(&Local()); }

void CParticipantTable::StampLocalRtpTime(DWORD nowTick) {
  Local().lastRtpTime = nowTick;
  Local().heardRtp = TRUE;
}

void CParticipantTable::AddMember(CRtpParticipant* record) {
  if (record->member) return;
  record->member = 1;
  ++members;
}

void CParticipantTable::AddSender(CRtpParticipant* record) {
  if (record->sender) return;
  record->sender = 1;
  ++senders;
}

void CParticipantTable::DropSender(CRtpParticipant* record) {
  if (!record->sender) return;
  record->sender = 0;
  if (senders != 0) --senders;
}

void CParticipantTable::DropMember(CRtpParticipant* record) {
  if (!record->member) return;
  record->member = 0;
  if (members != 0) --members;
}

void CParticipantTable::RecountFlags() {
  members = 0;
  senders = 0;
  for (const auto& record : m_records) {
    members += record->member;
    senders += record->sender;
  }
}

void CParticipantTable::Clear() {
  CRtpParticipant& local = Local();
  while (m_records.size() > 1) m_records.pop_back();
  m_bySsrc.clear();
  m_bySsrc[local.ssrc] = &local;
  members = 0;
  senders = 0;
  pmembers = 0;
  leaving = FALSE;
  local.Reset();
  local.hold = 1;
}

std::vector<DWORD> CParticipantTable::FlaggedSsrcs(BYTE CRtpParticipant::*flag, DWORD count) const {
  std::vector<DWORD> out;
  for (const auto& record : m_records) {
    if (out.size() >= count) break;
    if ((*record).*flag) out.push_back(record->ssrc);
  }
  return out;
}

std::vector<DWORD> CParticipantTable::SenderSsrcs() const { return FlaggedSsrcs(&CRtpParticipant::sender, senders); }

std::vector<DWORD> CParticipantTable::MemberSsrcs() const { return FlaggedSsrcs(&CRtpParticipant::member, members); }
