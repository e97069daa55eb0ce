// The adapter's output pin "Jpeg In Adaptor": one queued file per sample, no time stamps.
#include "jpeg/jpeg_in_adapter.h"

#include <cstring>

#include "lumora/media_types.h"

CJpegInSender::CJpegInSender(HRESULT* phr, CJpegInAdapter* filter, CQueueManage* pictures)
    : CSourceStream(NAME("Jpeg In Adaptor"), phr, filter, u"Jpeg In Adaptor"), m_pPictures(pictures) {}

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
  CheckPointer(allocator, E_POINTER);
  CheckPointer(request, E_POINTER);
  CAutoLock lock(m_pFilter->pStateLock());
  request->cBuffers = 1;
  request->cbBuffer = kBufferBytes;
  ALLOCATOR_PROPERTIES actual{};
  const HRESULT hr = allocator->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  return actual.cbBuffer < kBufferBytes ? E_FAIL : S_OK;
}

HRESULT CJpegInSender::FillBuffer(IMediaSample* sample) {
  BYTE* picture = nullptr;
  DWORD_PTR size = 0;
  DWORD_PTR extra = 0;
  m_pPictures->GetData(&picture, &size, &extra);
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

void CJpegInSender::DeliverOnePicture() {
  IMediaSample* sample = nullptr;
  if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) {
    Sleep(1);  // the allocator is decommitted while a stop is on its way
    return;
  }
  if (FillBuffer(sample) == S_OK) {
    sample->SetSyncPoint(TRUE);
    Deliver(sample);
  }
  sample->Release();
}

// Waits for a queued picture or a request. A stop empties the queue and ends the loop
// without answering (the thread procedure answers it); run and pause are answered here so
// that a request other than stop cannot keep the wait from blocking.
HRESULT CJpegInSender::DoBufferProcessing() {
  CAutoLock lock(&m_csPin);
  const HANDLE handles[2] = {GetRequestHandle(), m_pPictures->GetEvent()};
  for (;;) {
    const DWORD wait = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (wait == WAIT_OBJECT_0 + 1) {
      DeliverOnePicture();
      continue;
    }
    Command command;
    if (wait == WAIT_OBJECT_0 && CheckRequest(&command)) {
      if (command == CMD_STOP) break;
      Reply(command == CMD_RUN || command == CMD_PAUSE ? NOERROR : static_cast<DWORD>(E_UNEXPECTED));
      continue;
    }
    if (wait == WAIT_FAILED) break;
  }
  m_pPictures->RemoveAll();
  return S_OK;
}
