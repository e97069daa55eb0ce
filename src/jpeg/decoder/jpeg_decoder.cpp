// The JPEG decoder's construction, interfaces and media-type negotiation. Receiving and
// decoding are in jpeg_decoder_receive.cpp, the settings interfaces in jpeg_decoder_settings.cpp.
#include "jpeg/decoder/jpeg_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "common/property_pages.h"
#include "common/rgb_video_type.h"
#include "lumora/class_ids.h"
#include "lumora/media_types.h"
#include "module/class_factories.h"

CUnknown* CALLBACK CreateJpegDecoderQxko(LPUNKNOWN outer, HRESULT* phr) {
  return CJpegDecoder::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CJpegDecoder::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  return CreateFilter<CJpegDecoder>(outer, phr, [](LPUNKNOWN o, HRESULT* h) { return new (std::nothrow) CJpegDecoder(o, h); });
}

CJpegDecoder::CJpegDecoder(LPUNKNOWN outer, HRESULT* phr)
    : CTransformFilter(NAME("JPEG Decoder QXKO"), outer, CLSID_JpegDecoderQxko) {
  // Zero-filled pages from the system: a page holds memory only once a picture reaches it.
  m_pictureBuffer = static_cast<BYTE*>(std::calloc(kPictureBufferBytes, 1));
  if (m_pictureBuffer == nullptr) *phr = E_OUTOFMEMORY;
}

CJpegDecoder::~CJpegDecoder() { std::free(m_pictureBuffer); }

STDMETHODIMP CJpegDecoder::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IJPEGDecoder) return GetInterface(static_cast<IJPEGDecoder*>(this), ppv);
  if (riid == IID_IJPEGDecoderLog) return GetInterface(static_cast<IJPEGDecoderLog*>(this), ppv);
  if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CJpegDecoder::GetPages(CAUUID* pages) { return NameOnePropertyPage(pages, CLSID_JpegDecoderPropertyPage); }

HRESULT CJpegDecoder::CheckInputType(const CMediaType* input) {
  CheckPointer(input, E_POINTER);
  if (*input->Type() == MEDIATYPE_Video && *input->Subtype() == MEDIASUBTYPE_JpegFrame) return S_OK;
  return VFW_E_TYPE_NOT_ACCEPTED;
}

// The frame size of the proposed type is not examined: the output size is the filter's own.
HRESULT CJpegDecoder::CheckTransform(const CMediaType* input, const CMediaType* output) {
  if (input == nullptr || output == nullptr) return E_POINTER;
  const BITMAPINFOHEADER* bitmap = VideoInfoBitmapOf(output);
  if (*output->Type() != MEDIATYPE_Video || bitmap == nullptr || bitmap->biCompression != BI_RGB) {
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  const bool rgb24 = *output->Subtype() == MEDIASUBTYPE_RGB24 && bitmap->biBitCount == 24;
  const bool rgb32 = *output->Subtype() == MEDIASUBTYPE_RGB32 && bitmap->biBitCount == 32;
  return rgb24 || rgb32 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CJpegDecoder::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  if (allocator == nullptr || request == nullptr) return E_POINTER;
  LONG buffers = 1;
  {
    CAutoLock lock(&m_csSettings);
    buffers = m_outputBuffers;
  }
  const CMediaType& current = m_pOutput->CurrentMediaType();
  const BITMAPINFOHEADER* bitmap = VideoInfoBitmapOf(&current);
  const LONG imageSize = bitmap != nullptr ? static_cast<LONG>(bitmap->biSizeImage)
                                           : static_cast<LONG>(current.GetSampleSize());
  request->cBuffers = std::max<LONG>(buffers, 1);
  request->cbBuffer = std::max<LONG>(imageSize, 1);
  ALLOCATOR_PROPERTIES actual{};
  const HRESULT hr = allocator->SetProperties(request, &actual);
  return FAILED(hr) ? hr : S_OK;
}

// Position 0 offers RGB24 and position 1 RGB32 at the output size; asking also sets the pixel
// size that decoding uses until an output sample's size corrects it.
HRESULT CJpegDecoder::GetMediaType(int position, CMediaType* type) {
  if (position < 0) return E_INVALIDARG;
  if (position > 1) return VFW_S_NO_MORE_ITEMS;
  CheckPointer(type, E_POINTER);
  CAutoLock lock(&m_csSettings);
  if (!FillRgbVideoType(type, m_outputWidth, m_outputHeight, position == 0 ? 24 : 32)) return E_OUTOFMEMORY;
  m_outputImageSize = static_cast<LONG>(type->GetSampleSize());
  m_output24 = position == 0;
  return S_OK;
}
