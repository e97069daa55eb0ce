// The RTSP receiver's construction, destruction, interfaces, pages and filter states.
#include "rtp/rtsp/rtsp_receiver.h"

#include <cstdio>
#include <new>

#include "common/property_pages.h"
#include "lumora/class_ids.h"
#include "module/class_factories.h"
#include "rtp/rtsp/rtsp_session_thread.h"
#include "rtp/rtsp/tunnel/tunnel_relay.h"

namespace {

void DebugLine(const char* format, LONG value) {
  char line[256];
  std::snprintf(line, sizeof line, format, static_cast<int>(value));
  OutputDebugStringA(line);
}

}  // namespace

CUnknown* CALLBACK CreateRtspReceiver(LPUNKNOWN outer, HRESULT* phr) { return CRTSPReceiver::CreateInstance(outer, phr); }

CUnknown* CALLBACK CRTSPReceiver::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  return CreateFilter<CRTSPReceiver>(outer, phr, [](LPUNKNOWN o, HRESULT* h) { return new (std::nothrow) CRTSPReceiver(o, h); });
}

CRTSPReceiver::CRTSPReceiver(LPUNKNOWN outer, HRESULT* phr)
    : CSource(NAME("RTSP Receiver"), outer, CLSID_RtspReceiver), CBaseStreamControl(phr) {
  CAutoLock guard(&m_cStateLock);
  m_gd = new (std::nothrow) RtspReceiverShared();
  if (m_gd == nullptr || !m_gd->Made()) {
    *phr = E_OUTOFMEMORY;
    return;
  }
  m_videoPin[0] = new (std::nothrow) CRTSPVideoSender(phr, this, m_gd->videoQueue);
  m_audioPin[0] = new (std::nothrow) CRTSPAudioSender(phr, this, m_gd->audioQueue);
  m_library = new (std::nothrow) CRtspLibraryModule();
  if (m_videoPin[0] == nullptr || m_audioPin[0] == nullptr || m_library == nullptr) {
    *phr = E_OUTOFMEMORY;
    return;
  }
  m_gd->library = m_library->Calls();
  // Neither start fails the construction: without a relay a tunnelled start reports it, and
  // without a session thread nothing starts.
  if (FAILED(StartRelayThread(m_gd))) OutputDebugStringA("CRTSPReceiver: the tunnel relay did not start\n");
  if (FAILED(StartSessionThread(m_gd))) OutputDebugStringA("CRTSPReceiver: the session thread did not start\n");
}

// The session thread ends on its exit request, within the time-out setting; the library's
// abort breaks a call it is blocked in. A thread that still does not end is left running with
// the shared block and the library, which are then never freed.
void CRTSPReceiver::EndSessionThread() {
  RtspReceiverShared& gd = *m_gd;
  for (HANDLE event : {gd.startEvent, gd.stopEvent, gd.exitEvent}) ResetEvent(event);
  if (gd.sessionHandle != 0) {
    gd.destroying = 1;
    const LONG aborted = gd.library.Abort(&gd.sessionHandle);
    if (aborted != 0) DebugLine("CRTSPReceiver::~CRTSPReceiver  DllRtsp_Abort_1 = %d\n", aborted);
  }
  if (gd.sessionThread == nullptr) return;
  const DWORD wait = RtspStopWaitMs(gd);
  SetEvent(gd.exitEvent);
  BOOL ended = WaitForSingleObject(gd.exitAcknowledgeEvent, wait) == WAIT_OBJECT_0;
  if (!ended) {
    OutputDebugStringA("COverHTTCRTSPReceiver::~CRTSPReceiver() TimeOut\n");
    if (gd.sessionHandle != 0) {
      const LONG aborted = gd.library.Abort(&gd.sessionHandle);
      DebugLine("CRTSPReceiver::~CRTSPReceiver  DllRtsp_Abort_2 = %d\n", aborted);
    } else {
      OutputDebugStringA("CRTSPReceiver::~CRTSPReceiver  m_gd.rtsp.dllHandle = NULL \n");
    }
    ended = WaitForSingleObject(gd.exitAcknowledgeEvent, wait) == WAIT_OBJECT_0;
  }
  // After its acknowledgement the thread only returns.
  if (ended) ended = WaitForSingleObject(gd.sessionThread, wait) == WAIT_OBJECT_0;
  gd.destroying = 0;
  ResetEvent(gd.exitAcknowledgeEvent);
  if (!ended) {
    OutputDebugStringA("COverHTTCRTSPReceiver::~CRTSPReceiver() the session thread did not end, left running\n");
    gd.threadLeftRunning = 1;
    return;
  }
  CloseHandle(gd.sessionThread);
  gd.sessionThread = nullptr;
}

