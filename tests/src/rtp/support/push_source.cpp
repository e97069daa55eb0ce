/*
 * Hands a test's bytes to a downstream filter as media samples. The pin settles the connection by
 * offering one type and asking for large enough buffers; after that, Push takes a buffer from the
 * agreed allocator, fills it and delivers it on the caller's thread. The pin must therefore be
 * connected and its allocator committed before Push can succeed.
 */
#include "push_source.h"

#include <cstring>

namespace rtp_test {

// {7C1D5E2A-3B64-4F0E-9A51-6D2C8E4F1B37}: the test source's own class, registered nowhere.
static const GUID kPushSourceClass = {0x7c1d5e2a, 0x3b64, 0x4f0e, {0x9a, 0x51, 0x6d, 0x2c, 0x8e, 0x4f, 0x1b, 0x37}};

class PushSource::Pin : public CBaseOutputPin {
 public:
  Pin(PushSource* filter, CCritSec* lock, const CMediaType& type, LONG bufferBytes, LONG buffers, HRESULT* phr)
      : CBaseOutputPin(NAME("Push source pin"), filter, lock, phr, u"Out"),
        type_(type),
        bufferBytes_(bufferBytes),
        buffers_(buffers) {}

  HRESULT CheckMediaType(const CMediaType* type) override { return *type == type_ ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
  HRESULT GetMediaType(int position, CMediaType* type) override {
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    *type = type_;
    return S_OK;
  }
  // Only raises what the downstream pin asked for, so its own larger needs stand.
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
    if (request->cBuffers < buffers_) request->cBuffers = buffers_;
    if (request->cbBuffer < bufferBytes_) request->cbBuffer = bufferBytes_;
    ALLOCATOR_PROPERTIES actual{};
    return allocator->SetProperties(request, &actual);
  }

 private:
  CMediaType type_;
  LONG bufferBytes_;
  LONG buffers_;
};

// The base class gets the address of m_lock before that member is constructed, so it may only
// store it at this point.
PushSource::PushSource(const CMediaType& type, LONG bufferBytes, LONG buffers)
    : CBaseFilter(NAME("Push source"), nullptr, &m_lock, kPushSourceClass) {
  HRESULT hr = S_OK;
  m_pin = new Pin(this, &m_lock, type, bufferBytes, buffers, &hr);
}

PushSource::~PushSource() { delete m_pin; }

CBasePin* PushSource::GetPin(int n) { return n == 0 ? m_pin : nullptr; }

IPin* PushSource::OutputPin() { return static_cast<IPin*>(m_pin); }

HRESULT PushSource::Push(const BYTE* bytes, size_t length) {
  IMediaSample* sample = nullptr;
  // Can block while downstream holds all the buffers.
  HRESULT hr = m_pin->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  if (static_cast<LONG>(length) > sample->GetSize()) {
    // Without this the buffer would never return to the allocator.
    sample->Release();
    return E_INVALIDARG;
  }
  // An empty vector may hand over a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (length != 0) std::memcpy(data, bytes, length);
  sample->SetActualDataLength(static_cast<LONG>(length));
  hr = m_pin->Deliver(sample);
  sample->Release();
  return hr;
}

}  // namespace rtp_test
