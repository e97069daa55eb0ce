#include "rtp/receiver/rtp_packet_pin.h"

#include <cstring>

#include "common/media_pins.h"

namespace {

constexpr DWORD kWaitMs = 50;
// Packets delivered for one wake before commands and messages are looked at again.
constexpr int kDeliveriesPerWake = 64;

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

c_core_stream::c_core_stream(HRESULT* phr, CSource* filter, CQueueManage* queue, std::atomic<LONG>* runFlag)
    : CSourceStream(NAME("RTP Packet"), phr, filter, u"RTP Packet"), m_queue(queue), m_runFlag(runFlag) {}

// Every type is taken: the payload handler behind decides what it receives.
HRESULT c_core_stream::CheckMediaType(const CMediaType*) {
  CAutoLock lock(m_pFilter->pStateLock());
  return S_OK;
}

HRESULT c_core_stream::SetMediaType(const CMediaType* type) {
  CAutoLock lock(m_pFilter->pStateLock());
  const HRESULT hr = CSourceStream::SetMediaType(type);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT c_core_stream::GetMediaType(int position, CMediaType* type) {
  return GetRtpPacketMediaType(m_pFilter->pStateLock(), position, type);
}

HRESULT c_core_stream::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  return DecideFixedBuffers(m_pFilter->pStateLock(), allocator, request, kBuffers, kBufferBytes);
}

HRESULT c_core_stream::FillBuffer(IMediaSample* sample) {
  BYTE* buffer = nullptr;
  if (FAILED(sample->GetPointer(&buffer))) return E_FAIL;
  const LONG size = sample->GetSize();
  if (size <= 0) return E_FAIL;
  BYTE* data = nullptr;
  DWORD_PTR length = 0;
  DWORD_PTR extra = 0;
  m_queue->GetData(&data, &length, &extra);
  if (data == nullptr) {
    sample->SetActualDataLength(0);
    PauseWhenEmpty();
    // Reset only while still empty, under the queue's lock: a packet queued during the pause
    // keeps the event up.
    m_queue->ResetEventWhenEmpty();
    return S_OK;
  }
  // Packets are at most 65,536 bytes and the buffers 200,000.
  const LONG bytes = static_cast<LONG>(length) <= size ? static_cast<LONG>(length) : size;
  std::memcpy(buffer, data, static_cast<size_t>(bytes));
  sample->SetActualDataLength(bytes);
  delete[] data;
  return S_OK;
}

BOOL c_core_stream::DeliverOne() {
  IMediaSample* sample = nullptr;
  // Without a buffer the packet stays queued for the next signal.
  if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) return FALSE;
  FillBuffer(sample);
  const BOOL delivered = sample->GetActualDataLength() > 0;
  Deliver(sample);
  sample->Release();
  // Another one only while packets remain.
  return delivered && m_queue->NumOfData() > 0;
}

HRESULT c_core_stream::DoBufferProcessing() {
  CAutoLock lock(&m_pinLock);
  const HANDLE handles[2] = {GetRequestHandle(), m_queue->GetEvent()};
  for (;;) {
    const DWORD wait = WaitForMultipleObjects(2, handles, FALSE, kWaitMs);
    PumpMessages();
    if (wait == WAIT_OBJECT_0 + 1) {
      // What the burst queued goes out at once, without a wait per packet.
      for (int n = 0; n < kDeliveriesPerWake && DeliverOne(); ++n) {
      }
      continue;
    }
    if (wait == WAIT_TIMEOUT) continue;
    if (wait != WAIT_OBJECT_0) return E_UNEXPECTED;
    Command command;
    if (!CheckRequest(&command)) continue;
    switch (command) {
      case CMD_PAUSE:
        m_queue->RemoveAll();
        m_pinState = 2;
        Reply(NOERROR);
        break;
      case CMD_RUN:
        m_pinState = 1;
        *m_runFlag = 1;
        Reply(NOERROR);
        break;
      case CMD_STOP:
        // Answered by the thread procedure once the loop has returned.
        m_pinState = 0;
        *m_runFlag = 0;
        m_queue->RemoveAll();
        return S_OK;
      default:
        Reply(static_cast<DWORD>(E_UNEXPECTED));
        break;
    }
  }
}
