// Starting and stopping: the three worker threads' contracts, the modes (no partners, own
// RTCP, partnered) and the partner arrangement.
#include <cstdio>
#include <cstring>

#include "common/text_copy.h"
#include "rtp/sender/rtp_sender.h"
#include "rtp/session/participant.h"
#include "rtp/session/rtcp_packet.h"
#include "rtp/session/session_random.h"

namespace {

// A thread that has not ended when its stop is over runs on; its record keeps the handle.
BOOL Ended(HANDLE thread) { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }

}  // namespace

// The thread reports itself running through the started event; a thread that ends first
// (its set-up failed) fails the start at once, one that takes longer than the wait is stopped.
HRESULT cDOVLSend_core_main::StartChannel(int index, LPTHREAD_START_ROUTINE procedure) {
  SenderChannel& channel = m_channels[index];
  if (channel.running.load() != 0) return E_FAIL;
  if (channel.thread != nullptr) {
    // An earlier run whose stop timed out: it must be over before another starts.
    if (!Ended(channel.thread)) return E_FAIL;
    CloseHandle(channel.thread);
    channel.thread = nullptr;
  }
  channel.stopping = FALSE;
  ResetEvent(channel.stop);
  channel.thread = CreateThread(nullptr, 0, procedure, this, 0, nullptr);
  if (channel.thread == nullptr) return E_OUTOFMEMORY;
  const HANDLE waits[2] = {channel.started, channel.thread};
  const DWORD waited = WaitForMultipleObjects(2, waits, FALSE, kStartWaitMs);
  ResetEvent(channel.started);
  if (waited == WAIT_OBJECT_0 && channel.running.load() != 0) return S_OK;
  if (!Ended(channel.thread)) {
    channel.stopping = TRUE;
    SetEvent(channel.stop);
    WaitForSingleObject(channel.thread, kStopWaitMs);
  }
  if (Ended(channel.thread)) {
    CloseHandle(channel.thread);
    channel.thread = nullptr;
  }
  return E_FAIL;
}

HRESULT cDOVLSend_core_main::StopChannel(int index) {
  SenderChannel& channel = m_channels[index];
  if (channel.running.load() == 0 || channel.thread == nullptr) return E_FAIL;
  channel.stopping = TRUE;
  if (!SetEvent(channel.stop)) return E_FAIL;
  WaitForSingleObject(channel.thread, kStopWaitMs);
  if (!Ended(channel.thread)) {
    // A BYE due later than the wait: the thread sends it and ends on its own.
    OutputDebugStringA("DOVL RTP Sender: a worker thread did not end within 30 s\n");
    return E_FAIL;
  }
  CloseHandle(channel.thread);
  channel.thread = nullptr;
  if (!ResetEvent(channel.stop)) return E_FAIL;
  return channel.running.load() != 0 ? E_FAIL : S_OK;
}

// The destination's name is resolved once, here, for the whole run: the RTP packets go to what
// it resolved to and the RTCP reports to the same host at their own port.
HRESULT cDOVLSend_core_main::ResolveDestinations() {
  UdpAddress rtp;
  int error = 0;
  const SenderChannel& channel = m_channels[kRtpSend];
  if (!ResolveUdpDestination(channel.address, static_cast<WORD>(channel.secondPort), &rtp, &error)) {
    char line[320];
    std::snprintf(line, sizeof line, "DOVL RTP Sender: cannot resolve \"%s\" (%d)\n", channel.address, error);
    OutputDebugStringA(line);
    return E_FAIL;
  }
  CAutoLock list(&m_listLock);
  m_rtpDestination = rtp;
  m_rtcpDestination = rtp;
  m_rtcpDestination.SetPort(static_cast<WORD>(m_channels[kRtcpSend].secondPort));
  return S_OK;
}

void cDOVLSend_core_main::ClearParticipants() {
  CAutoLock list(&m_listLock);
  m_session.ClearMembers();
  m_ownRtcp = FALSE;
  m_senderPartner = FALSE;
  m_receiverPartner = FALSE;
}

void cDOVLSend_core_main::ReleasePartners() {
  CAutoLock list(&m_listLock);
  if (m_pPartnerSender != nullptr && m_partnerSenderHeld) m_pPartnerSender->Release();
  if (m_pPartnerReceiver != nullptr) m_pPartnerReceiver->Release();
  m_pPartnerSender = nullptr;
  m_partnerSenderHeld = FALSE;
  m_pPartnerReceiver = nullptr;
}

STDMETHODIMP cDOVLSend_core_main::StartSend() {
  CAutoLock lock(&m_settingsLock);
  {
    CAutoLock list(&m_listLock);
    if (m_senderPartner || m_receiverPartner) return E_FAIL;
  }
  if (Running(kRtpSend)) return E_FAIL;
  const HRESULT resolved = ResolveDestinations();
  if (FAILED(resolved)) return resolved;
  return StartChannel(kRtpSend, RtpSendProc);
}

