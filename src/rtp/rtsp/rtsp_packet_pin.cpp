#include "rtp/rtsp/rtsp_packet_pin.h"

#include <cstring>

#include "common/media_pins.h"
#include "lumora/media_types.h"

CRTSPPacketSender::CRTSPPacketSender(LPCTSTR objectName, HRESULT* phr, CSource* filter, LPCWSTR pinName,
                                     CQueueManage* queue)
    : CQueueSourceStream(objectName, phr, filter, pinName, queue) {
  m_burst = kBurstPackets;
}

HRESULT CRTSPPacketSender::GetMediaType(int position, CMediaType* type) {
  CheckPointer(type, E_POINTER);
  CAutoLock lock(m_pFilter->pStateLock());
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  type->InitMediaType();
  type->SetType(&MEDIATYPE_Stream);
  type->SetSubtype(&MEDIASUBTYPE_RtpPacket);
  type->SetFormatType(&GUID_NULL);
  return S_OK;
}

HRESULT CRTSPPacketSender::CheckMediaType(const CMediaType* type) {
  CheckPointer(type, E_POINTER);
  return IsSameGuid(*type->Type(), MEDIATYPE_Stream) && IsSameGuid(*type->Subtype(), MEDIASUBTYPE_RtpPacket)
             ? S_OK
             : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CRTSPPacketSender::SetMediaType(const CMediaType* type) {
  CAutoLock lock(m_pFilter->pStateLock());
  return CSourceStream::SetMediaType(type);
}

HRESULT CRTSPPacketSender::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  return DecideFixedBuffers(m_pFilter->pStateLock(), allocator, request, kBufferCount, kBufferBytes);
}

HRESULT CRTSPPacketSender::FillBuffer(IMediaSample* sample) {
  BYTE* buffer = nullptr;
  if (FAILED(sample->GetPointer(&buffer)) || buffer == nullptr) return E_FAIL;
  const LONG room = sample->GetSize();
  if (room <= 0) return E_FAIL;
  BYTE* packet = nullptr;
  DWORD_PTR size = 0;
  DWORD_PTR length = 0;
  m_pQueue->GetData(&packet, &size, &length);
  if (packet == nullptr) {
    sample->SetActualDataLength(0);
    // Only while still empty, under the queue's lock: a packet queued since keeps its wake-up.
    m_pQueue->ResetEventWhenEmpty();
    return S_OK;
  }
  // The listener takes nothing longer than the buffers; a packet that does not fit is dropped
  // whole rather than cut.
  const bool fits = length <= static_cast<DWORD_PTR>(room);
  if (fits) std::memcpy(buffer, packet, length);
  sample->SetActualDataLength(fits ? static_cast<LONG>(length) : 0);
  delete[] packet;
  return fits ? S_OK : S_FALSE;
}

bool CRTSPPacketSender::DeliverOne() {
  IMediaSample* sample = nullptr;
  if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0)) || sample == nullptr) {
    Sleep(1);  // the allocator is decommitted while a stop is on its way
    return false;
  }
  const bool filled = FillBuffer(sample) == S_OK;
  if (filled) Deliver(sample);
  sample->Release();
  return filled;
}
