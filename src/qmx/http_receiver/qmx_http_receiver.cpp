// The QMX HTTP receiver's construction, destruction, interfaces, pages and graph states.
#include "qmx/http_receiver/qmx_http_receiver.h"

#include <control.h>

#include <new>

#include "common/property_pages.h"
#include "lumora/class_ids.h"
#include "module/class_factories.h"
#include "qmx/http_receiver/qmx_http_receiver_pin.h"
#include "qmx/http_receiver/qmx_keep_alive.h"
#include "qmx/http_receiver/qmx_receive_thread.h"
#include "qmx/http_receiver/qmx_receiver_plant.h"
#include "qmx/http_receiver/qmx_receiver_shared.h"

namespace {

constexpr DWORD kThreadStartWaitMs = 10000;

}  // namespace

CUnknown* CALLBACK CreateQmxHttpReceiver(LPUNKNOWN outer, HRESULT* phr) {
  return CQmxHttpReceiver::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CQmxHttpReceiver::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  return CreateWithClock(outer, phr, SystemQmxReceiverClock());
}

CQmxHttpReceiver* CQmxHttpReceiver::CreateWithClock(LPUNKNOWN outer, HRESULT* phr, IQmxReceiverClock& clock) {
  return CreateFilter<CQmxHttpReceiver>(outer, phr, [&clock](LPUNKNOWN o, HRESULT* h) {
    return new (std::nothrow) CQmxHttpReceiver(o, h, clock);
  });
}

CQmxHttpReceiver::CQmxHttpReceiver(LPUNKNOWN outer, HRESULT* phr, IQmxReceiverClock& clock)
    : CQmxSourceFilter(NAME("QMX HTTP Receiver QX"), outer, CLSID_QmxHttpReceiver, phr) {
  if (!Construct(phr, clock)) return;
  // Outside the state lock: a notice takes the notice lock, then the state lock.
  m_shared->SetNoticeTarget(this);
}

BOOL CQmxHttpReceiver::Construct(HRESULT* phr, IQmxReceiverClock& clock) {
  CAutoLock guard(&m_cStateLock);
  if (timeBeginPeriod(1) == TIMERR_NOERROR) ++m_timerPeriods;
  auto* shared = new (std::nothrow) QmxReceiverShared(clock);
  if (shared != nullptr) m_shared.reset(shared);
  if (m_shared == nullptr || !m_shared->Made()) {
    *phr = E_OUTOFMEMORY;
    return FALSE;
  }
  m_pin = new (std::nothrow) CQmxHttpReceiverOutPin(phr, this, m_shared.get());
  m_plant.reset(new (std::nothrow) CQmxReceiverPlant(*m_shared));
  if (m_pin == nullptr || m_plant == nullptr) {
    *phr = E_OUTOFMEMORY;
    return FALSE;
  }
  m_control.reset(new (std::nothrow) CQmxPlayControl(m_shared->words, *m_plant));
  if (m_control == nullptr) {
    *phr = E_OUTOFMEMORY;
    return FALSE;
  }
  StartReceiveThread();
  if (timeBeginPeriod(1) == TIMERR_NOERROR) ++m_timerPeriods;
  m_shared->words.stepFlag = FALSE;
  return TRUE;
}

void CQmxHttpReceiver::StartReceiveThread() {
  m_receiveThread = StartQmxReceiveThread(m_shared);
  if (m_receiveThread == nullptr) {
    OutputDebugStringA("CQmxHttpReceiver: the receive thread could not be started\n");
    return;
  }
  WaitForSingleObject(m_shared->ackEvent, kThreadStartWaitMs);
  ResetEvent(m_shared->ackEvent);
}

void CQmxHttpReceiver::EndThreads() {
  if (m_shared == nullptr) return;
  m_shared->SetNoticeTarget(nullptr);
  {
    CAutoLock guard(&m_shared->settingsLock);
    m_shared->information.Clear();
  }
  if (m_receiveThread != nullptr) {
    // A request in progress on either client is cut, so that neither thread waits out its
    // time-out; a thread that still does not end keeps its share of what it uses.
    SetEvent(m_shared->exitEvent);
    AbortHttpRequest(&m_shared->streamClient);
    AbortHttpRequest(&m_shared->commandClient);
    if (WaitForSingleObject(m_receiveThread, kThreadEndWaitMs) != WAIT_OBJECT_0) {
      OutputDebugStringA("CQmxHttpReceiver: the receive thread did not end within 30 s, left running\n");
    }
    CloseHandle(m_receiveThread);
    m_receiveThread = nullptr;
  }
  StopQmxKeepAlive(*m_shared, TRUE);
  m_shared->FlushFrames();
}

CQmxHttpReceiver::~CQmxHttpReceiver() {
  EndThreads();
  delete m_pin;
  m_pin = nullptr;
  m_control.reset();
  m_plant.reset();
  m_shared.reset();
  for (; m_timerPeriods > 0; --m_timerPeriods) timeEndPeriod(1);
}

STDMETHODIMP CQmxHttpReceiver::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IQmxHttpReceiver) return GetInterface(static_cast<IQmxHttpReceiver*>(this), ppv);
  if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  return CSource::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CQmxHttpReceiver::GetPages(CAUUID* pages) { return NameOnePropertyPage(pages, CLSID_QmxHttpReceiverProperties); }

STDMETHODIMP CQmxHttpReceiver::Run(REFERENCE_TIME start) {
  CAutoLock guard(&m_cStateLock);
  NotifyFilterState(State_Running, start);
  return CSource::Run(start);
}

HRESULT CQmxHttpReceiver::PauseGraph() {
  CAutoLock guard(&m_cStateLock);
  if (m_State == State_Stopped) {
    // A pause of the graph (not a run that passes through pause) lets the pin look at the
    // queue at once. The graph is asked only from the stopped state: no sample is on its way
    // then, so no downstream filter's lock is held by a streaming thread that waits for it.
    BOOL graphRunning = FALSE;
    IMediaControl* control = nullptr;
    if (m_pGraph != nullptr && SUCCEEDED(m_pGraph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)))) {
      OAFilterState graphState = State_Stopped;
      control->GetState(0, &graphState);
      control->Release();
      graphRunning = graphState == State_Running;
    }
    if (!graphRunning) SetEvent(m_shared->frames.GetEvent());
  } else if (m_State == State_Running) {
    m_pin->DeliverBeginFlush();
    m_pin->DeliverEndFlush();
  }
  if (m_pin->IsConnected()) NotifyFilterState(State_Paused);
  return CSource::Pause();
}

STDMETHODIMP CQmxHttpReceiver::Stop() {
  CAutoLock guard(&m_cStateLock);
  if (m_State == State_Running) {
    const HRESULT hr = PauseGraph();
    if (FAILED(hr)) return hr;
  }
  NotifyFilterState(State_Stopped);
  return CSource::Stop();
}

STDMETHODIMP CQmxHttpReceiver::GetState(DWORD, FILTER_STATE* state) {
  CheckPointer(state, E_POINTER);
  *state = m_State;
  return m_State == State_Paused ? VFW_S_CANT_CUE : S_OK;
}

void CQmxHttpReceiver::ArmDeliveryTimer(LONGLONG milliseconds) { m_shared->ArmDeliveryTimer(milliseconds); }

LONG CQmxHttpReceiver::PlayState() const { return m_shared->words.playState; }

LONG CQmxHttpReceiver::QueuedFrames() const { return m_shared->frames.NumOfData(); }

std::string CQmxHttpReceiver::KeepAliveTimerName() const { return m_shared->keepAliveTimerName; }
