/*
 * Feeds RTP packets into a DirectShow graph from the caller's thread. Connecting the pin settles
 * the media type and the buffer size; Push then takes a free buffer from the pin's allocator,
 * fills it and delivers it downstream. The filter owns its single pin, and both use the same lock.
 */
#include <initguid.h>  // defines CLSID_RtpPacketPusher

#include "rtp_packets/packet_pusher.h"

#include <cstring>

#include "lumora/media_types.h"

namespace rtp_packets {

class CRtpPacketPusher::Pin : public CBaseOutputPin {
 public:
  Pin(CRtpPacketPusher* filter, CCritSec* lock, HRESULT* phr)
      : CBaseOutputPin(NAME("RTP packet pusher pin"), filter, lock, phr, u"Output") {}

  HRESULT CheckMediaType(const CMediaType* type) override {
    return *type->Type() == MEDIATYPE_Stream && *type->Subtype() == MEDIASUBTYPE_RtpPacket ? S_OK
                                                                                             : VFW_E_TYPE_NOT_ACCEPTED;
  }
  // Position 0 is the only type offered, and it matches what CheckMediaType accepts.
  HRESULT GetMediaType(int position, CMediaType* type) override {
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    type->SetType(&MEDIATYPE_Stream);
    type->SetSubtype(&MEDIASUBTYPE_RtpPacket);
    type->SetFormatType(&GUID_NULL);
    return S_OK;
  }
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
    request->cBuffers = kBuffers;
    request->cbBuffer = kBufferBytes;
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = allocator->SetProperties(request, &actual);
    if (FAILED(hr)) return hr;
    // Push checks lengths against kBufferBytes alone, so an allocator granting smaller buffers
    // must be refused here.
    return actual.cbBuffer < kBufferBytes ? E_FAIL : S_OK;
  }
};

CRtpPacketPusher::CRtpPacketPusher() : CBaseFilter(NAME("RTP packet pusher"), nullptr, &lock_, CLSID_RtpPacketPusher) {
  HRESULT hr = S_OK;
  pin_ = new Pin(this, &lock_, &hr);
}

CRtpPacketPusher::~CRtpPacketPusher() { delete pin_; }

CBasePin* CRtpPacketPusher::GetPin(int n) { return n == 0 ? pin_ : nullptr; }

IPin* CRtpPacketPusher::OutputPin() { return pin_; }

HRESULT CRtpPacketPusher::Push(const uint8_t* packet, size_t length) {
  if (length > static_cast<size_t>(kBufferBytes)) return E_INVALIDARG;
  IMediaSample* sample = nullptr;
  // Waits while all buffers are in use downstream.
  HRESULT hr = pin_->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  BYTE* data = nullptr;
  hr = sample->GetPointer(&data);
  if (SUCCEEDED(hr)) {
    // An empty packet may come with a null pointer, so nothing is copied for it.
    if (length != 0) std::memcpy(data, packet, length);
    sample->SetActualDataLength(static_cast<LONG>(length));
    hr = pin_->Deliver(sample);
  }
  // Drops this method's reference on success and failure alike; otherwise the buffer would never
  // return to the allocator.
  sample->Release();
  return hr;
}

}  // namespace rtp_packets
