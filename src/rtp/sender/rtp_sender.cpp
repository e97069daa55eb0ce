// The RTP sender's construction, destruction, interfaces of the object itself and the packet
// queue. The settings are in rtp_sender_settings.cpp, sending and the session in
// rtp_sender_session.cpp, the threads in rtp_send_thread.cpp, rtcp_send_thread.cpp and
// rtcp_receive_thread.cpp.
#include "rtp/sender/rtp_sender.h"

#include <mmsystem.h>

#include <cstring>
#include <new>

#include "lumora/class_ids.h"
#include "module/class_factories.h"
#include "rtp/session/session_random.h"

CUnknown* CALLBACK CreateDovlRtpSender(LPUNKNOWN outer, HRESULT* phr) { return cDOVLSend_core_main::CreateInstance(outer, phr); }

CUnknown* CALLBACK cDOVLSend_core_main::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  return CreateFilter<cDOVLSend_core_main>(
      outer, phr, [](LPUNKNOWN o, HRESULT* h) { return new (std::nothrow) cDOVLSend_core_main(o, h); });
}

cDOVLSend_core_main::cDOVLSend_core_main(LPUNKNOWN outer, HRESULT* phr)
    : CUnknown(NAME("DOVL RTP Sender"), outer), m_session(&m_clock, &m_random) {
  *phr = Construct();
}

HRESULT cDOVLSend_core_main::Construct() {
  HRESULT hr = S_OK;
  m_pFilter = new (std::nothrow) c_core_filter(this, GetOwner(), &m_filterLock, &hr);
  if (m_pFilter == nullptr || FAILED(hr)) return E_OUTOFMEMORY;
  m_pPin = new (std::nothrow) c_core_pin(this, m_pFilter, &m_filterLock, &m_receiveLock, &hr);
  if (m_pPin == nullptr || FAILED(hr)) return E_OUTOFMEMORY;

  m_timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
  WSADATA data{};
  m_socketsStarted = WSAStartup(MAKEWORD(2, 0), &data) == 0;
  if (!m_timerPeriodSet || !m_socketsStarted) return E_OUTOFMEMORY;

  m_timer = CreateUniqueNamedTimer("SENDER_TIMER_%X");
  if (m_timer == nullptr) return E_OUTOFMEMORY;
  for (SenderChannel& channel : m_channels) {
    channel.started = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    channel.stop = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (channel.started == nullptr || channel.stop == nullptr) return E_OUTOFMEMORY;
  }
  m_channels[kRtpSend].firstPort = 1500;
  m_channels[kRtpSend].secondPort = 1502;
  m_channels[kRtcpSend].firstPort = 1501;
  m_channels[kRtcpSend].secondPort = 1503;
  m_channels[kRtcpReceive].firstPort = 1503;
  m_channels[kRtcpReceive].secondPort = 1501;
  m_session.SetNoticeSink(this);
  m_session.SetReportSource(this);
  m_session.SetBandwidth(m_rtcpBandwidth);
  m_queue.RemoveAll();
  return S_OK;
}

cDOVLSend_core_main::~cDOVLSend_core_main() {
  // A BYE still waiting for its report time leaves now: the object goes.
  m_abandonRtcp = TRUE;
  for (int index : {kRtcpSend, kRtcpReceive, kRtpSend}) {
    SenderChannel& channel = m_channels[index];
    if (channel.thread == nullptr) continue;
    channel.stopping = TRUE;
    if (channel.stop != nullptr) SetEvent(channel.stop);
    // Every thread ends promptly once asked (the RTCP send thread sends its BYE at once):
    // it must not outlive what it uses.
    WaitForSingleObject(channel.thread, INFINITE);
    CloseHandle(channel.thread);
    channel.thread = nullptr;
  }
  ReleasePartners();
  delete m_pPin;
  delete m_pFilter;
  if (m_pPosition != nullptr) m_pPosition->Release();
  for (SenderChannel& channel : m_channels) {
    if (channel.started != nullptr) CloseHandle(channel.started);
    if (channel.stop != nullptr) CloseHandle(channel.stop);
  }
  if (m_timer != nullptr) CloseHandle(m_timer);
  if (m_socketsStarted) WSACleanup();
  if (m_timerPeriodSet) timeEndPeriod(1);
}

STDMETHODIMP cDOVLSend_core_main::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IDOVLSend_DOVLRTPSender) return GetInterface(static_cast<IDOVLSend_DOVLRTPSender*>(this), ppv);
  if (riid == IID_IDOVLRTPSenderLog) return GetInterface(static_cast<IDOVLRTPSenderLog*>(this), ppv);
  if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  if (riid == IID_IBaseFilter || riid == IID_IMediaFilter || riid == IID_IPersist) {
    return m_pFilter->NonDelegatingQueryInterface(riid, ppv);
  }
  if (riid == IID_IMediaPosition || riid == IID_IMediaSeeking) {
    CAutoLock lock(&m_filterLock);
    if (m_pPosition == nullptr) {
      const HRESULT hr = CreatePosPassThru(GetOwner(), FALSE, m_pPin, &m_pPosition);
      if (FAILED(hr)) return hr;
    }
    return m_pPosition->QueryInterface(riid, ppv);
  }
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP cDOVLSend_core_main::GetPages(CAUUID* pages) {
  if (pages == nullptr) return E_POINTER;
  pages->cElems = 0;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(3 * sizeof(GUID)));
  if (pages->pElems == nullptr) return E_OUTOFMEMORY;
  pages->cElems = 3;
  pages->pElems[0] = CLSID_DovlRtpSenderPropertyPageRtp;
  pages->pElems[1] = CLSID_DovlRtpSenderPropertyPageRtcp;
  pages->pElems[2] = CLSID_DovlRtpSenderPropertyPageLog;
  return S_OK;
}

// Under the receive lock. A full queue (nothing sent for a while) loses its oldest packet.
void cDOVLSend_core_main::QueuePacket(const BYTE* data, DWORD length) {
  BYTE* copy = new (std::nothrow) BYTE[length > 0 ? length : 1];
  if (copy == nullptr) return;
  if (length != 0) std::memcpy(copy, data, length);
  while (m_queue.NumOfData() >= kDOVLSendMaxQueuedPackets) {
    BYTE* oldest = nullptr;
    DWORD_PTR size = 0;
    DWORD_PTR extra = 0;
    m_queue.GetData(&oldest, &size, &extra);
    if (oldest == nullptr) break;
    delete[] oldest;
    if (++m_dropped % 1000 == 1) {
      OutputDebugStringA("DOVL RTP Sender: the packet queue is full; its oldest packets are dropped\n");
    }
  }
  m_queue.PutData(copy, length, 0);
}
