/*
 * Produces numbered frames on the worker thread of CSourceStream. The media type and buffer size
 * are settled while the pin connects; after that OnThreadCreate sets the frame counter to 0 and
 * FillBuffer advances it until the configured number is reached. The counter is atomic because a
 * test may read it while the thread runs.
 */
#include "test_source.h"

#include "test_media.h"

#include <cstring>

namespace lumora::test {

TestSourcePin::TestSourcePin(HRESULT* phr, TestSource* filter, const SourceOptions& options)
    : CSourceStream(NAME("Test source pin"), phr, filter, u"Out"), options_(options) {}

STDMETHODIMP TestSourcePin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  // The base class does not know this interface, so it has to be answered before the call goes on
  // to it.
  if (riid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
  return CSourceStream::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT TestSourcePin::GetMediaType(int iPosition, CMediaType* pmt) {
  if (iPosition < 0) return E_INVALIDARG;
  if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
  MakeVideoType(pmt, options_.subtypeRgb32 ? MEDIASUBTYPE_RGB32 : MEDIASUBTYPE_RGB24);
  return S_OK;
}

HRESULT TestSourcePin::CheckMediaType(const CMediaType* pmt) {
  CMediaType mine;
  GetMediaType(0, &mine);
  // Compares the whole type, format block included, so another frame size is refused even with the
  // right subtype.
  return *pmt == mine ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TestSourcePin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
  CAutoLock lock(m_pFilter->pStateLock());
  pRequest->cBuffers = options_.buffers;
  // The size follows the agreed type: 96 bytes for RGB24 at 8 x 4, 128 for RGB32.
  pRequest->cbBuffer = FrameBytes(m_mt);
  ALLOCATOR_PROPERTIES actual;
  const HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
  if (FAILED(hr)) return hr;
  // An allocator may succeed and still grant less. FillBuffer writes a whole frame, so a smaller
  // buffer fails the connection.
  return actual.cbBuffer < pRequest->cbBuffer ? E_FAIL : S_OK;
}

HRESULT TestSourcePin::OnThreadCreate() {
  // The thread is created anew when the filter leaves the stopped state, so a second run plays the
  // same frames again.
  next_ = 0;
  return S_OK;
}

HRESULT TestSourcePin::FillBuffer(IMediaSample* pSample) {
  const int index = next_;
  if (index >= options_.frames) return S_FALSE;
  BYTE* data = nullptr;
  pSample->GetPointer(&data);
  const LONG bytes = FrameBytes(m_mt);
  // The fill value wraps after 255: frame 256 is filled with 0 again.
  std::memset(data, index & 0xFF, bytes);
  // Frame 2 runs from 800000 to 1200000; the 64-bit duration makes this a 64-bit product.
  REFERENCE_TIME start = index * kFrameDuration;
  REFERENCE_TIME stop = start + kFrameDuration;
  pSample->SetTime(&start, &stop);
  LONGLONG mediaStart = index;
  LONGLONG mediaStop = index + 1;
  pSample->SetMediaTime(&mediaStart, &mediaStop);
  pSample->SetSyncPoint(index % 2 == 0);
  pSample->SetDiscontinuity(index == 0);
  pSample->SetPreroll(index == 1);
  pSample->SetActualDataLength(bytes);
  next_ = index + 1;
  return S_OK;
}

STDMETHODIMP TestSourcePin::GetCapabilities(DWORD* pCapabilities) {
  if (pCapabilities == nullptr) return E_POINTER;
  *pCapabilities = AM_SEEKING_CanGetDuration;
  return S_OK;
}

STDMETHODIMP TestSourcePin::IsFormatSupported(const GUID* pFormat) {
  if (pFormat == nullptr) return E_POINTER;
  return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

STDMETHODIMP TestSourcePin::GetDuration(LONGLONG* pDuration) {
  if (pDuration == nullptr) return E_POINTER;
  *pDuration = kSourceDuration;
  return S_OK;
}

TestSource::TestSource(const SourceOptions& options) : CSource(NAME("Test source"), nullptr, CLSID_TestSource) {
  HRESULT hr = S_OK;
  // The CSourceStream constructor adds the pin to the filter, so no further call is needed.
  pin_ = new TestSourcePin(&hr, this, options);
}

}  // namespace lumora::test
