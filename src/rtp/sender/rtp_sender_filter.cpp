// The RTP sender's filter and its input pin "Input".
#include "lumora/class_ids.h"
#include "lumora/media_types.h"
#include "rtp/sender/rtp_sender.h"

c_core_filter::c_core_filter(cDOVLSend_core_main* owner, LPUNKNOWN outer, CCritSec* lock, HRESULT* phr)
    : CBaseFilter(NAME("DOVL RTP Sender filter"), outer, lock, CLSID_DovlRtpSender, phr), m_owner(owner) {}

// The owner holds the pin, and this filter merely passes on its pointer; an index other than 0
// yields null.
CBasePin* c_core_filter::GetPin(int n) { return n == 0 ? m_owner->Pin() : nullptr; }

STDMETHODIMP c_core_filter::Stop() {
  CAutoLock lock(m_pLock);
  // Packets still queued when a stop is asked for are dropped, not sent, before the base class
  // changes state; both steps happen under one hold of the lock.
  m_owner->EmptyQueue();
  return CBaseFilter::Stop();
}

STDMETHODIMP c_core_filter::Pause() {
  CAutoLock lock(m_pLock);
  return CBaseFilter::Pause();
}

STDMETHODIMP c_core_filter::Run(REFERENCE_TIME start) {
  CAutoLock lock(m_pLock);
  return CBaseFilter::Run(start);
}

c_core_pin::c_core_pin(cDOVLSend_core_main* owner, c_core_filter* filter, CCritSec* lock, CCritSec* receiveLock,
                       HRESULT* phr)
    : CRenderedInputPin(NAME("DOVL RTP Sender pin"), filter, lock, phr, u"Input"),
      m_owner(owner),
      m_receiveLock(receiveLock) {}

// Major type and subtype must both match; the format block is not looked at.
HRESULT c_core_pin::CheckMediaType(const CMediaType* type) {
  CheckPointer(type, E_POINTER);
  if (*type->Type() == MEDIATYPE_Stream && *type->Subtype() == MEDIASUBTYPE_RtpPacket) return S_OK;
  return E_INVALIDARG;
}

STDMETHODIMP c_core_pin::Receive(IMediaSample* sample) {
  CheckPointer(sample, E_POINTER);
  // Receive and EndOfStream share this lock, so the end of the stream cannot overtake a packet
  // still being queued.
  CAutoLock lock(m_receiveLock);
  BYTE* data = nullptr;
  const HRESULT hr = sample->GetPointer(&data);
  if (FAILED(hr)) return hr;
  const LONG length = sample->GetActualDataLength();
  // A negative length becomes 0, since the cast to DWORD would turn -1 into 4294967295.
  m_owner->QueuePacket(data, length > 0 ? static_cast<DWORD>(length) : 0);
  return S_OK;
}

STDMETHODIMP c_core_pin::EndOfStream() {
  CAutoLock lock(m_receiveLock);
  return CRenderedInputPin::EndOfStream();
}
