/*
 * Two filters for the ends of a test graph, each with a single pin that it owns and that shares
 * its lock. The source copies the caller's bytes into an allocator buffer and delivers it on the
 * calling thread, so Push returns only when downstream has answered. The sink blocks inside
 * Receive, using one event to report that a sample is held and another to let it go.
 */
#include "frame_source.h"

#include <cstring>

#include "lumora/media_types.h"
#include "qmx/frame/qmx_frame_media_type.h"

class FrameSource::Pin : public CBaseOutputPin {
 public:
  Pin(FrameSource* source, HRESULT* phr, LONG buffers, LONG bufferBytes, const GUID& subtype)
      : CBaseOutputPin(NAME("QMX frame source pin"), source, &source->m_lock, phr, u"Output"),
        m_buffers(buffers), m_bufferBytes(bufferBytes), m_subtype(subtype) {}

  HRESULT CheckMediaType(const CMediaType* type) override {
    return *type->Type() == MEDIATYPE_Video && *type->Subtype() == m_subtype ? S_OK : S_FALSE;
  }
  HRESULT GetMediaType(int position, CMediaType* type) override {
    // QMX frames use the shared enumeration; another subtype is offered as one bare type without a
    // format block.
    if (m_subtype == MEDIASUBTYPE_QmxFrame) return GetQmxFrameMediaType(m_pLock, position, type);
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    type->InitMediaType();
    type->SetType(&MEDIATYPE_Video);
    type->SetSubtype(&m_subtype);
    return S_OK;
  }
  // Replaces whatever the downstream pin requested with the constructor's figures. The granted
  // size is not compared here; Push checks each sample's size instead.
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
    request->cBuffers = m_buffers;
    request->cbBuffer = m_bufferBytes;
    ALLOCATOR_PROPERTIES actual{};
    return allocator->SetProperties(request, &actual);
  }

 private:
  LONG m_buffers;
  LONG m_bufferBytes;
  GUID m_subtype;
};

FrameSource::FrameSource(LONG buffers, LONG bufferBytes, const GUID* subtype)
    : CBaseFilter(NAME("QMX frame source"), nullptr, &m_lock, GUID_NULL) {
  HRESULT hr = S_OK;
  m_pin = std::make_unique<Pin>(this, &hr, buffers, bufferBytes, subtype != nullptr ? *subtype : MEDIASUBTYPE_QmxFrame);
}

FrameSource::~FrameSource() = default;

CBasePin* FrameSource::GetPin(int n) { return n == 0 ? m_pin.get() : nullptr; }

HRESULT FrameSource::Push(const std::vector<BYTE>& bytes) {
  IMediaSample* sample = nullptr;
  HRESULT hr = m_pin->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  if (bytes.size() > static_cast<size_t>(sample->GetSize())) {
    sample->Release();
    return E_INVALIDARG;
  }
  // An empty frame is still delivered, with length 0.
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  // Buffers are reused and usually larger than the frame, so the length has to be set for every
  // sample.
  sample->SetActualDataLength(static_cast<LONG>(bytes.size()));
  hr = m_pin->Deliver(sample);
  sample->Release();
  return hr;
}

class HoldingSink::Pin : public CBaseInputPin {
 public:
  Pin(HoldingSink* sink, HRESULT* phr) : CBaseInputPin(NAME("Holding sink pin"), sink, &sink->m_lock, phr, u"In"), m_sink(sink) {}
  HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
  // Does not call the base class's Receive, so stopping or flushing the graph does not end the
  // wait.
  STDMETHODIMP Receive(IMediaSample*) override {
    SetEvent(m_sink->m_held);
    WaitForSingleObject(m_sink->m_release, 60000);
    return S_OK;
  }

 private:
  HoldingSink* m_sink;
};

HoldingSink::HoldingSink() : CBaseFilter(NAME("Holding sink"), nullptr, &m_lock, GUID_NULL) {
  HRESULT hr = S_OK;
  // Both events are manual-reset and nothing here resets them: after ReleaseHeld, every later
  // Receive passes straight through.
  m_held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  m_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  m_pin = std::make_unique<Pin>(this, &hr);
}

HoldingSink::~HoldingSink() {
  // The pin goes first because its Receive uses both handles.
  m_pin.reset();
  CloseHandle(m_held);
  CloseHandle(m_release);
}

CBasePin* HoldingSink::GetPin(int n) { return n == 0 ? m_pin.get() : nullptr; }

bool HoldingSink::WaitForHeld(DWORD timeoutMs) { return WaitForSingleObject(m_held, timeoutMs) == WAIT_OBJECT_0; }

void HoldingSink::ReleaseHeld() { SetEvent(m_release); }
