// The packetiser's construction, media types and packing. The interfaces are in
// g726_rtp_sph_settings.cpp.
#include "rtp/packetiser/g726_rtp_sph.h"

#include <cstdio>
#include <new>

#include "lumora/class_ids.h"
#include "lumora/media_types.h"
#include "module/class_factories.h"

CUnknown* CALLBACK CreateG726RtpSphFilter(LPUNKNOWN outer, HRESULT* phr) { return CG726RTPSPH::CreateInstance(outer, phr); }

CUnknown* CALLBACK CG726RTPSPH::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  return CreateFilter<CG726RTPSPH>(outer, phr, [](LPUNKNOWN o, HRESULT* h) { return new (std::nothrow) CG726RTPSPH(o, h); });
}

CG726RTPSPH::CG726RTPSPH(LPUNKNOWN outer, HRESULT*)
    : CTransformFilter(NAME("G726 RTP SPH Filter"), outer, CLSID_G726RtpSphFilter),
      m_packetiser(&m_clock, &m_random) {}

STDMETHODIMP CG726RTPSPH::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IG726RTPSPH) return GetInterface(static_cast<IG726RTPSPH*>(this), ppv);
  if (riid == IID_IG726RTPSPHLog) return GetInterface(static_cast<IG726RTPSPHLog*>(this), ppv);
  if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CG726RTPSPH::GetPages(CAUUID* pages) {
  if (pages == nullptr) return E_POINTER;
  pages->cElems = 0;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(2 * sizeof(GUID)));
  if (pages->pElems == nullptr) return E_OUTOFMEMORY;
  pages->cElems = 2;
  pages->pElems[0] = CLSID_G726RtpSphPropertyPage;
  pages->pElems[1] = CLSID_G726RtpSphPropertyPageLog;
  return S_OK;
}

// G.726 and mu-law sound, and the two private video subtypes whose samples carry sound as well;
// the format block is not looked at.
HRESULT CG726RTPSPH::CheckInputType(const CMediaType* input) {
  CheckPointer(input, E_POINTER);
  const FOURCCMap g726(0x0045);
  const GUID& major = *input->Type();
  const GUID& sub = *input->Subtype();
  const bool audio = major == MEDIATYPE_Audio && (sub == g726 || sub == MEDIASUBTYPE_MULAW);
  const bool video = major == MEDIATYPE_Video && (sub == MEDIASUBTYPE_SphVideo || sub == MEDIASUBTYPE_RtpVideoPacket);
  return audio || video ? S_OK : E_INVALIDARG;
}

HRESULT CG726RTPSPH::CheckTransform(const CMediaType*, const CMediaType*) { return S_OK; }

HRESULT CG726RTPSPH::GetMediaType(int position, CMediaType* type) {
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  CheckPointer(type, E_POINTER);
  type->InitMediaType();
  type->SetType(&MEDIATYPE_Stream);
  type->SetSubtype(&MEDIASUBTYPE_RtpPacket);
  return S_OK;
}

// Many buffers, so that a burst of packets does not hold up the upstream thread.
HRESULT CG726RTPSPH::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  if (allocator == nullptr || request == nullptr) return E_POINTER;
  request->cBuffers = kOutputBuffers;
  request->cbBuffer = kOutputBufferBytes;
  ALLOCATOR_PROPERTIES actual{};
  const HRESULT hr = allocator->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  if (actual.cbBuffer < kOutputBufferBytes || actual.cBuffers < kOutputBuffers) return E_INVALIDARG;
  return S_OK;
}

HRESULT CG726RTPSPH::StartStreaming() {
  m_packetiser.Restart();
  return S_OK;
}

CRtpPacketiser::PacketSettings CG726RTPSPH::Settings() const {
  return CRtpPacketiser::PacketSettings{m_payloadType.load(), m_mute.load() == 1};
}

// No packet holds the sample: it is dropped, and upstream hears of it.
HRESULT CG726RTPSPH::Refuse(DWORD length) {
  char line[160];
  std::snprintf(line, sizeof line, "CG726RTPSPH::Receive: a sample of %lu bytes does not fit in a packet (at most %lu)\n",
                static_cast<unsigned long>(length), static_cast<unsigned long>(CRtpPacketiser::kMaxPayloadBytes));
  OutputDebugStringA(line);
  char text[64];
  std::snprintf(text, sizeof text, "%lu, ***Sample Too Large***", static_cast<unsigned long>(length));
  m_log.WriteText(kRphLogErrors, text);
  return E_FAIL;
}

HRESULT CG726RTPSPH::Deliver(IMediaSample* output, DWORD length) {
  output->SetActualDataLength(static_cast<LONG>(length));
  output->SetSyncPoint(TRUE);
  const HRESULT hr = m_pOutput->Deliver(output);
  output->Release();
  // A refusal downstream (a failure, or S_FALSE: no more samples) goes back upstream.
  return hr;
}

HRESULT CG726RTPSPH::SendGathered() {
  IMediaSample* output = nullptr;
  BYTE* buffer = nullptr;
  if (FAILED(m_pOutput->GetDeliveryBuffer(&output, nullptr, nullptr, 0))) return E_FAIL;
  DWORD length = 0;
  if (SUCCEEDED(output->GetPointer(&buffer))) {
    length = m_packetiser.BuildGathered(Settings(), buffer, static_cast<DWORD>(output->GetSize()));
  }
  if (length == 0) {
    output->Release();
    return E_FAIL;  // the data stay gathered
  }
  return Deliver(output, length);
}

HRESULT CG726RTPSPH::SendDirect(const BYTE* payload, DWORD length) {
  IMediaSample* output = nullptr;
  BYTE* buffer = nullptr;
  if (FAILED(m_pOutput->GetDeliveryBuffer(&output, nullptr, nullptr, 0))) return E_FAIL;
  DWORD packet = 0;
  if (SUCCEEDED(output->GetPointer(&buffer))) {
    packet = m_packetiser.Build(Settings(), payload, length, buffer, static_cast<DWORD>(output->GetSize()));
  }
  if (packet == 0) {
    output->Release();
    return E_FAIL;
  }
  return Deliver(output, packet);
}

// Under the receive lock (the input pin holds it). With a packet size, input is gathered until
// at least that many bytes are held, or one packet's payload is full, and then sent whole; a
// sample that would not fit behind what is held sends that first.
HRESULT CG726RTPSPH::Receive(IMediaSample* sample) {
  BYTE* data = nullptr;
  if (sample == nullptr || FAILED(sample->GetPointer(&data))) return E_FAIL;
  const LONG actual = sample->GetActualDataLength();
  const DWORD length = actual > 0 ? static_cast<DWORD>(actual) : 0;
  if (length > CRtpPacketiser::kMaxPayloadBytes) return Refuse(length);

  const ULONG packetSize = m_packetSize.load();
  if (packetSize == 0) return SendDirect(data, length);

  if (!m_packetiser.Gather(data, length)) {
    const HRESULT sent = SendGathered();
    if (sent != S_OK) return sent;
    m_packetiser.Gather(data, length);
  }
  const DWORD target = packetSize < CRtpPacketiser::kMaxPayloadBytes ? packetSize : CRtpPacketiser::kMaxPayloadBytes;
  if (m_packetiser.Gathered() < target) return S_OK;  // gathered: nothing wrong upstream
  return SendGathered();
}