CRTSPReceiver::~CRTSPReceiver() {
  if (m_gd != nullptr && m_gd->Made()) {
    {
      CAutoLock guard(&m_gd->settingsLock);
      m_parameters.Clear();
    }
    const LONG state = m_gd->state.load();
    if (state != kRtspNoThread && state != kRtspIdle) StopLive();
    EndRelayThread(m_gd);
    EndSessionThread();
  }
  // The pins go first: they drain the shared block's queues.
  delete m_videoPin[0];
  delete m_audioPin[0];
  m_videoPin[0] = m_audioPin[0] = nullptr;
  if (m_gd != nullptr && m_gd->threadLeftRunning.load() != 0) {
    if (m_library != nullptr) m_library->KeepLoaded();
    m_gd = nullptr;  // left to the thread that still uses it
  }
  if (m_gd != nullptr) ReleaseSecure();
  delete m_gd;
  delete m_library;
}

STDMETHODIMP CRTSPReceiver::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IRTSPReceiver) return GetInterface(static_cast<IRTSPReceiver*>(this), ppv);
  if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  return CSource::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CRTSPReceiver::GetPages(CAUUID* pages) { return NameOnePropertyPage(pages, CLSID_RtspReceiverPropertyPage); }

STDMETHODIMP CRTSPReceiver::Run(REFERENCE_TIME start) {
  CAutoLock guard(&m_cStateLock);
  NotifyFilterState(State_Running, start);
  return CSource::Run(start);
}

// From stopped, with the graph not running, each pin is woken once so that it delivers a
// sample (an empty one when nothing is queued) as it pauses. From running, the pins flush
// downstream and drop what they hold.
void CRTSPReceiver::PausePins(BOOL fromRunning, BOOL wakePins) {
  if (wakePins) {
    SetEvent(m_gd->videoQueue->GetEvent());
    SetEvent(m_gd->audioQueue->GetEvent());
  }
  if (!fromRunning) return;
  m_gd->videoQueue->RemoveAll();
  m_gd->audioQueue->RemoveAll();
  for (CRTSPPacketSender* pin : {m_videoPin[0], m_audioPin[0]}) {
    if (pin == nullptr || !pin->IsConnected()) continue;
    pin->DeliverBeginFlush();
    pin->DeliverEndFlush();
  }
}

STDMETHODIMP CRTSPReceiver::Pause() {
  CAutoLock guard(&m_cStateLock);
  const FILTER_STATE before = StateNow();
  if (before == State_Paused) return S_OK;
  OAFilterState graphState = State_Stopped;
  IMediaControl* control = nullptr;
  if (m_pGraph != nullptr &&
      SUCCEEDED(m_pGraph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)))) {
    control->GetState(0, &graphState);
    control->Release();
  }
  PausePins(before == State_Running, before == State_Stopped && graphState != State_Running);
  NotifyFilterState(State_Paused);
  return CSource::Pause();
}

STDMETHODIMP CRTSPReceiver::Stop() {
  CAutoLock guard(&m_cStateLock);
  if (StateNow() == State_Running) {
    const HRESULT paused = Pause();
    if (FAILED(paused)) return paused;
  }
  NotifyFilterState(State_Stopped);
  return CSource::Stop();
}

STDMETHODIMP CRTSPReceiver::GetState(DWORD milliseconds, FILTER_STATE* state) {
  const HRESULT hr = CSource::GetState(milliseconds, state);
  if (SUCCEEDED(hr) && state != nullptr && *state == State_Paused) return VFW_S_CANT_CUE;
  return hr;
}
