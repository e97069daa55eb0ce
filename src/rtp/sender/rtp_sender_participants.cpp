// The participant list as the host reads it, the local SDES items, and what the RTCP session
// asks of the sender (its sender information, report blocks through a partner receiver) and
// tells it (the events the host hears).
#include <cstring>

#include "rtp/sender/rtp_sender.h"

namespace {

DOVLSendSenderInfo Words(const RtcpSenderInfo& info) {
  return DOVLSendSenderInfo{info.ntpSeconds, info.ntpFraction, info.rtpTimestamp, info.packetCount, info.octetCount};
}

}  // namespace

// Null means either that the RTCP threads are not both running or that the SSRC is unknown. The
// record stays in the session's table, so callers hold m_listLock for as long as they use the
// pointer.
CRtpParticipant* cDOVLSend_core_main::SessionParticipant(DWORD ssrc) {
  if (!Running(kRtcpSend) || !Running(kRtcpReceive)) return nullptr;
  return m_session.Table().Find(ssrc);
}

// Both list methods end here, and the flag picks senders or members. The outputs are written late,
// so a null argument or a session that is not running leaves them untouched. On success the caller
// owns the array and releases it with CoTaskMemFree.
HRESULT cDOVLSend_core_main::FlaggedList(BOOL senders, LONG* count, DWORD** ssrcs) {
  if (count == nullptr || ssrcs == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  CAutoLock list(&m_listLock);
  if (!Running(kRtcpSend) || !Running(kRtcpReceive)) return E_FAIL;
  // The list is copied while the lock is held. The allocation below asks for one byte more than
  // needed, so three SSRCs take 13 bytes and an empty list still yields a block to free.
  const std::vector<DWORD> flagged = senders ? m_session.Table().SenderSsrcs() : m_session.Table().MemberSsrcs();
  *ssrcs = static_cast<DWORD*>(CoTaskMemAlloc(flagged.size() * sizeof(DWORD) + 1));
  if (*ssrcs == nullptr) return E_FAIL;
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (!flagged.empty()) std::memcpy(*ssrcs, flagged.data(), flagged.size() * sizeof(DWORD));
  *count = static_cast<LONG>(flagged.size());
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::GetSenders(LONG* count, DWORD** ssrcs) { return FlaggedList(TRUE, count, ssrcs); }

STDMETHODIMP cDOVLSend_core_main::GetMembers(LONG* count, DWORD** ssrcs) { return FlaggedList(FALSE, count, ssrcs); }

STDMETHODIMP cDOVLSend_core_main::GetSourceInfo(DWORD ssrc, DOVLSendSenderInfo* info) {
  if (info == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  CAutoLock list(&m_listLock);
  const CRtpParticipant* record = SessionParticipant(ssrc);
  if (record == nullptr) return E_FAIL;
  *info = Words(record->lastSenderReport);
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::GetReportBlocks(DWORD ssrc, LONG* count, DOVLSendReportBlock** blocks) {
  if (count == nullptr || blocks == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  CAutoLock list(&m_listLock);
  const CRtpParticipant* record = SessionParticipant(ssrc);
  if (record == nullptr) return E_FAIL;
  // The count is read once and used for the allocation, the loop and the result, so the three
  // agree. With no blocks stored the call still succeeds, with a count of 0 and a one-byte array.
  const LONG stored = record->reportBlockCount;
  *blocks = static_cast<DOVLSendReportBlock*>(CoTaskMemAlloc(stored * sizeof(DOVLSendReportBlock) + 1));
  if (*blocks == nullptr) return E_FAIL;
  for (LONG i = 0; i < stored; ++i) {
    const RtcpReportBlock& block = record->reportBlocks[i];
    (*blocks)[i] = DOVLSendReportBlock{block.ssrc, block.lost, block.extendedMax, block.jitter, block.lsr, block.dlsr};
  }
  *count = stored;
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::put_SdesItem(LONG type, const char* text) {
  if (text == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  CAutoLock list(&m_listLock);
  const size_t length = std::strlen(text);
  // SDES carries an item's length in one byte, hence at most 255 characters. m_ownRtcp is set by
  // SetPartners and cleared by ClearParticipants, so items are accepted between those two, even
  // before the threads start. A CNAME put here is replaced by the one given to StartSession.
  if (!m_ownRtcp || type < kSdesCname || type > kSdesNote || length >= 256) return E_FAIL;
  m_session.Local().PutSdesItem(static_cast<BYTE>(type), text, length);
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::GetSdesItem(DWORD ssrc, LONG type, char** text) {
  if (text == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  CAutoLock list(&m_listLock);
  if (!m_ownRtcp || type < kSdesCname || type > kSdesNote) return E_FAIL;
  // The table is searched directly, not through SessionParticipant, so items can be read before
  // the RTCP threads run.
  const CRtpParticipant* record = m_session.Table().Find(ssrc);
  // The slot is -1 both for an unknown SSRC and for a participant without this item, so one test
  // covers the two.
  const int slot = record != nullptr ? record->FindSdesItem(static_cast<BYTE>(type)) : -1;
  if (slot < 0) return E_FAIL;
  // Stored texts are measured by this length, not by a terminator; the copy gets its own, so 255
  // characters take 256 bytes.
  const BYTE length = record->sdesLengths[slot];
  *text = static_cast<char*>(CoTaskMemAlloc(length + 1u));
  if (*text == nullptr) return E_FAIL;
  std::memcpy(*text, record->sdesTexts[slot], length);
  (*text)[length] = '\0';
  return S_OK;
}

// No lock: a partner's RTCP thread asks at any moment, also while this filter's own list lock
// is held by its RTCP thread asking itself.
STDMETHODIMP cDOVLSend_core_main::GetSenderInfo(DOVLSendSenderInfo* info) {
  if (info == nullptr) return E_POINTER;
  *info = Words(m_statistics.At(m_clock.TickMs(), m_clock.UnixTimeMs()));
  return S_OK;
}

// The sender report's figures are the partner sender's (usually this filter's own).
BOOL cDOVLSend_core_main::GetSenderInfo(RtcpSenderInfo* info) {
  // FALSE leaves the caller's structure untouched, whether there is no partner sender or its call
  // failed.
  if (m_pPartnerSender == nullptr) return FALSE;
  DOVLSendSenderInfo words{};
  if (FAILED(m_pPartnerSender->GetSenderInfo(&words))) return FALSE;
  *info = RtcpSenderInfo{words.ntpSeconds, words.ntpFraction, words.rtpTimestamp, words.packetCount, words.octetCount};
  return TRUE;
}

// MakeReportBlock uses m_pPartnerReceiver without a null test, so it depends on this answer being
// asked for first.
BOOL cDOVLSend_core_main::WantsReportBlocks() { return m_receiverPartner && m_pPartnerReceiver != nullptr; }

void cDOVLSend_core_main::MakeReportBlock(const CRtpParticipant& source, DWORD, DWORD, RtpSourceState* state,
                                          RtcpReportBlock* block) {
  DOVLSendSourceState words{};
  static_assert(sizeof words == sizeof *state, "ten words");
  // The partner works on its own structure type, so the source's state is copied over, handed to
  // the partner and copied back afterwards. Without the second copy, its changes would be lost
  // before the next report. The assertion guards the byte copies against a change in one type's
  // size.
  std::memcpy(&words, state, sizeof words);
  DOVLSendReportBlock made{};
  m_pPartnerReceiver->BuildReportBlock(Words(source.lastSenderReport), &made, &words);
  std::memcpy(state, &words, sizeof words);
  *block = RtcpReportBlock{made.ssrc, made.lost, made.extendedMax, made.jitter, made.lsr, made.dlsr};
}

void cDOVLSend_core_main::Notify(LONG code, LONG_PTR param1, LONG_PTR param2) { m_pFilter->NotifyEvent(code, param1, param2); }

// The BYE's reason is handed over as a copy the host frees: the session's own text is gone
// once this call returns.
void cDOVLSend_core_main::RtcpNotice(LONG code, LONG_PTR param1, LONG_PTR param2) {
  if (code != kRtcpNoticeBye) {
    Notify(code, param1, param2);
    return;
  }
  // Outside a graph there is no host to free a copy, so none is made.
  if (!m_pFilter->InGraph()) return;
  const char* reason = reinterpret_cast<const char*>(param2);
  // A missing reason becomes an empty string, so the host receives a valid pointer with each BYE
  // event.
  const size_t length = reason != nullptr ? std::strlen(reason) : 0;
  char* copy = static_cast<char*>(CoTaskMemAlloc(length + 1));
  if (copy == nullptr) return;
  if (length != 0) std::memcpy(copy, reason, length);
  copy[length] = '\0';
  // Ownership passes to the host only if the event is accepted; otherwise the copy is freed here.
  if (FAILED(m_pFilter->NotifyEvent(code, param1, reinterpret_cast<LONG_PTR>(copy)))) CoTaskMemFree(copy);
}
