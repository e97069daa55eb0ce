#include "common/media_pins.h"

#include <cstring>

#include "lumora/media_types.h"

HRESULT GetRtpPacketMediaType(CCritSec* stateLock, int position, CMediaType* mediaType) {
  CAutoLock lock(stateLock);
  if (position < 0 || position == 3) return E_INVALIDARG;
  if (position > 3) return VFW_S_NO_MORE_ITEMS;
  switch (position) {
    case 0:
      mediaType->SetType(&MEDIATYPE_Stream);
      mediaType->SetSubtype(&MEDIASUBTYPE_RtpPacket);
      mediaType->SetFormatType(&GUID_NULL);
      break;
    case 1: {
      WAVEFORMATEX* wave =
          reinterpret_cast<WAVEFORMATEX*>(mediaType->AllocFormatBuffer(sizeof(WAVEFORMATEX)));
      if (!wave) return E_OUTOFMEMORY;
      std::memset(wave, 0, sizeof(WAVEFORMATEX));
      wave->wFormatTag = WAVE_FORMAT_PCM;
      wave->nChannels = 1;
      wave->nSamplesPerSec = 8000;
      wave->nAvgBytesPerSec = 8000;
      wave->nBlockAlign = 1;
      wave->wBitsPerSample = 8;
      wave->cbSize = 0;
      mediaType->SetType(&MEDIATYPE_Audio);
      mediaType->SetSubtype(&MEDIASUBTYPE_PCM);
      mediaType->SetFormatType(&FORMAT_WaveFormatEx);
      break;
    }
    default:
      mediaType->SetType(&MEDIATYPE_Video);
      mediaType->SetSubtype(&MEDIASUBTYPE_RtpVideoPacket);
      mediaType->SetFormatType(&GUID_NULL);
      break;
  }
  return S_OK;
}

HRESULT DecideFixedBuffers(CCritSec* stateLock, IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request,
                           LONG count, LONG bytes) {
  CheckPointer(allocator, E_POINTER);
  CheckPointer(request, E_POINTER);
  CAutoLock lock(stateLock);
  request->cBuffers = count;
  request->cbBuffer = bytes;
  ALLOCATOR_PROPERTIES actual = {};
  HRESULT hr = allocator->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  return actual.cbBuffer < bytes ? E_FAIL : S_OK;
}

HRESULT DecideRtpPacketBufferSize(CCritSec* stateLock, IMemAllocator* allocator,
                                  ALLOCATOR_PROPERTIES* request) {
  return DecideFixedBuffers(stateLock, allocator, request, 2, kRtpPacketBufferBytes);
}

BOOL IsSameGuid(const GUID& a, const GUID& b) {
  DWORD wa[4];
  DWORD wb[4];
  std::memcpy(wa, &a, sizeof wa);
  std::memcpy(wb, &b, sizeof wb);
  return wa[0] == wb[0] && wa[1] == wb[1] && wa[2] == wb[2] && wa[3] == wb[3];
}
