// The QMX decoder's construction and end, interfaces, media types and state changes. The
// intake is in qmx_decoder_intake.cpp, the picture paths in qmx_core_path.cpp and
// qmx_jpeg_path.cpp, the settings and play control in qmx_decoder_settings.cpp and
// qmx_decoder_play.cpp, the worker in qmx_delivery.cpp.
#include "qmx/decoder/qmx_decoder.h"

#include <mmsystem.h>

#include <algorithm>
#include <new>

#include "common/property_pages.h"
#include "common/rgb_video_type.h"
#include "lumora/class_ids.h"
#include "lumora/media_types.h"
#include "module/class_factories.h"
#include "qmx/decoder/qmx_delivery.h"

CUnknown* CALLBACK CreateQmxDecoder(LPUNKNOWN outer, HRESULT* phr) { return CQmxDecoder::CreateInstance(outer, phr); }

CUnknown* CALLBACK CQmxDecoder::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  HRESULT hr = S_OK;
  CQmxDecoder* decoder = new (std::nothrow) CQmxDecoder(outer, &hr);
  if (decoder == nullptr) hr = E_OUTOFMEMORY;
  if (FAILED(hr)) {
    delete decoder;
    decoder = nullptr;
  }
  if (phr != nullptr) *phr = hr;
  return decoder;
}

CQmxDecoder::CQmxDecoder(LPUNKNOWN outer, HRESULT* phr)
    : CTransformFilter(NAME("QMX Decoder QX"), outer, CLSID_QmxDecoder) {
  m_timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
  m_buffers.Allocate(QmxPictureBufferBytes(m_outputWidth, m_outputHeight));
  // The pins exist from now on: the worker delivers through the output pin.
  if (GetPin(0) == nullptr) {
    *phr = E_OUTOFMEMORY;
    return;
  }
  m_delivery = CQmxDelivery::Create(m_pOutput);
  if (m_delivery == nullptr || FAILED(m_delivery->StartWorker())) {
    *phr = E_OUTOFMEMORY;
    return;
  }
  _tzset();
}

// The output allocator is decommitted first, so that a worker waiting for a sample gets none
// and ends. One that is still held downstream after the bounded wait is left to end by itself:
// the delivery block it uses stays until it has.
CQmxDecoder::~CQmxDecoder() {
  if (m_delivery != nullptr) {
    if (m_pOutput != nullptr) m_pOutput->Inactive();
    if (FAILED(m_delivery->StopWorker(m_workerExitWait))) {
      OutputDebugStringA("QMX Decoder: the delivery thread did not end; it is left to end by itself\n");
    }
    m_delivery->FlushPictures();
    m_delivery->Release();
  }
  m_buffers.Free();
  if (m_timerPeriodSet) timeEndPeriod(1);
}

STDMETHODIMP CQmxDecoder::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IQmxDecoder) return GetInterface(static_cast<IQmxDecoder*>(this), ppv);
  if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CQmxDecoder::GetPages(CAUUID* pages) { return NameOnePropertyPage(pages, CLSID_QmxDecoderProperties); }

HRESULT CQmxDecoder::CheckInputType(const CMediaType* input) {
  CheckPointer(input, E_POINTER);
  if (*input->Type() == MEDIATYPE_Video && *input->Subtype() == MEDIASUBTYPE_QmxFrame) return S_OK;
  return VFW_E_TYPE_NOT_ACCEPTED;
}

// The input type is not examined again; the output must be a 24-bit RGB bitmap.
HRESULT CQmxDecoder::CheckTransform(const CMediaType*, const CMediaType* output) {
  CheckPointer(output, E_POINTER);
  const BITMAPINFOHEADER* bitmap = VideoInfoBitmapOf(output);
  if (*output->Type() != MEDIATYPE_Video || *output->Subtype() != MEDIASUBTYPE_RGB24 || bitmap == nullptr ||
      bitmap->biBitCount != 24 || bitmap->biCompression != BI_RGB) {
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  return S_OK;
}

HRESULT CQmxDecoder::GetMediaType(int position, CMediaType* type) {
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  CheckPointer(type, E_POINTER);
  CAutoLock lock(m_delivery->Lock());
  if (!FillRgbVideoType(type, m_outputWidth, m_outputHeight, 24)) return E_OUTOFMEMORY;
  m_imageSize = static_cast<LONG>(type->GetSampleSize());
  m_output24 = TRUE;
  return S_OK;
}

// As many buffers as the upstream allocator has (one without an input connection), each of
// the output type's image size.
HRESULT CQmxDecoder::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) {
  if (allocator == nullptr || properties == nullptr) return E_POINTER;
  LONG count = 1;
  if (m_pInput->IsConnected()) {
    IMemAllocator* upstream = nullptr;
    HRESULT hr = m_pInput->GetAllocator(&upstream);
    if (FAILED(hr)) return hr;
    ALLOCATOR_PROPERTIES upstreamProperties{};
    hr = upstream->GetProperties(&upstreamProperties);
    upstream->Release();
    if (FAILED(hr)) return hr;
    count = upstreamProperties.cBuffers;
  }
  const BITMAPINFOHEADER* bitmap = VideoInfoBitmapOf(&m_pOutput->CurrentMediaType());
  properties->cBuffers = std::max<LONG>(count, 1);
  properties->cbBuffer = std::max<LONG>(bitmap != nullptr ? static_cast<LONG>(bitmap->biSizeImage) : 0, 1);
  ALLOCATOR_PROPERTIES actual{};
  return allocator->SetProperties(properties, &actual);
}

STDMETHODIMP CQmxDecoder::Pause() { return CBaseFilter::Pause(); }

STDMETHODIMP CQmxDecoder::Run(REFERENCE_TIME start) { return CBaseFilter::Run(start); }

// The pins go inactive first (a JPEG frame's wait for an output sample ends), then the frame in
// progress, if any, is waited for before the play state is reset.
STDMETHODIMP CQmxDecoder::Stop() {
  const HRESULT hr = CBaseFilter::Stop();
  CAutoLock receive(&m_csReceive);
  ResetPlayState();
  return hr;
}

void CQmxDecoder::ResetPlayState() {
  CAutoLock lock(m_delivery->Lock());
  m_delivery->Pause();
  m_delivery->FlushPictures();
  m_delivery->Run();
  m_delivery->ClearCurrentPicture();
  m_order.Reset();
}
