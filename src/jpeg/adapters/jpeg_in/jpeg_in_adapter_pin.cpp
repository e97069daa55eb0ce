// The adapter's output pin "Jpeg In Adaptor": one queued file per sample, no time stamps.
#include "jpeg/adapters/jpeg_in/jpeg_in_adapter.h"

#include <cstring>

#include "common/media_pins.h"
#include "lumora/media_types.h"

CJpegInSender::CJpegInSender(HRESULT* phr, CJpegInAdapter* filter, CQueueManage* pictures)
    : CQueueSourceStream(NAME("Jpeg In Adaptor"), phr, filter, u"Jpeg In Adaptor", pictures) {}

HRESULT CJpegInSender::GetMediaType(int position, CMediaType* type) {
  CheckPointer(type, E_POINTER);
  if (position != 0) return E_INVALIDARG;
  type->InitMediaType();
  type->SetType(&MEDIATYPE_Video);
  type->SetSubtype(&MEDIASUBTYPE_JpegFrame);
  return S_OK;
}

HRESULT CJpegInSender::CheckMediaType(const CMediaType*) {
  CAutoLock lock(m_pFilter->pStateLock());
  return S_OK;
}

HRESULT CJpegInSender::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  return DecideFixedBuffers(m_pFilter->pStateLock(), allocator, request, 1, kBufferBytes);
}

HRESULT CJpegInSender::FillBuffer(IMediaSample* sample) {
  BYTE* picture = nullptr;
  DWORD_PTR size = 0;
  DWORD_PTR extra = 0;
  m_pQueue->GetData(&picture, &size, &extra);
  if (picture == nullptr) return E_FAIL;
  BYTE* buffer = nullptr;
  const bool fits = size != 0 && size <= static_cast<DWORD_PTR>(sample->GetSize()) && SUCCEEDED(sample->GetPointer(&buffer));
  if (fits) {
    std::memcpy(buffer, picture, size);
    sample->SetActualDataLength(static_cast<LONG>(size));
  }
  delete[] picture;
  return fits ? S_OK : E_FAIL;
}
