// The RTP receiver's construction, destruction, interfaces, pages and state changes.
#include "rtp/receiver/rtp_receiver.h"

#include <mmsystem.h>

#include <new>

#include "common/live_source_state.h"
#include "lumora/class_ids.h"
#include "module/class_factories.h"
#include "rtp/receiver/channel_threads.h"
#include "rtp/session/session_random.h"

CUnknown* CALLBACK CreateRtpReceiverQx(LPUNKNOWN outer, HRESULT* phr) {
  return korfilters::c_core_main::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CreateRtpReceiverTrcam(LPUNKNOWN outer, HRESULT* phr) {
  return camfilters::c_core_main::CreateInstance(outer, phr);
}

CUnknown* CALLBACK korfilters::c_core_main::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  return CreateFilter<c_core_main>(outer, phr, [](LPUNKNOWN o, HRESULT* h) { return new (std::nothrow) c_core_main(o, h); });
}

CUnknown* CALLBACK camfilters::c_core_main::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  return CreateFilter<c_core_main>(outer, phr, [](LPUNKNOWN o, HRESULT* h) { return new (std::nothrow) c_core_main(o, h); });
}

CRtpReceiverFilter::CRtpReceiverFilter(const RtpReceiverBuild& build, LPUNKNOWN outer, HRESULT* phr)
    : CSource(nullptr, outer, *build.clsid), CBaseStreamControl(phr), m_build(build) {
  CAutoLock guard(&m_cStateLock);
  m_gd.reset(new (std::nothrow) RtpReceiverData(build));
  if (m_gd == nullptr || !m_gd->Made()) {
    *phr = E_OUTOFMEMORY;
    return;
  }
  m_gd->events.Attach(this);
  m_pin = new (std::nothrow) c_core_stream(phr, this, &m_gd->queue, &m_gd->runFlag);
  if (m_pin == nullptr) {
    *phr = E_OUTOFMEMORY;
    return;
  }
  // The RTCP timer and the receive waits are precise to the millisecond for the filter's life.
  m_timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
  WSADATA winsock{};
  m_winsockStarted = WSAStartup(MAKEWORD(2, 0), &winsock) == 0;
  if (!m_timerPeriodSet || !m_winsockStarted) *phr = E_OUTOFMEMORY;
  m_gd->queue.RemoveAll();
}

CRtpReceiverFilter::~CRtpReceiverFilter() {
  if (m_gd != nullptr) {
    {
      CAutoLock guard(&m_gd->settingsLock);
      m_gd->parameters.Clear();
    }
    for (RtpChannelKind kind : {RtpChannelKind::kRtpReceive, RtpChannelKind::kRtcpSend, RtpChannelKind::kRtcpReceive}) {
      if (m_gd->Channel(kind).running) StopChannelThread(*m_gd, kind);
    }
    if (m_gd->http.running) StopHttpThread(*m_gd);
    // A thread that would not end keeps its share of the data block; from now on it raises
    // nothing into this filter.
    m_gd->events.Attach(nullptr);
    {
      std::lock_guard<std::mutex> guard(m_gd->logLock);
      m_gd->rtp.log.Close();
    }
  }
  delete m_pin;
  m_pin = nullptr;
  m_gd.reset();
  if (m_winsockStarted) WSACleanup();
  if (m_timerPeriodSet) timeEndPeriod(1);
}

STDMETHODIMP CRtpReceiverFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  CAutoLock guard(&m_interfaceLock);
  if (riid == IID_IRTPReceiver) return GetInterface(static_cast<IRTPReceiver*>(this), ppv);
  if (riid == IID_IDOVLRTPReceiverLog) return GetInterface(static_cast<IDOVLRTPReceiverLog*>(this), ppv);
  if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  if (riid == IID_ILiveHTTP_Sender) return GetInterface(static_cast<ILiveHTTP_Sender*>(this), ppv);
  // IAMStreamControl is a base, used only to follow the state changes: not offered.
  return CSource::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CRtpReceiverFilter::GetPages(CAUUID* pages) {
  CheckPointer(pages, E_POINTER);
  pages->cElems = 0;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(4 * sizeof(GUID)));
  if (pages->pElems == nullptr) return E_OUTOFMEMORY;
  pages->cElems = 4;
  pages->pElems[0] = *m_build.httpPage;
  pages->pElems[1] = *m_build.rtpPage;
  pages->pElems[2] = *m_build.rtcpPage;
  pages->pElems[3] = *m_build.logPage;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::Run(REFERENCE_TIME start) {
  CAutoLock guard(&m_cStateLock);
  if (m_State != State_Running && m_pin != nullptr) m_gd->runFlag = 1;
  NotifyFilterState(State_Running, start);
  return CSource::Run(start);
}

STDMETHODIMP CRtpReceiverFilter::Pause() {
  CAutoLock guard(&m_cStateLock);
  FILTER_STATE graphState = State_Stopped;
  if (m_pGraph != nullptr) {
    IMediaControl* control = nullptr;
    if (SUCCEEDED(m_pGraph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)))) {
      OAFilterState state = State_Stopped;
      control->GetState(0, &state);
      graphState = static_cast<FILTER_STATE>(state);
      control->Release();
    }
  }
  if (m_State == State_Paused) return S_OK;
  if (m_State == State_Stopped) {
    if (graphState == State_Running) {
      m_gd->runFlag = 1;
    } else {
      SetEvent(m_gd->queue.GetEvent());  // wakes the pin's loop
    }
  } else if (m_pin != nullptr) {
    // The pause flushes: what is queued is never delivered, also when the pin's thread is in
    // the middle of a burst and would see its pause command only after the queue ran dry.
    m_gd->queue.RemoveAll();
    m_pin->DeliverBeginFlush();
    m_pin->DeliverEndFlush();
    if (graphState == State_Paused) m_gd->runFlag = 0;
  }
  if (m_pin != nullptr && m_pin->IsConnected()) NotifyFilterState(State_Paused);
  return CSource::Pause();
}

STDMETHODIMP CRtpReceiverFilter::Stop() {
  CAutoLock guard(&m_cStateLock);
  if (m_State == State_Running) {
    const HRESULT paused = Pause();
    if (FAILED(paused)) return paused;
  }
  m_gd->runFlag = 0;
  NotifyFilterState(State_Stopped);
  return CSource::Stop();
}

STDMETHODIMP CRtpReceiverFilter::GetState(DWORD, FILTER_STATE* state) {
  CAutoLock guard(&m_cStateLock);
  return LiveSourceGetState(m_State, state);
}
