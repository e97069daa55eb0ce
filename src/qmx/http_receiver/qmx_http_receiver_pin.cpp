#include "qmx/http_receiver/qmx_http_receiver_pin.h"

#include <cstdio>
#include <cstring>

#include "qmx/frame/qmx_frame_media_type.h"
#include "qmx/http_receiver/qmx_receiver_shared.h"

namespace {

constexpr LONGLONG kPausedLookMs = 100;
constexpr LONGLONG kStoppedLookMs = 10;
constexpr DWORD kEmptyQueuePauseMs = 10;
constexpr HRESULT kNoFrame = static_cast<HRESULT>(-1);

}  // namespace

CQmxHttpReceiverOutPin::CQmxHttpReceiverOutPin(HRESULT* phr, CSource* filter, QmxReceiverShared* shared)
    : CSourceStream(NAME("QMX OUT PIN"), phr, filter, u"QMX OUT PIN"), m_shared(shared) {}

HRESULT CQmxHttpReceiverOutPin::GetMediaType(int position, CMediaType* mediaType) {
  return GetQmxFrameMediaType(m_pFilter->pStateLock(), position, mediaType);
}

HRESULT CQmxHttpReceiverOutPin::CheckMediaType(const CMediaType*) {
  CAutoLock lock(m_pFilter->pStateLock());
  return S_OK;
}

HRESULT CQmxHttpReceiverOutPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  return DecideQmxFrameBufferSize(m_pFilter->pStateLock(), allocator, request);
}

STDMETHODIMP CQmxHttpReceiverOutPin::Notify(IBaseFilter*, Quality) { return S_OK; }

HRESULT CQmxHttpReceiverOutPin::FillBuffer(IMediaSample* sample) {
  CAutoLock lock(&m_pinLock);
  BYTE* buffer = nullptr;
  sample->GetPointer(&buffer);
  BYTE* frame = nullptr;
  DWORD_PTR size = 0;
  DWORD_PTR length = 0;
  m_shared->frames.GetData(&frame, &size, &length);
  if (frame == nullptr) {
    sample->SetActualDataLength(0);
    Sleep(kEmptyQueuePauseMs);
    return kNoFrame;
  }
  HRESULT hr = S_OK;
  if (buffer == nullptr || length > static_cast<DWORD_PTR>(sample->GetSize())) {
    // Never copied past the sample: a frame the sample cannot hold is dropped.
    char line[128];
    std::snprintf(line, sizeof line, "CQmxHttpReceiverOutPin::FillBuffer: frame of %lu bytes, sample of %ld, dropped\n",
                  static_cast<unsigned long>(length), static_cast<long>(sample->GetSize()));
    OutputDebugStringA(line);
    hr = S_FALSE;
  } else {
    {
      CAutoLock info(&m_shared->infoLock);
      m_shared->delivered.TakeDelivered(frame, static_cast<DWORD>(length));
    }
    std::memcpy(buffer, frame, length);
    sample->SetActualDataLength(static_cast<LONG>(length));
  }
  delete[] frame;
  return hr;
}

void CQmxHttpReceiverOutPin::DispatchThreadMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void CQmxHttpReceiverOutPin::DeliverQueued() {
  BYTE* head = nullptr;
  DWORD_PTR size = 0;
  DWORD_PTR extra = 0;
  BOOL queued = FALSE;
  {
    CAutoLock queueLock(&m_shared->queueLock);
    queued = m_shared->frames.PeekHead(&head, &size, &extra) == 0;
  }
  QmxPlayWords& words = m_shared->words;
  const LONG state = words.playState;
  if (!queued || state == kQmxStatePaused) {
    m_shared->ArmDeliveryTimer(kPausedLookMs);
    return;
  }
  // A Resume lets one frame through: without its ticket (taken already) the pin waits as if
  // stopped until the Resume has put the state back.
  if (state == kQmxStateStopped || (state == kQmxStateResumePending && !words.resumeTicket.exchange(FALSE))) {
    m_shared->ArmDeliveryTimer(kStoppedLookMs);
    return;
  }
  IMediaSample* sample = nullptr;
  if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) {
    // The allocator is decommitted while a stop is on its way: look again shortly rather
    // than spin on a timer that stays signalled.
    if (state == kQmxStateResumePending) words.resumeTicket = TRUE;
    m_shared->ArmDeliveryTimer(kStoppedLookMs);
    return;
  }
  if (FillBuffer(sample) != S_OK) {
    sample->Release();
    if (state == kQmxStateResumePending) words.resumeTicket = TRUE;
    m_shared->ArmDeliveryTimer(kStoppedLookMs);
    return;
  }
  Deliver(sample);
  sample->Release();
  m_shared->ArmDeliveryTimer(0);
  if (state == kQmxStateResumePending) {
    SetEvent(m_shared->deliveryEvent);
    Sleep(1);
  }
}

HRESULT CQmxHttpReceiverOutPin::DoBufferProcessing() {
  CAutoLock lock(&m_pinLock);
  const HANDLE wake[] = {GetRequestHandle(), m_shared->frames.GetEvent()};
  // The delivery timer or a request: a timer that no command has set yet cannot hold a stop.
  const HANDLE paced[] = {m_shared->deliveryTimer, GetRequestHandle()};
  for (;;) {
    const DWORD woken = WaitForMultipleObjects(2, wake, FALSE, INFINITE);
    if (woken != WAIT_OBJECT_0 && woken != WAIT_OBJECT_0 + 1) return E_UNEXPECTED;
    if (WaitForMultipleObjects(2, paced, FALSE, INFINITE) == WAIT_OBJECT_0) CancelWaitableTimer(m_shared->deliveryTimer);
    DispatchThreadMessages();
    Command command;
    if (CheckRequest(&command)) {
      if (command == CMD_STOP) return S_OK;  // answered by the thread procedure
      Reply(command == CMD_PAUSE || command == CMD_RUN ? NOERROR : static_cast<DWORD>(E_UNEXPECTED));
      continue;
    }
    if (woken == WAIT_OBJECT_0 + 1) DeliverQueued();
  }
}
