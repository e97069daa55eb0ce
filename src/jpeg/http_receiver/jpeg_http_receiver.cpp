// The JPEG HTTP receiver's construction, destruction, interfaces and pages.
#include "jpeg/http_receiver/jpeg_http_receiver.h"

#include "jpeg/http_receiver/jpeg_alive_check.h"

#include <new>

#include "jpeg/http_receiver/stream/jpeg_receive_thread.h"
#include "lumora/class_ids.h"
#include "module/class_factories.h"

CUnknown* CALLBACK CreateJpegHttpReceiverQxko(LPUNKNOWN outer, HRESULT* phr) {
  return korfilters::CJpegHttpReceiver::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CreateJpegHttpReceiverQxcam(LPUNKNOWN outer, HRESULT* phr) {
  return camfilters::CJpegHttpReceiver::CreateInstance(outer, phr);
}

CUnknown* CALLBACK korfilters::CJpegHttpReceiver::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  return CreateFilter<CJpegHttpReceiver>(outer, phr, [](LPUNKNOWN o, HRESULT* h) {
    return new (std::nothrow) CJpegHttpReceiver(o, h);
  });
}

CUnknown* CALLBACK camfilters::CJpegHttpReceiver::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  return CreateFilter<CJpegHttpReceiver>(outer, phr, [](LPUNKNOWN o, HRESULT* h) {
    return new (std::nothrow) CJpegHttpReceiver(o, h);
  });
}

CJpegHttpReceiverFilter::CJpegHttpReceiverFilter(const JpegReceiverBuild& build, LPUNKNOWN outer, HRESULT* phr)
    : CSource(build.filterName, outer, *build.clsid), m_build(build) {
  CAutoLock guard(&m_cStateLock);
  m_timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
  m_state = new (std::nothrow) JpegReceiverState(build);
  if (m_state == nullptr || !m_state->EventsMade() || m_state->streamClient == nullptr) {
    *phr = E_OUTOFMEMORY;
    return;
  }
  m_pin = new (std::nothrow) CVideoSenderPin(phr, this, m_state);
  m_commandClient = NewJpegHttpClient(build);
  if (m_pin == nullptr || m_commandClient == nullptr) {
    *phr = E_OUTOFMEMORY;
    return;
  }
  m_state->ClearFrameQueue();
  m_state->thread = CreateThread(nullptr, 0, ReceiveThreadProc, m_state, 0, nullptr);
  if (m_state->thread == nullptr) *phr = E_OUTOFMEMORY;
  m_state->ResetFrameRate();
}

void CJpegHttpReceiverFilter::StopReceiveThread() {
  if (m_state == nullptr || m_state->thread == nullptr) return;
  m_state->streamMode = kModeEnding;
  for (HANDLE event : {m_state->startEvent, m_state->stopEvent, m_state->cycleDoneEvent, m_state->heartbeatEvent}) {
    ResetEvent(event);
  }
  // The thread ends on its exit event; its blocking call, if any, is broken by the abort.
  SetEvent(m_state->exitEvent);
  AbortHttpRequest(m_state->streamClient);
  ISecureTransport* secure = m_state->secureStream;
  if (secure != nullptr && m_state->secureMode == 1) secure->Close(1);
  ResetEvent(m_state->attemptDoneEvent);
  Sleep(20);
  if (WaitForSingleObject(m_state->thread, kThreadEndWaitMs) != WAIT_OBJECT_0) {
    // It cannot be forced to end here: it is left with everything it uses, so that it never
    // touches freed memory.
    OutputDebugStringA("CJpegHttpReceiver: the receive thread did not end within 30 s, left running\n");
    m_state = nullptr;
    return;
  }
  CloseHandle(m_state->thread);
  m_state->thread = nullptr;
}

CJpegHttpReceiverFilter::~CJpegHttpReceiverFilter() {
  if (m_state != nullptr) {
    CAutoLock guard(&m_state->settingsLock);
    m_settingsMap.Clear();
  }
  // An alive check that does not end within its bounds still uses the state (its request
  // lock among it) and the command client: both are then left to its thread, which frees them
  // when it ends (the state only when the receive thread is not left running with it too).
  const bool aliveCheckLeft =
      m_state != nullptr && AliveCheckRunning(*m_state) && FAILED(StopAliveCheck(*m_state));
  JpegReceiverState* const state = m_state;
  StopReceiveThread();
  delete m_pin;
  m_pin = nullptr;
  if (aliveCheckLeft) {
    LeaveToAliveCheck(*state, m_state, m_commandClient);
    m_commandClient = nullptr;
    m_state = nullptr;
  }
  if (m_commandClient != nullptr) CloseHttpSession(m_commandClient);
  delete m_commandClient;
  delete m_state;  // none when the receive thread was left running
  if (m_timerPeriodSet) timeEndPeriod(1);
  m_hostFed.RemoveAll();
}

STDMETHODIMP CJpegHttpReceiverFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == *m_build.receiverIid) return GetInterface(static_cast<IJpegHttpReceiver*>(this), ppv);
  if (riid == *m_build.senderIid) return GetInterface(static_cast<IJpegHttpSender*>(this), ppv);
  if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  return CSource::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CJpegHttpReceiverFilter::GetPages(CAUUID* pages) {
  CheckPointer(pages, E_POINTER);
  pages->cElems = 0;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(2 * sizeof(GUID)));
  if (pages->pElems == nullptr) return E_OUTOFMEMORY;
  pages->cElems = 2;
  pages->pElems[0] = *m_build.senderPage;
  pages->pElems[1] = *m_build.receiverPage;
  return S_OK;
}
