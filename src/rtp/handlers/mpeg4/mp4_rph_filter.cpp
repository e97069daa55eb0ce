/*
 * Builds the MPEG-4 payload handler as a DirectShow filter and passes its work on to two members.
 * m_rph does the queueing and runs the worker, and m_rules holds what is specific to MPEG-4; the
 * filter connects them to the pins, the media types and the property calls. Initialize must
 * succeed before the filter is used, and Shutdown must run before the members are destroyed.
 */
#include "rtp/handlers/mpeg4/mp4_rph_filter.h"

#include <new>

#include "common/media_pins.h"
#include "lumora/class_ids.h"
#include "lumora/media_types.h"
#include "module/class_factories.h"

namespace {

// A function-local static is built on first use, and that is thread-safe; every handler in the
// process then shares this one source.
CRphRandomSource& Mp4Random() {
  static CRphRandomSource source("MP4_get_random");
  return source;
}

}  // namespace

CUnknown* CALLBACK CreateMp4RtpRphQx(LPUNKNOWN outer, HRESULT* phr) { return CMP4RTPRPH::CreateInstance(outer, phr); }

CUnknown* CALLBACK CMP4RTPRPH::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  return CreateFilter<CMP4RTPRPH>(outer, phr,
                                  [](LPUNKNOWN o, HRESULT* h) { return new (std::nothrow) CMP4RTPRPH(o, h); });
}

CMP4RTPRPH::CMP4RTPRPH(LPUNKNOWN outer, HRESULT* phr)
    : CRphTransformFilter("Mp4 Rtp Rph QX", outer, CLSID_Mp4RtpRphQx, CLSID_Mpeg4RtpRphPropertyPage,
                          CLSID_Mpeg4RtpRphPropertyPageLog),
      m_rph(m_rules, *this, Mp4Random(), CMpeg4PayloadRules::kDefaults),
      m_rules(m_rph) {
  HRESULT hr = m_pInput != nullptr && m_pOutput != nullptr ? S_OK : E_OUTOFMEMORY;
  if (SUCCEEDED(hr)) hr = m_rph.Initialize();
  // phr is written only on failure, so an error already stored there by a base constructor is not
  // replaced by success.
  if (phr != nullptr && FAILED(hr)) *phr = hr;
}

// The worker uses the rules and the output pin: it has ended before either goes.
CMP4RTPRPH::~CMP4RTPRPH() { m_rph.Shutdown(); }

STDMETHODIMP CMP4RTPRPH::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IMP4RTPRPH) return GetInterface(static_cast<IMP4RTPRPH*>(this), ppv);
  if (riid == IID_IMP4RTPRPHLog) return GetInterface(static_cast<IMP4RTPRPHLog*>(this), ppv);
  if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  // Interfaces not named above, including the filter's own, are left to the base class. The casts
  // matter because each interface has its own vtable pointer inside the object.
  return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
}

// Any pair of types is accepted, so the choice of output type is not checked against the input
// here.
HRESULT CMP4RTPRPH::CheckTransform(const CMediaType* input, const CMediaType* output) { return S_OK; }

HRESULT CMP4RTPRPH::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  // The rules never fill more than kFrameBytes of a sample: of 524288 bytes a frame may take
  // 524287, and the last is kept for the trailer byte.
  return DecideFixedBuffers(&m_csFilter, allocator, request, kOutputBuffers, CMpeg4PayloadRules::kFrameBytes);
}

// The frames, the packets, the video packets; all of the video major type.
HRESULT CMP4RTPRPH::GetMediaType(int position, CMediaType* type) {
  if (type == nullptr) return E_POINTER;
  if (position < 0) return E_INVALIDARG;
  // Positions 0 to 2 are valid. VFW_S_NO_MORE_ITEMS is a success code, so a caller must compare
  // with S_OK to notice the end of the list.
  if (position > 2) return VFW_S_NO_MORE_ITEMS;
  static const GUID* const kSubtypes[] = {&MEDIASUBTYPE_Mpeg4Video, &MEDIASUBTYPE_RtpPacket,
                                          &MEDIASUBTYPE_RtpVideoPacket};
  type->SetType(&MEDIATYPE_Video);
  type->SetSubtype(kSubtypes[position]);
  type->SetFormatType(&GUID_NULL);
  return S_OK;
}

HRESULT CMP4RTPRPH::StartStreaming() {
  m_rph.StartStreaming();
  m_rules.StartStreaming();
  return S_OK;
}

HRESULT CMP4RTPRPH::StopStreaming() {
  // The rules are reset after the core has stopped, and also when it reports an error, which is
  // still returned. That reset turns intra-only mode off, so a host must set it again after each
  // stop.
  const HRESULT hr = m_rph.StopStreaming();
  m_rules.StopStreaming();
  return hr;
}

STDMETHODIMP CMP4RTPRPH::StartSnapshot() {
  m_rules.StartSnapshot();
  return S_OK;
}

// A null window is refused with E_FAIL, so a window once set can be replaced but not removed.
STDMETHODIMP CMP4RTPRPH::put_NotifyWindow(HWND window) { return m_rules.PutNotifyWindow(window); }

STDMETHODIMP CMP4RTPRPH::get_SnapshotDone(BYTE* done) {
  if (done == nullptr) return E_POINTER;
  *done = m_rules.SnapshotDone();
  return S_OK;
}

STDMETHODIMP CMP4RTPRPH::put_QueueWaitMode(LONG mode) {
  CAutoLock guard(&m_rph.SettingsLock());
  m_rph.PutQueueWaitMode(mode);
  return S_OK;
}

STDMETHODIMP CMP4RTPRPH::get_QueueWaitMode(LONG* mode) {
  if (mode == nullptr) return E_POINTER;
  CAutoLock guard(&m_rph.SettingsLock());
  *mode = m_rph.QueueWaitMode();
  return S_OK;
}

STDMETHODIMP CMP4RTPRPH::get_PictureSize(LONG* width, LONG* height) {
  if (width == nullptr || height == nullptr) return E_POINTER;
  // The rules copy both numbers under one lock, so they come from the same layer header. Until one
  // has been parsed the size is 0 x 0.
  m_rules.GetPictureSize(width, height);
  return S_OK;
}

STDMETHODIMP CMP4RTPRPH::put_ExtDataSink(IExtDataSink* sink) {
  // Only the bare pointer is stored and no reference is taken here: the host must keep the sink
  // alive for as long as the worker may use it.
  m_rules.PutExtDataSink(sink);
  return S_OK;
}

STDMETHODIMP CMP4RTPRPH::put_TimeStampEnable(LONG enable) {
  m_rules.Stamp().PutTimeStampEnable(enable);
  return S_OK;
}

STDMETHODIMP CMP4RTPRPH::put_CounterMode(LONG mode) {
  m_rules.Stamp().PutCounterMode(mode);
  return S_OK;
}
