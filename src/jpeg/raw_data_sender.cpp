// The raw data receiver's output pin "Raw Data": one checked RawFrame's bare frame data per
// sample, no time stamps.
#include "jpeg/raw_data_receiver.h"

#include <cstring>
#include <new>

#include "lumora/media_types.h"

CRawDataSender::CRawDataSender(HRESULT* phr, CRawDataReceiver* receiver, CQueueManage* frames)
    : CSourceStream(NAME("Raw Data"), phr, receiver, u"Raw Data"), m_pReceiver(receiver), m_pFrames(frames) {}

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
  CheckPointer(allocator, E_POINTER);
  CheckPointer(request, E_POINTER);
  CAutoLock lock(m_pFilter->pStateLock());
  request->cBuffers = kBufferCount;
  request->cbBuffer = kBufferBytes;
  ALLOCATOR_PROPERTIES actual{};
  const HRESULT hr = allocator->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  return actual.cbBuffer < kBufferBytes ? E_FAIL : S_OK;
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
  m_pFrames->GetData(&frame, &size, &extra);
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

void CRawDataSender::DeliverOneFrame() {
  IMediaSample* sample = nullptr;
  if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) {
    Sleep(1);  // the allocator is decommitted while a stop is on its way
    return;
  }
  if (FillBuffer(sample) == S_OK) {
    sample->SetSyncPoint(TRUE);
    Deliver(sample);
    sample->Release();
    Sleep(1);  // leaves the host's feeding thread room between frames
    return;
  }
  sample->Release();
}

// Waits for a queued frame or a request. A stop empties the queue and ends the loop without
// answering (the thread procedure answers it); run and pause are answered here so that a
// request other than stop cannot keep the wait from blocking.
HRESULT CRawDataSender::DoBufferProcessing() {
  CAutoLock lock(&m_csPin);
  const HANDLE handles[2] = {GetRequestHandle(), m_pFrames->GetEvent()};
  for (;;) {
    const DWORD wait = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (wait == WAIT_OBJECT_0 + 1) {
      DeliverOneFrame();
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
  m_pFrames->RemoveAll();
  return S_OK;
}
