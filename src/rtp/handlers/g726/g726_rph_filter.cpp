/*
 * Builds both G.726 payload handlers from one class template, with the two kind structs supplying
 * what differs between them. The graph's calls arrive at the template's methods: pin connection
 * asks for output types and buffer sizes, streaming starts and stops the core, and samples go
 * through Receive to the shared base class. The core and the rules refer to each other, so the
 * order in which they are built, started and shut down matters. The bodies live here and are
 * instantiated at the end.
 */
#include "rtp/handlers/g726/g726_rph_filter.h"

#include <mmsystem.h>

#include <cstring>
#include <new>

#include "common/media_pins.h"
#include "lumora/class_ids.h"
#include "lumora/media_types.h"
#include "module/class_factories.h"

CUnknown* CALLBACK CreateG726RtpRphFilter(LPUNKNOWN outer, HRESULT* phr) { return CG726RTPRPH::CreateInstance(outer, phr); }
CUnknown* CALLBACK CreateG726RtpRphStream(LPUNKNOWN outer, HRESULT* phr) {
  return CG726RtpRphStream::CreateInstance(outer, phr);
}

const CLSID& G726RphFilterKind::Filter() { return CLSID_G726RtpRphFilter; }
const CLSID& G726RphFilterKind::SettingsPage() { return CLSID_G726RtpRphPropertyPage; }
const CLSID& G726RphFilterKind::LogPage() { return CLSID_G726RtpRphPropertyPageLog; }
// Built on first use and then shared by every instance of this handler in the process; the other
// kind has a source of its own under another name.
CRphRandomSource& G726RphFilterKind::Random() {
  static CRphRandomSource source("get_g726_random");
  return source;
}

const CLSID& G726RphStreamKind::Filter() { return CLSID_G726RtpRphStream; }
const CLSID& G726RphStreamKind::SettingsPage() { return CLSID_G726RtpRphStreamPropertyPage; }
const CLSID& G726RphStreamKind::LogPage() { return CLSID_G726RtpRphStreamPropertyPageLog; }
CRphRandomSource& G726RphStreamKind::Random() {
  static CRphRandomSource source("get_g726_stream_random");
  return source;
}

namespace {

constexpr WORD kWaveFormatG726 = 0x45;
constexpr WORD kWaveFormat16Channel = 0x47;

}  // namespace

// VFW_S_NO_MORE_ITEMS is a success code, so a caller that tests only FAILED would take position 3
// for a filled type.
HRESULT GetG726RphMediaType(int position, LONG bitRate, CMediaType* type) {
  if (type == nullptr) return E_POINTER;
  if (position < 0) return E_INVALIDARG;
  if (position > 2) {
    OutputDebugStringA("VFW_S_NO_MORE_ITEMS\n");
    return VFW_S_NO_MORE_ITEMS;
  }
  // The format block belongs to `type` and is not cleared by the allocation, hence the memset.
  auto* wave = reinterpret_cast<WAVEFORMATEX*>(type->AllocFormatBuffer(sizeof(WAVEFORMATEX)));
  if (wave == nullptr) return E_OUTOFMEMORY;
  std::memset(wave, 0, sizeof(WAVEFORMATEX));
  type->SetType(&MEDIATYPE_Audio);
  type->SetFormatType(&FORMAT_WaveFormatEx);
  type->SetSampleSize(1);
  wave->cbSize = 0;
  if (position == 0) {
    // Bits per sample at 8000 samples a second: 32 kbit/s gives 4 bits and 4 * 1000 = 4000 bytes a
    // second, 40 gives 5 and 5000. A rate outside the four is described as 4 bits.
    const LONG bits = bitRate == 16 || bitRate == 24 || bitRate == 32 || bitRate == 40 ? bitRate / 8 : 4;
    // FOURCCMap places the format tag in the first field of the base GUID, so the subtype and
    // wFormatTag name the same format.
    const FOURCCMap subtype(kWaveFormatG726);
    type->SetSubtype(&subtype);
    type->SetTemporalCompression(TRUE);
    wave->wFormatTag = kWaveFormatG726;
    wave->nChannels = 1;
    wave->nSamplesPerSec = 8000;
    wave->nAvgBytesPerSec = static_cast<DWORD>(bits * 1000);
    wave->nBlockAlign = 1;
    wave->wBitsPerSample = static_cast<WORD>(bits);
  } else if (position == 1) {
    type->SetSubtype(&GUID_NULL);
    type->SetTemporalCompression(FALSE);
    wave->wFormatTag = WAVE_FORMAT_PCM;
    wave->nChannels = 1;
    wave->nSamplesPerSec = 8000;
    wave->nAvgBytesPerSec = 8000;
    wave->nBlockAlign = 1;
    wave->wBitsPerSample = 8;
  } else {
    type->SetSubtype(&MEDIASUBTYPE_RphAudio);
    type->SetTemporalCompression(TRUE);
    wave->wFormatTag = kWaveFormat16Channel;
    wave->nChannels = 16;
    wave->nSamplesPerSec = 16000;
    wave->nAvgBytesPerSec = 256000;
    wave->nBlockAlign = 4;
    wave->wBitsPerSample = 8;
  }
  return S_OK;
}

