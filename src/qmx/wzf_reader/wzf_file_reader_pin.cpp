/*
 * Moves one queued frame at a time into a media sample and sends it downstream, offering a single
 * media type. DeliverOne() runs a pass: it gets a buffer, lets FillBuffer() copy the queue's head
 * into it, delivers, and signals the step event. Queue, thread and event belong to the reader.
 */
#include "qmx/wzf_reader/wzf_file_reader_pin.h"

#include <cstring>

#include "qmx/frame/qmx_frame_media_type.h"
#include "qmx/wzf_reader/droplet_read_thread.h"

CWZfFileReaderOutPin::CWZfFileReaderOutPin(HRESULT* phr, CSource* filter, CQueueManage* queue,
                                           CDropletReadThread* thread, HANDLE stepEvent)
    : CQueueSourceStream(NAME("WZF File Reader Out Pin"), phr, filter, u"WZF File Reader Out Pin", queue),
      m_pThread(thread),
      m_hStepEvent(stepEvent) {}

HRESULT CWZfFileReaderOutPin::GetMediaType(int position, CMediaType* type) {
  return GetQmxFrameMediaType(m_pFilter->pStateLock(), position, type);
}

// The one type offered, at position 0.
HRESULT CWZfFileReaderOutPin::CheckMediaType(const CMediaType* type) {
  CheckPointer(type, E_POINTER);
  CMediaType offered;
  if (GetMediaType(0, &offered) != S_OK) return E_FAIL;
  // CMediaType's comparison covers major type, subtype, format type and format block, not the
  // sample size or flags.
  return offered == *type ? S_OK : E_FAIL;
}

HRESULT CWZfFileReaderOutPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  return DecideQmxFrameBufferSize(m_pFilter->pStateLock(), allocator, request);
}

HRESULT CWZfFileReaderOutPin::FillBuffer(IMediaSample* sample) {
  BYTE* frame = nullptr;
  DWORD_PTR length = 0;
  DWORD_PTR extra = 0;
  // The frame's array passes to this method, so the delete[] below runs on every path, a dropped
  // frame included; for a null frame it does nothing.
  m_pQueue->GetData(&frame, &length, &extra);
  HRESULT hr = static_cast<HRESULT>(-1);
  BYTE* buffer = nullptr;
  if (frame == nullptr) {
    sample->SetActualDataLength(0);
    Sleep(10);
  } else if (FAILED(sample->GetPointer(&buffer)) || length > static_cast<DWORD_PTR>(sample->GetSize())) {
    OutputDebugStringA("CWZfFileReaderOutPin::FillBuffer: frame longer than the sample, dropped");
  } else {
    std::memcpy(buffer, frame, length);
    sample->SetActualDataLength(static_cast<LONG>(length));
    hr = S_OK;
  }
  delete[] frame;
  return hr;
}

bool CWZfFileReaderOutPin::DeliverOne() {
  IMediaSample* sample = nullptr;
  // Without a buffer the step event stays unset; the sleep keeps repeated failures from spinning.
  if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) {
    Sleep(1);
    return false;
  }
  bool delivered = false;
  // With the queue empty but the thread still running, FillBuffer() sleeps 10 ms instead and
  // nothing is delivered.
  if (m_pQueue->NumOfData() == 0 && !m_pThread->IsRunning()) {
    // A flush emptied the queue meanwhile and nothing more is coming: the decoder is given an
    // empty sample, which it shows as an empty picture.
    sample->SetActualDataLength(0);
    Deliver(sample);
    Sleep(200);
  } else if (FillBuffer(sample) == S_OK) {
    delivered = Deliver(sample) == S_OK;
  }
  sample->Release();
  Sleep(1);
  SetEvent(m_hStepEvent);
  return delivered;
}
