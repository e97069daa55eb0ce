#include "jpeg/http_receiver/stream/video_sender.h"

#include <cstring>

#include "common/media_pins.h"
#include "lumora/media_types.h"

namespace {

// The format block the pin's type carries: present, with nothing in it that a decoder reads.
constexpr ULONG kFormatBlockBytes = 18;

}  // namespace

CVideoSenderPin::CVideoSenderPin(HRESULT* phr, CSource* filter, JpegReceiverState* state)
    : CSourceStream("Video Data", phr, filter, u"Video Data"), m_state(state) {}

CVideoSenderPin::~CVideoSenderPin() = default;

HRESULT CVideoSenderPin::GetMediaType(int position, CMediaType* mediaType) {
  if (mediaType == nullptr) return E_POINTER;
  mediaType->AllocFormatBuffer(kFormatBlockBytes);
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  mediaType->SetType(&MEDIATYPE_Video);
  mediaType->SetSubtype(&MEDIASUBTYPE_JpegFrame);
  return S_OK;
}

HRESULT CVideoSenderPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  return DecideRtpPacketBufferSize(m_pFilter->pStateLock(), allocator, request);
}

HRESULT CVideoSenderPin::FillBuffer(IMediaSample* sample) {
  BYTE* target = nullptr;
  sample->GetPointer(&target);
  CAutoLock pinGuard(&m_pinLock);
  CAutoLock queueGuard(&m_state->frameQueueLock);
  BYTE* data = nullptr;
  DWORD_PTR counter = 0;
  DWORD_PTR length = 0;
  m_state->frameQueue.GetData(&data, &counter, &length);
  if (data == nullptr) {
    sample->SetActualDataLength(0);
    Sleep(1);
    ResetEvent(m_state->frameQueue.GetEvent());
    return E_NOTIMPL;  // nothing to deliver this time
  }
  auto* picture = reinterpret_cast<JpegQueuedPicture*>(data);
  m_lastCounter = static_cast<DWORD>(counter);
  const LONG room = sample->GetSize();
  const LONG bytes = static_cast<LONG>(length) < room ? static_cast<LONG>(length) : room;
  std::memcpy(target, picture->picture, static_cast<size_t>(bytes));
  // Samples carry a running number (the frame counter) unless the host asked for the
  // picture times (ms since 1970, here in 100 ns units).
  REFERENCE_TIME start = static_cast<REFERENCE_TIME>(counter);
  if (m_state->pictureTimeStamps == 1) start = static_cast<REFERENCE_TIME>(picture->timeMs) * 10000;
  REFERENCE_TIME stop = start + 1;
  sample->SetTime(&start, &stop);
  sample->SetActualDataLength(bytes);
  delete[] picture->picture;
  delete[] data;
  return S_OK;
}

CVideoSenderPin::Wake CVideoSenderPin::WaitForWork() {
  HANDLE handles[2] = {GetRequestHandle(), m_state->frameQueue.GetEvent()};
  const DWORD woke = WaitForMultipleObjects(2, handles, FALSE, 500);
  if (woke == WAIT_OBJECT_0) return Wake::kRequest;
  if (woke == WAIT_OBJECT_0 + 1) return Wake::kPicture;
  if (woke == WAIT_TIMEOUT) return Wake::kTimeout;
  return Wake::kFailed;
}

void CVideoSenderPin::DeliverOnePicture() {
  IMediaSample* sample = nullptr;
  if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0)) || sample == nullptr) {
    Sleep(10);
    return;
  }
  if (FillBuffer(sample) == S_OK) Deliver(sample);
  sample->Release();
  m_due = timeGetTime() + m_interval;
}

HRESULT CVideoSenderPin::DoBufferProcessingLoop() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  CAutoLock pinGuard(&m_pinLock);
  m_due = timeGetTime();
  if (m_state->threadState == kThreadEnded) return S_OK;
  for (;;) {
    switch (WaitForWork()) {
      case Wake::kRequest: {
        Command command = CMD_INIT;
        CheckRequest(&command);
        if (command == CMD_PAUSE || command == CMD_STOP || command == CMD_EXIT) m_state->ClearFrameQueue();
        if (command == CMD_STOP || command == CMD_EXIT) return S_OK;  // the class library answers it
        Reply(NOERROR);
        break;
      }
      case Wake::kPicture:
        if (static_cast<LONG>(timeGetTime() - m_due) < 0) {
          Sleep(10);
          break;
        }
        DeliverOnePicture();
        break;
      case Wake::kTimeout:
        Sleep(1);
        break;
      case Wake::kFailed:
        return E_UNEXPECTED;
    }
  }
}
