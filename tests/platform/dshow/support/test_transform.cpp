/*
 * Passes video frames on in two ways: one filter copies into an output buffer, the other works on
 * the sample itself and can drop it. Type checks run while the pins connect, DecideBufferSize then
 * negotiates the copying filter's output buffers, and Transform handles the samples. Tests steer
 * this through public fields set beforehand and read the counters and the negotiated properties
 * afterwards.
 */
#include "test_transform.h"

#include "test_media.h"

#include <cstring>

namespace lumora::test {
namespace {

// std::set needs an order and GUID has none. Byte order will do, since the set is only asked for
// membership.
bool GuidLess(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }

// The length test lets FrameBytes read the block as a VIDEOINFOHEADER. The subtype is not looked
// at here; TestTransform checks the output's in CheckTransform.
bool IsRgbVideo(const CMediaType* mt) {
  return *mt->Type() == MEDIATYPE_Video && *mt->FormatType() == FORMAT_VideoInfo &&
         mt->FormatLength() >= sizeof(VIDEOINFOHEADER);
}

}  // namespace

TestTransform::TestTransform()
    : CTransformFilter(NAME("Test transform"), nullptr, CLSID_TestTransform), acceptedOutputSubtypes(&GuidLess) {
  acceptedOutputSubtypes.insert(MEDIASUBTYPE_RGB24);
}

HRESULT TestTransform::CheckInputType(const CMediaType* mtIn) {
  return IsRgbVideo(mtIn) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TestTransform::CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) {
  if (!IsRgbVideo(mtIn) || !IsRgbVideo(mtOut)) return VFW_E_TYPE_NOT_ACCEPTED;
  return acceptedOutputSubtypes.count(*mtOut->Subtype()) != 0 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TestTransform::GetMediaType(int iPosition, CMediaType* pMediaType) {
  if (iPosition < 0) return E_INVALIDARG;
  if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
  *pMediaType = m_pInput->CurrentMediaType();
  return S_OK;
}

HRESULT TestTransform::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
  // Saved before the lines below overwrite it, so a test can see what downstream asked for.
  seenRequest = *pRequest;
  pRequest->cBuffers = requestBuffers;
  pRequest->cbBuffer = requestSize != 0 ? requestSize : FrameBytes(m_pInput->CurrentMediaType());
  if (requestAlign != 0) pRequest->cbAlign = requestAlign;
  const HRESULT hr = pAlloc->SetProperties(pRequest, &granted);
  if (FAILED(hr)) return hr;
  // With the defaults and an 8 x 4 RGB24 input, fewer than 3 buffers or 96 bytes fails the
  // connection.
  return granted.cbBuffer < pRequest->cbBuffer || granted.cBuffers < pRequest->cBuffers ? E_FAIL : S_OK;
}

HRESULT TestTransform::Transform(IMediaSample* pIn, IMediaSample* pOut) {
  BYTE* in = nullptr;
  BYTE* out = nullptr;
  pIn->GetPointer(&in);
  pOut->GetPointer(&out);
  const LONG length = pIn->GetActualDataLength();
  // A dynamic type change can bring a longer frame than the output buffer holds; it is refused
  // before the copy.
  if (length > pOut->GetSize()) return E_FAIL;
  std::memcpy(out, in, length);
  pOut->SetActualDataLength(length);
  ++transforms;
  return S_OK;
}

HRESULT TestTransform::StartStreaming() {
  ++startStreaming;
  return S_OK;
}

HRESULT TestTransform::StopStreaming() {
  ++stopStreaming;
  return stopStreamingResult;
}

// The last argument declares that the filter modifies the data, which matters when the base class
// is offered a read-only allocator.
TestInPlace::TestInPlace() : CTransInPlaceFilter(NAME("Test in-place"), nullptr, CLSID_TestInPlace, nullptr, true) {}

HRESULT TestInPlace::CheckInputType(const CMediaType* mtIn) {
  return IsRgbVideo(mtIn) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TestInPlace::Transform(IMediaSample* pSample) {
  BYTE* data = nullptr;
  pSample->GetPointer(&data);
  // The length is tested first because an empty sample has no first byte. S_FALSE drops the frame
  // without stopping the stream.
  if (pSample->GetActualDataLength() > 0 && skip.count(data[0]) != 0) return S_FALSE;
  return S_OK;
}

}  // namespace lumora::test
