// The raw data receiver's output pin "Raw Data": one checked RawFrame's bare frame data per
// sample, no time stamps.
#include "jpeg/adapters/raw_data/raw_data_receiver.h"

#include <cstring>
#include <new>

#include "common/media_pins.h"
#include "lumora/media_types.h"

CRawDataSender::CRawDataSender(HRESULT* phr, CRawDataReceiver* receiver, CQueueManage* frames)
    : CQueueSourceStream(NAME("Raw Data"), phr, receiver, u"Raw Data", frames), m_pReceiver(receiver) {}

// The host says which codec it feeds by the type it connects with.
HRESULT CRawDataSender::GetMediaType(int position, CMediaType* type) {
  CheckPointer(type, E_POINTER);
  static const GUID* const kSubtypes[] = {&MEDIASUBTYPE_Mpeg4Video, &MEDIASUBTYPE_JpegFrame, &MEDIASUBTYPE_H264Video};
  if (position < 0 || position > 2) return E_INVALIDARG;
  type->InitMediaType();
  type->SetType(&MEDIATYPE_Video);
  type->SetSubtype(kSubtypes[position]);
  return S_OK;
}

HRESULT CRawDataSender::CheckMediaType(const CMediaType*) {
  CAutoLock lock(m_pFilter->pStateLock());
  return S_OK;
}

HRESULT CRawDataSender::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  return DecideFixedBuffers(m_pFilter->pStateLock(), allocator, request, kBufferCount, kBufferBytes);
}

// The check, with memory running out while it records its notices or the delayed frame
// information counted as a refusal: the frame is lost, the stream goes on.
RawFrameParse CRawDataSender::CheckFrame(const BYTE* frame, DWORD size) {
  try {
    return m_pReceiver->CheckFrame(frame, size, &m_delayArmed, &m_infoDelay);
  } catch (const std::bad_alloc&) {
    OutputDebugStringA("RawDataReceiver: out of memory while checking a frame; frame dropped\n");
    return RawFrameParse{};
  }
}

// The pin's thread owns the RawFrame once taken from the queue; a refused frame gives no
// sample.
HRESULT CRawDataSender::FillBuffer(IMediaSample* sample) {
  BYTE* frame = nullptr;
  DWORD_PTR size = 0;
  DWORD_PTR extra = 0;
  m_pQueue->GetData(&frame, &size, &extra);
  if (frame == nullptr) return E_UNEXPECTED;
  const RawFrameParse parse = CheckFrame(frame, static_cast<DWORD>(size));
  BYTE* buffer = nullptr;
  const bool fits = parse.accepted && parse.dataLength <= static_cast<DWORD>(sample->GetSize()) &&
                    SUCCEEDED(sample->GetPointer(&buffer));
  if (fits) {
    std::memcpy(buffer, frame + parse.dataOffset, parse.dataLength);
    sample->SetActualDataLength(static_cast<LONG>(parse.dataLength));
  }
  delete[] frame;
  return fits ? S_OK : E_UNEXPECTED;
}

// Leaves the host's feeding thread room between delivered frames.
bool CRawDataSender::DeliverOne() {
  const bool delivered = CQueueSourceStream::DeliverOne();
  if (delivered) Sleep(1);
  return delivered;
}
