// IRTPReceiver's session: reception alone or with RTCP, partners, and the participant table.
#include <cstdlib>
#include <cstring>

#include "rtp/receiver/channel_threads.h"
#include "rtp/receiver/device_parameters.h"
#include "rtp/receiver/rtp_receiver.h"
#include "rtp/session/ntp_time.h"
#include "rtp/session/session_random.h"

namespace {

BOOL TextLongerThanLimit(const char* text) { return text != nullptr && strnlen(text, kRtpTextLimit + 1) > kRtpTextLimit; }

template <class T>
T* TaskMemory(size_t count) {
  return static_cast<T*>(CoTaskMemAlloc((count == 0 ? 1 : count) * sizeof(T)));
}

}  // namespace

void CRtpReceiverFilter::ResetDestination() {
  const BOOL ipv6 = m_gd->Ipv6();
  m_gd->destination.Reset(m_gd->multicast == 1, ipv6, ipv6 ? m_gd->rtcpSend.ipv6 : m_gd->rtcpSend.ipv4,
                          m_gd->http.deviceAddress);
}

HRESULT CRtpReceiverFilter::StartReceiveChannel() {
  ResetDestination();
  return StartChannelThread(m_gd, RtpChannelKind::kRtpReceive);
}

void CRtpReceiverFilter::ClearMembersLocked() {
  m_gd->session.ClearMembers();
  m_gd->partnersSet = 0;
  m_gd->senderPartner = 0;
  m_gd->receiverPartner = 0;
}

void CRtpReceiverFilter::ReleasePartners() {
  if (m_gd->partnerSender != nullptr) m_gd->partnerSender->Release();
  if (m_gd->partnerReceiver != nullptr) m_gd->partnerReceiver->Release();
  m_gd->partnerSender = nullptr;
  m_gd->partnerReceiver = nullptr;
}

STDMETHODIMP CRtpReceiverFilter::StartSession(char* cname) {
  CAutoLock guard(&m_gd->settingsLock);
  CAutoLock list(&m_gd->listLock);
  if (m_gd->partnersSet == 0 || cname == nullptr || TextLongerThanLimit(cname)) return E_FAIL;
  HRESULT hr = StartReceiveChannel();
  if (FAILED(hr)) return hr;
  for (int attempt = 1;; ++attempt) {
    const LONG rtcpPort = m_gd->rtp.firstPort + 1;  // after the port search
    m_gd->rtcpSend.secondPort = rtcpPort;
    m_gd->rtcpReceive.firstPort = rtcpPort;
    const DWORD ssrc = DrawSessionRandom();
    m_gd->session.Table().SetLocalSsrc(ssrc);
    m_gd->session.Table().Local().PutSdesItem(kSdesCname, cname, std::strlen(cname));
    if (m_gd->senderPartner && m_gd->partnerSender != nullptr) m_gd->partnerSender->put_SSRC(ssrc);
    hr = StartChannelThread(m_gd, RtpChannelKind::kRtcpReceive);
    if (SUCCEEDED(hr)) break;
    // The RTCP port is taken: reception starts again on another port pair. Only the table is
    // cleared, the partners stay for the next try.
    StopChannelThread(*m_gd, RtpChannelKind::kRtpReceive);
    m_gd->session.ClearMembers();
    if (attempt >= kSessionStartAttempts) return hr;
    m_gd->rtp.firstPort = m_gd->rtp.firstPort + 2;
    const HRESULT restarted = StartReceiveChannel();
    if (FAILED(restarted)) return restarted;
  }
  hr = StartChannelThread(m_gd, RtpChannelKind::kRtcpSend);
  if (FAILED(hr)) {
    StopChannelThread(*m_gd, RtpChannelKind::kRtpReceive);
    StopChannelThread(*m_gd, RtpChannelKind::kRtcpReceive);
    ClearMembersLocked();
    return hr;
  }
  return S_OK;
}

HRESULT CRtpReceiverFilter::RecorderStartReceive() {
  CAutoLock guard(&m_gd->settingsLock);
  CAutoLock list(&m_gd->listLock);
  if (m_gd->senderPartner || m_gd->receiverPartner) return E_FAIL;
  return StartReceiveChannel();
}

HRESULT CRtpReceiverFilter::CameraStartReceive() {
  CAutoLock guard(&m_gd->settingsLock);
  CAutoLock list(&m_gd->listLock);
  if (m_gd->senderPartner || m_gd->receiverPartner) return E_FAIL;
  // Session codes -4 to -1 that the host stored are handed back as -14 to -11.
  const std::string& id = m_gd->http.sessionId;
  char* end = nullptr;
  const long code = std::strtol(id.c_str(), &end, 10);
  if (!id.empty() && *end == '\0' && code >= -4 && code <= -1) return static_cast<HRESULT>(code - 10);
  m_gd->deviceMulticast = 0;
  const DeviceMulticast device = ParseMulticastParameters(m_gd->parameters);
  m_gd->deviceMulticast = device.multicasting ? 1 : 0;
  const LONG delivery = m_gd->deliveryMode;
  if (delivery == 3 || ((delivery == 1 || delivery == 2) && device.multicasting)) {
    m_gd->rtp.ipv4 = device.address;
    m_gd->rtp.firstPort = device.port;
    m_gd->multicast = 1;
    if (delivery == 3) m_gd->deviceMulticast = 1;
  } else if (!device.multicasting) {
    m_gd->rtp.ipv4.clear();
    m_gd->multicast = 0;
  }
  return StartReceiveChannel();
}