STDMETHODIMP cDOVLSend_core_main::StopSend() {
  CAutoLock lock(&m_settingsLock);
  {
    CAutoLock list(&m_listLock);
    if (!Running(kRtpSend) || m_senderPartner || m_receiverPartner) return E_FAIL;
  }
  ClearParticipants();
  return StopChannel(kRtpSend);
}

STDMETHODIMP cDOVLSend_core_main::StartSession(const char* cname) {
  if (cname == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  BOOL ownRtcp = FALSE;
  {
    CAutoLock list(&m_listLock);
    if (!m_ownRtcp && !(m_senderPartner && m_receiverPartner)) return E_FAIL;
    ownRtcp = m_ownRtcp;
  }
  if (std::strlen(cname) >= 256 || Running(kRtpSend)) return E_FAIL;
  HRESULT hr = ResolveDestinations();
  if (FAILED(hr)) return hr;
  if (ownRtcp) {
    // The session's SSRC is drawn before any packet leaves, so that the stream never starts
    // under the SSRC it had before.
    CAutoLock list(&m_listLock);
    m_session.Table().SetLocalSsrc(DrawSessionRandom());
    m_session.Local().PutSdesItem(kSdesCname, cname, std::strlen(cname));
  }
  hr = StartChannel(kRtpSend, RtpSendProc);
  if (FAILED(hr) || !ownRtcp) return hr;
  hr = StartChannel(kRtcpReceive, RtcpReceiveProc);
  if (FAILED(hr)) {
    StopChannel(kRtpSend);
    ClearParticipants();
    return hr;
  }
  hr = StartChannel(kRtcpSend, RtcpSendProc);
  if (FAILED(hr)) {
    StopChannel(kRtpSend);
    StopChannel(kRtcpReceive);
    ClearParticipants();
    return hr;
  }
  return S_OK;
}

// The RTP stream ends before the RTCP session, so that no packet follows the BYE (RFC 3550
// 6.3.7: a participant heard again after its BYE would count as a new member).
STDMETHODIMP cDOVLSend_core_main::EndSession(const char* reason) {
  if (reason == nullptr) reason = "";
  CAutoLock lock(&m_settingsLock);
  BOOL ownRtcp = FALSE;
  {
    CAutoLock list(&m_listLock);
    if (!m_ownRtcp && !(m_senderPartner && m_receiverPartner)) return E_FAIL;
    ownRtcp = m_ownRtcp;
  }
  if (std::strlen(reason) >= 256 || !AnyRunning()) return E_FAIL;
  CopyText(m_byeReason, sizeof m_byeReason, reason);
  HRESULT hr = Running(kRtpSend) ? StopChannel(kRtpSend) : S_OK;
  if (FAILED(hr)) return hr;
  if (ownRtcp) {
    if (Running(kRtcpSend)) hr = StopChannel(kRtcpSend);
    if (FAILED(hr)) return hr;
    if (Running(kRtcpReceive)) hr = StopChannel(kRtcpReceive);
    if (FAILED(hr)) return hr;
  }
  ClearParticipants();
  ReleasePartners();
  return S_OK;
}

// The partner sender may be this filter itself (own RTCP with its own figures): it is then
// kept without a reference, which would hold the filter alive for ever.
STDMETHODIMP cDOVLSend_core_main::SetPartners(IUnknown* sender, IUnknown* receiver) {
  CAutoLock lock(&m_settingsLock);
  CAutoLock list(&m_listLock);
  if (Running(kRtpSend) || (sender == nullptr && receiver == nullptr)) return E_FAIL;
  ReleasePartners();
  m_senderPartner = FALSE;
  m_receiverPartner = FALSE;
  m_ownRtcp = FALSE;
  IDOVLSend_DOVLRTPSender* partnerSender = nullptr;
  if (sender != nullptr &&
      SUCCEEDED(sender->QueryInterface(IID_IDOVLSend_DOVLRTPSender, reinterpret_cast<void**>(&partnerSender)))) {
    m_pPartnerSender = partnerSender;
    m_partnerSenderHeld = partnerSender != static_cast<IDOVLSend_DOVLRTPSender*>(this);
    if (!m_partnerSenderHeld) partnerSender->Release();
    m_senderPartner = TRUE;
  }
  IDOVLRTPPartnerReceiver* partnerReceiver = nullptr;
  if (receiver != nullptr &&
      SUCCEEDED(receiver->QueryInterface(IID_IDOVLRTPPartnerReceiver, reinterpret_cast<void**>(&partnerReceiver)))) {
    m_pPartnerReceiver = partnerReceiver;
    m_receiverPartner = TRUE;
  }
  if (!m_senderPartner) {
    ReleasePartners();
    m_receiverPartner = FALSE;
    return E_FAIL;
  }
  if (!m_receiverPartner) {
    m_ownRtcp = TRUE;
    return S_OK;
  }
  ULONG ssrc = 0;
  ULONG port = 0;
  m_pPartnerReceiver->get_LocalSSRC(&ssrc);
  m_pPartnerReceiver->get_Port(&port);
  m_session.Table().SetLocalSsrc(ssrc);
  m_channels[kRtcpSend].secondPort = static_cast<LONG>(port + 1);
  return S_OK;
}
