/*
 * Makes the two H.264 handlers into DirectShow transform filters from one template, with a Kind
 * supplying the identifiers, the random source and the rules class. The filter itself does little:
 * it negotiates types and buffers, answers for its interfaces, and passes start and stop to the
 * core and then to the rules. Construction and destruction depend on order, because core and rules
 * refer to each other.
 */
#include "rtp/handlers/h264/h264_rph_filter.h"

#include <new>

#include "common/media_pins.h"
#include "lumora/class_ids.h"
#include "lumora/media_types.h"
#include "module/class_factories.h"
#include "rtp/handlers/h264/resolution_companion.h"

CUnknown* CALLBACK CreateH264RtpRphQx(LPUNKNOWN outer, HRESULT* phr) { return CH264RTPRPH::CreateInstance(outer, phr); }
CUnknown* CALLBACK CreateH264RtpRphStream(LPUNKNOWN outer, HRESULT* phr) {
  return CH264RtpRphStream::CreateInstance(outer, phr);
}

const CLSID& H264RphQxKind::Filter() { return CLSID_H264RtpRphQx; }
const CLSID& H264RphQxKind::SettingsPage() { return CLSID_H264RtpRphPropertyPage; }
const CLSID& H264RphQxKind::LogPage() { return CLSID_H264RtpRphPropertyPageLog; }
CRphRandomSource& H264RphQxKind::Random() {
  // Built on the first call and then shared by all filters of this kind in the process; the other
  // kind uses a different name.
  static CRphRandomSource source("h264_get_random");
  return source;
}

const CLSID& H264RphStreamKind::Filter() { return CLSID_H264RtpRphStream; }
const CLSID& H264RphStreamKind::SettingsPage() { return CLSID_H264RtpRphStreamPropertyPage; }
const CLSID& H264RphStreamKind::LogPage() { return CLSID_H264RtpRphStreamPropertyPageLog; }
CRphRandomSource& H264RphStreamKind::Random() {
  static CRphRandomSource source("h264_stream_get_random");
  return source;
}

template <class Kind>
CUnknown* CALLBACK CH264RphFilter<Kind>::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  // The lambda sits inside the member function because the constructor is private. A failed
  // allocation gives null instead of an exception.
  return CreateFilter<CH264RphFilter>(
      outer, phr, [](LPUNKNOWN o, HRESULT* h) { return new (std::nothrow) CH264RphFilter(o, h); });
}

// Members are built in declaration order, so the core receives m_rules before that object exists:
// its constructor may keep the reference but not call through it. Work that needs the rules waits
// for Initialize() in the body.
template <class Kind>
CH264RphFilter<Kind>::CH264RphFilter(LPUNKNOWN outer, HRESULT* phr)
    : CRphTransformFilter(Kind::Name(), outer, Kind::Filter(), Kind::SettingsPage(), Kind::LogPage()),
      m_rph(m_rules, *this, Kind::Random(), Kind::Rules::kDefaults),
      m_rules(m_rph, ResolutionCompanion(), timeGetTime) {
  HRESULT hr = m_pInput != nullptr && m_pOutput != nullptr && m_rules.Ready() ? S_OK : E_OUTOFMEMORY;
  if (SUCCEEDED(hr)) hr = m_rph.Initialize();
  // Written only on failure, so an error already stored by a base class is not overwritten with
  // success.
  if (phr != nullptr && FAILED(hr)) *phr = hr;
}

// The worker uses the rules and the output pin: it has ended before either goes.
template <class Kind>
CH264RphFilter<Kind>::~CH264RphFilter() {
  // m_rules is declared after m_rph and so destroyed before it; leaving this to the core's own
  // destructor would be too late.
  m_rph.Shutdown();
}

template <class Kind>
STDMETHODIMP CH264RphFilter<Kind>::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == Kind::SettingsIid()) return GetInterface(static_cast<typename Kind::Settings*>(this), ppv);
  if (riid == Kind::LogIid()) return GetInterface(static_cast<typename Kind::Log*>(this), ppv);
  if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
}

template <class Kind>
HRESULT CH264RphFilter<Kind>::CheckTransform(const CMediaType* input, const CMediaType* output) {
  if (input == nullptr || output == nullptr) return E_POINTER;
  // Compared with S_OK and not tested with FAILED, because S_FALSE also means that the type is
  // refused.
  if (CheckInputType(input) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  return *output->Type() == MEDIATYPE_Video && *output->Subtype() == MEDIASUBTYPE_H264Video ? S_OK
                                                                                             : VFW_E_TYPE_NOT_ACCEPTED;
}

template <class Kind>
HRESULT CH264RphFilter<Kind>::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  // Each buffer holds the assembler's longest frame, 0x200000 bytes, and the trailer byte behind
  // it.
  return DecideFixedBuffers(&m_csFilter, allocator, request, kOutputBuffers, kOutputBufferBytes);
}

// One type: the registration data's MPEG-4 output type is not offered.
template <class Kind>
HRESULT CH264RphFilter<Kind>::GetMediaType(int position, CMediaType* type) {
  if (type == nullptr) return E_POINTER;
  // Only position 0 yields a type. The base classes' enumerator stops at the first result other
  // than S_OK, so the error at 1 ends the list as well.
  if (position < 0 || position == 1 || position == 2) return E_INVALIDARG;
  if (position > 2) return VFW_S_NO_MORE_ITEMS;
  type->SetType(&MEDIATYPE_Video);
  type->SetSubtype(&MEDIASUBTYPE_H264Video);
  type->SetFormatType(&GUID_NULL);
  return S_OK;
}

template <class Kind>
HRESULT CH264RphFilter<Kind>::StartStreaming() {
  m_rph.StartStreaming();
  m_rules.StartStreaming();
  return S_OK;
}

template <class Kind>
HRESULT CH264RphFilter<Kind>::StopStreaming() {
  // The core's result is kept and returned, but the rules are reset even when it reports a
  // failure.
  const HRESULT hr = m_rph.StopStreaming();
  m_rules.StopStreaming();
  return hr;
}

// The member bodies live in this source file, so both kinds are instantiated here for other units
// to link to; a further kind needs its own line.
template class CH264RphFilter<H264RphQxKind>;
template class CH264RphFilter<H264RphStreamKind>;
