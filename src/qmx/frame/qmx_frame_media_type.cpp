#include "qmx/frame/qmx_frame_media_type.h"

#include "common/media_pins.h"
#include "lumora/media_types.h"

HRESULT GetQmxFrameMediaType(CCritSec* stateLock, int position, CMediaType* mediaType) {
  CAutoLock lock(stateLock);
  if (position < 0 || position == 1) return E_INVALIDARG;
  if (position > 1) return VFW_S_NO_MORE_ITEMS;
  CheckPointer(mediaType, E_POINTER);
  BYTE* format = mediaType->AllocFormatBuffer(kQmxFrameFormatBytes);
  if (!format) return E_OUTOFMEMORY;
  ZeroMemory(format, kQmxFrameFormatBytes);
  mediaType->SetType(&MEDIATYPE_Video);
  mediaType->SetSubtype(&MEDIASUBTYPE_QmxFrame);
  mediaType->SetFormatType(&GUID_NULL);
  return S_OK;
}

HRESULT DecideQmxFrameBufferSize(CCritSec* stateLock, IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  return DecideFixedBuffers(stateLock, allocator, request, kQmxFrameSampleCount, kQmxFrameSampleBytes);
}