STDMETHODIMP CRtpReceiverFilter::StartReceive() {
  return m_build.IsCamera() ? CameraStartReceive() : RecorderStartReceive();
}

STDMETHODIMP CRtpReceiverFilter::EndSession(char* reason) {
  CAutoLock guard(&m_gd->settingsLock);
  if (m_gd->partnersSet == 0) return E_FAIL;
  {
    CAutoLock list(&m_gd->listLock);
    const CRtpParticipant& local = m_gd->session.Table().Local();
    if (local.initial && local.hold) return E_FAIL;
    if (TextLongerThanLimit(reason)) return E_FAIL;
    m_gd->byeReason = reason == nullptr ? "" : reason;
  }
  // Every channel is asked to stop, the first failure is the result: a channel that ended on
  // its own does not keep the others running.
  HRESULT hr = S_OK;
  for (RtpChannelKind kind : {RtpChannelKind::kRtcpSend, RtpChannelKind::kRtcpReceive, RtpChannelKind::kRtpReceive}) {
    const HRESULT stopped = StopChannelThread(*m_gd, kind);
    if (SUCCEEDED(hr) && FAILED(stopped)) hr = stopped;
  }
  if (FAILED(hr)) return hr;
  CAutoLock list(&m_gd->listLock);
  ClearMembersLocked();
  ReleasePartners();
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::StopReceive() {
  CAutoLock guard(&m_gd->settingsLock);
  {
    CAutoLock list(&m_gd->listLock);
    if (m_gd->rtp.running != 1 || m_gd->senderPartner || m_gd->receiverPartner) return E_FAIL;
    ClearMembersLocked();
  }
  return StopChannelThread(*m_gd, RtpChannelKind::kRtpReceive);
}

STDMETHODIMP CRtpReceiverFilter::ClearMembers() {
  CAutoLock list(&m_gd->listLock);
  if (m_gd->rtcpSend.running) {
    // A session that runs keeps its partners (EndSession needs them) and its schedule.
    m_gd->session.ClearMembers();
    m_gd->session.Start();
    return S_OK;
  }
  ClearMembersLocked();
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::SetPartners(IUnknown* sender, IUnknown* receiver) {
  CAutoLock guard(&m_gd->settingsLock);
  CAutoLock list(&m_gd->listLock);
  if (m_gd->AnyChannelRunning() || (sender == nullptr && receiver == nullptr)) return E_FAIL;
  m_gd->partnersSet = 0;
  m_gd->senderPartner = 0;
  m_gd->receiverPartner = 0;
  ReleasePartners();
  if (sender != nullptr &&
      SUCCEEDED(sender->QueryInterface(IID_IRtpPartnerSender, reinterpret_cast<void**>(&m_gd->partnerSender)))) {
    m_gd->senderPartner = 1;
  }
  if (receiver != nullptr &&
      SUCCEEDED(receiver->QueryInterface(IID_IRTPReceiver, reinterpret_cast<void**>(&m_gd->partnerReceiver)))) {
    m_gd->receiverPartner = 1;
  }
  if (m_gd->receiverPartner && !m_gd->senderPartner) {
    LONG port = 0;
    m_gd->partnerReceiver->get_Port(&port);
    m_gd->partnersSet = 1;
    m_gd->rtcpSend.secondPort = port + 1;
    return S_OK;
  }
  if (m_gd->receiverPartner && m_gd->senderPartner) {
    DWORD ssrc = 0;
    DWORD port = 0;
    m_gd->partnerSender->get_SSRC(&ssrc);
    m_gd->partnerSender->get_Port(&port);
    m_gd->partnersSet = 1;
    m_gd->session.Table().SetLocalSsrc(ssrc);
    m_gd->rtcpSend.secondPort = static_cast<LONG>(port) + 1;
    return S_OK;
  }
  m_gd->senderPartner = 0;
  m_gd->receiverPartner = 0;
  ReleasePartners();
  return E_FAIL;
}

STDMETHODIMP CRtpReceiverFilter::GetSenders(LONG* count, DWORD** ssrcs) {
  CheckPointer(count, E_POINTER);
  CheckPointer(ssrcs, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  CAutoLock list(&m_gd->listLock);
  if (!SessionRunning()) return E_FAIL;
  const std::vector<DWORD> found = m_gd->session.Table().SenderSsrcs();
  DWORD* array = TaskMemory<DWORD>(m_gd->session.Table().senders);
  if (array == nullptr) return E_FAIL;
  if (!found.empty()) std::memcpy(array, found.data(), found.size() * sizeof(DWORD));
  *count = static_cast<LONG>(m_gd->session.Table().senders);
  *ssrcs = array;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::GetMembers(LONG* count, DWORD** ssrcs) {
  CheckPointer(count, E_POINTER);
  CheckPointer(ssrcs, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  CAutoLock list(&m_gd->listLock);
  if (!SessionRunning()) return E_FAIL;
  const std::vector<DWORD> found = m_gd->session.Table().MemberSsrcs();
  DWORD* array = TaskMemory<DWORD>(m_gd->session.Table().members);
  if (array == nullptr) return E_FAIL;
  if (!found.empty()) std::memcpy(array, found.data(), found.size() * sizeof(DWORD));
  *count = static_cast<LONG>(m_gd->session.Table().members);
  *ssrcs = array;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::GetSourceInfo(DWORD ssrc, RtpSenderInfoWords* info) {
  CheckPointer(info, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  CAutoLock list(&m_gd->listLock);
  const c_database* record = SessionRunning() ? m_gd->session.Find(ssrc) : nullptr;
  if (record == nullptr) return E_FAIL;
  const RtcpSenderInfo& sr = record->lastSenderReport;
  *info = RtpSenderInfoWords{sr.ntpSeconds, sr.ntpFraction, sr.rtpTimestamp, sr.packetCount, sr.octetCount};
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::GetReportBlocks(DWORD ssrc, LONG* count, RtpReportBlockWords** blocks) {
  CheckPointer(count, E_POINTER);
  CheckPointer(blocks, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  CAutoLock list(&m_gd->listLock);
  const c_database* record = SessionRunning() ? m_gd->session.Find(ssrc) : nullptr;
  if (record == nullptr) return E_FAIL;
  const LONG n = record->reportBlockCount;
  auto* array = TaskMemory<RtpReportBlockWords>(static_cast<size_t>(n));
  if (array == nullptr) return E_FAIL;
  static_assert(sizeof(RtpReportBlockWords) == sizeof(RtcpReportBlock), "six words each");
  if (n > 0) std::memcpy(array, record->reportBlocks, static_cast<size_t>(n) * sizeof(RtpReportBlockWords));
  *count = n;
  *blocks = array;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_SdesItem(LONG type, char* text) {
  CAutoLock guard(&m_gd->settingsLock);
  CAutoLock list(&m_gd->listLock);
  if (m_gd->partnersSet != 1 || type < kSdesCname || type > kSdesNote || text == nullptr || TextLongerThanLimit(text)) {
    return E_FAIL;
  }
  m_gd->session.Table().Local().PutSdesItem(static_cast<BYTE>(type), text, std::strlen(text));
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::GetSdesItem(DWORD ssrc, LONG type, char** text) {
  CheckPointer(text, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  CAutoLock list(&m_gd->listLock);
  if (m_gd->partnersSet != 1 || type < kSdesCname || type > kSdesNote) return E_FAIL;
  const c_database* record = m_gd->session.Find(ssrc);
  if (record == nullptr) return E_FAIL;
  const int slot = record->FindSdesItem(static_cast<BYTE>(type));
  if (slot < 0) return E_FAIL;
  const size_t length = record->sdesLengths[slot];
  char* copy = TaskMemory<char>(length + 1);
  if (copy == nullptr) return E_FAIL;
  std::memcpy(copy, record->sdesTexts[slot], length);
  copy[length] = '\0';
  *text = copy;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::BuildReportBlock(RtpSenderInfoWords lastSenderReport, RtpReportBlockWords* block,
                                                  RtpSequenceWords* sequence) {
  CheckPointer(block, E_POINTER);
  CheckPointer(sequence, E_POINTER);
  // LSR is the middle of the SR's NTP time; DLSR the delay since that SR arrived here
  // (RFC 3550 6.4.1), 0 for a report this receiver has not seen or before any.
  const DWORD lsr = (lastSenderReport.ntpSeconds << 16) | (lastSenderReport.ntpFraction >> 16);
  DWORD dlsr = 0;
  DWORD arrived = 0;
  if (lsr != 0 && m_gd->senderReports.Find(lsr, &arrived)) dlsr = MsToNtpShort(m_gd->clock.TickMs() - arrived);
  RtcpReportBlock built{};
  ::BuildReportBlock(reinterpret_cast<RtpSourceState*>(sequence), lsr, dlsr, &built);
  block->lost = built.lost;
  block->extendedMax = built.extendedMax;
  block->jitter = built.jitter;
  block->lsr = built.lsr;
  block->dlsr = built.dlsr;
  return S_OK;
}