template <class Kind>
CUnknown* CALLBACK CG726RphFilter<Kind>::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  // The constructor is private; the lambda may call it because it is written inside a member. A
  // failed allocation gives null, not an exception.
  return CreateFilter<CG726RphFilter>(
      outer, phr, [](LPUNKNOWN o, HRESULT* h) { return new (std::nothrow) CG726RphFilter(o, h); });
}

// The pacing sleeps against a 1 ms timer period, held for the filter's lifetime.
template <class Kind>
CG726RphFilter<Kind>::CG726RphFilter(LPUNKNOWN outer, HRESULT* phr)
    : CRphTransformFilter(Kind::Name(), outer, Kind::Filter(), Kind::SettingsPage(), Kind::LogPage()),
      m_rph(m_rules, *this, Kind::Random(), Kind::Rules::kDefaults),
      m_rules(m_rph, timeGetTime) {
  m_timerPeriod = timeBeginPeriod(1) == TIMERR_NOERROR;
  HRESULT hr = m_pInput != nullptr && m_pOutput != nullptr ? S_OK : E_OUTOFMEMORY;
  // m_rph took its reference to m_rules before m_rules was constructed, so the core is initialized
  // only here, when both exist.
  if (SUCCEEDED(hr)) hr = m_rph.Initialize();
  // Written on failure only, so that an error stored earlier by a base class is not replaced with
  // S_OK.
  if (phr != nullptr && FAILED(hr)) *phr = hr;
}

// The worker uses the rules and the output pin: it has ended before either goes.
template <class Kind>
CG726RphFilter<Kind>::~CG726RphFilter() {
  // Members are destroyed in reverse order, m_rules before m_rph, so leaving this to the core's
  // own destructor would be too late.
  m_rph.Shutdown();
  if (m_timerPeriod) timeEndPeriod(1);
}

template <class Kind>
STDMETHODIMP CG726RphFilter<Kind>::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  // The cast selects the base whose vtable belongs to the requested interface; a bare `this` would
  // be ambiguous or wrong.
  if (riid == Kind::SettingsIid()) return GetInterface(static_cast<typename Kind::Settings*>(this), ppv);
  if (riid == Kind::LogIid()) return GetInterface(static_cast<typename Kind::Log*>(this), ppv);
  if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
}

// A sample without a buffer is passed over.
template <class Kind>
HRESULT CG726RphFilter<Kind>::Receive(IMediaSample* sample) {
  BYTE* data = nullptr;
  // Answers S_OK so that the upstream filter keeps sending. A null sample or a failing GetPointer
  // is left to the base class.
  if (sample != nullptr && SUCCEEDED(sample->GetPointer(&data)) && data == nullptr) return S_OK;
  return CRphTransformFilter::Receive(sample);
}

template <class Kind>
HRESULT CG726RphFilter<Kind>::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  return DecideFixedBuffers(&m_csFilter, allocator, request, kOutputBuffers, kOutputBufferBytes);
}

template <class Kind>
HRESULT CG726RphFilter<Kind>::GetMediaType(int position, CMediaType* type) {
  return GetG726RphMediaType(position, m_rules.BitRate(), type);
}

template <class Kind>
HRESULT CG726RphFilter<Kind>::StartStreaming() {
  m_rph.StartStreaming();
  m_rules.StartStreaming();
  return S_OK;
}

template <class Kind>
HRESULT CG726RphFilter<Kind>::StopStreaming() {
  // Only the core is told to stop; the rules get a call at the start but none here.
  return m_rph.StopStreaming();
}

// Other source files see only the declarations, so a further kind needs its own line here to link.
template class CG726RphFilter<G726RphFilterKind>;
template class CG726RphFilter<G726RphStreamKind>;
