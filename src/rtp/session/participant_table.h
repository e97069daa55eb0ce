// The participant table of one RTP session (RFC 3550 6.2.1 and 6.3): the local participant's
// record first, then one record per remote SSRC heard in RTP or RTCP, with the member and
// sender counts of the interval computation (A.7).
//
// Not locked: the owner holds its list lock around every call, as the receive and send
// threads and the interface do.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "rtp/session/participant.h"
#include "rtp/session/rtp_header.h"

class CParticipantTable {
 public:
  // Makes the owner's own record type (c_database, cDOVLSend_database).
  using RecordMaker = CRtpParticipant* (*)(DWORD ssrc);
  // The local SSRC until the session draws one.
  static constexpr DWORD kInitialLocalSsrc = 1000;
  // Remote records beyond this many are not made: each SSRC a peer invents would otherwise
  // cost a record for as long as it keeps sending (a record that cannot be made is handled
  // as an allocation failure: the packet goes on without it).
  static constexpr size_t kDefaultMaxParticipants = 4096;

  explicit CParticipantTable(RecordMaker maker, size_t maxParticipants = kDefaultMaxParticipants);
  CParticipantTable(const CParticipantTable&) = delete;
  CParticipantTable& operator=(const CParticipantTable&) = delete;

  CRtpParticipant& Local() const { return *m_records.front(); }
  void SetLocalSsrc(DWORD ssrc);

  CRtpParticipant* Find(DWORD ssrc) const;
  // A new record at the end of the list; nullptr when the table is full or memory ran out.
  CRtpParticipant* Append(DWORD ssrc);
  // Takes a remote record out and destroys it; the local record is never removed.
  void Remove(CRtpParticipant* record);
  // List order, the local record at 0.
  size_t Count() const { return m_records.size(); }
  CRtpParticipant* At(size_t index) const { return m_records[index].get(); }

  // One RTP packet that passed the header check, arriving at `nowTick`: A.1 validation, A.8
  // jitter in the payload's `clockRate`, and the member and sender counts (A.7 OnReceive).
  // The packet's record (nullptr when none could be made); *counted tells whether A.1
  // counted the packet.
  CRtpParticipant* UpdateFromRtp(const RtpHeaderView& header, DWORD nowTick, DWORD clockRate, BOOL* counted);
  // The sender of a valid RTCP compound: found or made, a member from now on, its initial flag
  // cleared and its RTCP time stamped. nullptr when no record could be made.
  CRtpParticipant* FindOrAddRtcpSource(DWORD ssrc, DWORD nowTick);
  // TRUE when `ssrc` is a remote source whose RTP packets A.1 has validated (out of probation).
  BOOL IsValidatedSource(DWORD ssrc) const;

  // The local participant starts sending (we_sent) / stamps the time of its last RTP packet.
  void MarkLocalSender();
  void StampLocalRtpTime(DWORD nowTick);

  // Flag and count together; a count never goes below zero.
  void AddMember(CRtpParticipant* record);
  void AddSender(CRtpParticipant* record);
  void DropSender(CRtpParticipant* record);
  void DropMember(CRtpParticipant* record);
  // The counts made equal to the flags again (a session start).
  void RecountFlags();

  // Every remote record removed, the counts and the leaving flag cleared, and the local record
  // returned to a new record's state with its hold flag set (the interfaces' ClearMembers).
  void Clear();

  // The SSRCs of the records with the sender / member flag, in list order, at most as many as
  // the count says (the arrays the interfaces hand to the host).
  std::vector<DWORD> SenderSsrcs() const;
  std::vector<DWORD> MemberSsrcs() const;

  // Session counts (RFC 3550 A.7): members, senders, pmembers; leaving while a BYE is due.
  DWORD members = 0;
  DWORD senders = 0;
  DWORD pmembers = 0;
  BOOL leaving = FALSE;

 private:
  std::vector<DWORD> FlaggedSsrcs(BYTE CRtpParticipant::*flag, DWORD count) const;

  RecordMaker m_maker;
  size_t m_maxParticipants;
  std::vector<std::unique_ptr<CRtpParticipant>> m_records;
  std::unordered_map<DWORD, CRtpParticipant*> m_bySsrc;
};
