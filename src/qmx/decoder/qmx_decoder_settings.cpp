// IQmxDecoder's settings, each read and written under the decoder lock, so that a frame is
// decoded with one consistent set. Refusals are E_FAIL, also for a missing out-argument.
#include "qmx/decoder/qmx_decoder.h"

#include "jpeg/decoder/jpeg_decoder_dib.h"
#include "qmx/decoder/qmx_delivery.h"

namespace {

HRESULT GetPair(CCritSec* lock, const LONG& first, const LONG& second, LONG* outFirst, LONG* outSecond) {
  if (outFirst == nullptr || outSecond == nullptr) return E_FAIL;
  CAutoLock hold(lock);
  *outFirst = first;
  *outSecond = second;
  return S_OK;
}

template <class T>
HRESULT GetOne(CCritSec* lock, const T& field, T* out) {
  if (out == nullptr) return E_FAIL;
  CAutoLock hold(lock);
  *out = field;
  return S_OK;
}

HRESULT PutSwitch(CCritSec* lock, LONG& field, LONG value) {
  if (value != 0 && value != 1) return E_FAIL;
  CAutoLock hold(lock);
  field = value;
  return S_OK;
}

}  // namespace

CQmxDecoder::FrameSettings CQmxDecoder::Settings() const {
  return FrameSettings{m_standard, m_sizeIndex, m_outputWidth, m_outputHeight, m_stretch, m_bottomUp, m_forcedRate};
}

STDMETHODIMP CQmxDecoder::get_VideoSize(LONG* standard, LONG* sizeIndex) {
  return GetPair(m_delivery->Lock(), m_standard, m_sizeIndex, standard, sizeIndex);
}

STDMETHODIMP CQmxDecoder::put_VideoSize(LONG standard, LONG sizeIndex) {
  if (static_cast<ULONG>(standard) > 1 || static_cast<ULONG>(sizeIndex) > 3) return E_FAIL;
  CAutoLock hold(m_delivery->Lock());
  m_standard = standard;
  m_sizeIndex = sizeIndex;
  return S_OK;
}

STDMETHODIMP CQmxDecoder::get_OutputSize(LONG* width, LONG* height) {
  return GetPair(m_delivery->Lock(), m_outputWidth, m_outputHeight, width, height);
}

// The picture buffers are made anew for the size while no frame is decoded into them.
STDMETHODIMP CQmxDecoder::put_OutputSize(LONG width, LONG height) {
  if (width < 16 || width > 1280 || height < 16 || height > 960) return E_FAIL;
  CAutoLock hold(m_delivery->Lock());
  m_outputWidth = width;
  m_outputHeight = height;
  m_imageSize = static_cast<LONG>(DibStride(width, m_output24 ? 24 : 32) * static_cast<DWORD>(height));
  m_buffers.Allocate(QmxPictureBufferBytes(width, height));
  return S_OK;
}

STDMETHODIMP CQmxDecoder::get_Stretch(LONG* stretch) { return GetOne(m_delivery->Lock(), m_stretch, stretch); }

STDMETHODIMP CQmxDecoder::put_Stretch(LONG stretch) { return PutSwitch(m_delivery->Lock(), m_stretch, stretch); }

STDMETHODIMP CQmxDecoder::get_BottomUp(LONG* bottomUp) { return GetOne(m_delivery->Lock(), m_bottomUp, bottomUp); }

STDMETHODIMP CQmxDecoder::put_BottomUp(LONG bottomUp) { return PutSwitch(m_delivery->Lock(), m_bottomUp, bottomUp); }

STDMETHODIMP CQmxDecoder::put_FrameRate(ULONG rate) {
  if (rate > 300) return E_FAIL;
  CAutoLock hold(m_delivery->Lock());
  m_forcedRate = rate;
  return S_OK;
}

STDMETHODIMP CQmxDecoder::get_FrameRate(ULONG* rate) { return GetOne(m_delivery->Lock(), m_forcedRate, rate); }
