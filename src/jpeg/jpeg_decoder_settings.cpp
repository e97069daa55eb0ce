// IJPEGDecoder and IJPEGDecoderLog: the decoder's settings, each read and written under the
// settings lock. Every refusal is E_FAIL, also for a missing out-argument, as hosts expect.
#include "jpeg/jpeg_decoder.h"

#include <cstring>

namespace {

bool IsSwitch(LONG value) { return value == 0 || value == 1; }

// Output sizes are whole macroblocks, up to what the device pictures reach.
bool IsOutputDimension(LONG value) { return value >= 16 && value <= 4032 && value % 16 == 0; }

}  // namespace

STDMETHODIMP CJpegDecoder::get_OutputSize(LONG* width, LONG* height) {
  if (width == nullptr || height == nullptr) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  *width = m_outputWidth;
  *height = m_outputHeight;
  return S_OK;
}

STDMETHODIMP CJpegDecoder::put_OutputSize(LONG width, LONG height) {
  if (!IsOutputDimension(width) || !IsOutputDimension(height)) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  m_outputWidth = width;
  m_outputHeight = height;
  m_outputImageSize = width * height * 3;
  return S_OK;
}

STDMETHODIMP CJpegDecoder::get_Stretch(LONG* stretch) {
  if (stretch == nullptr) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  *stretch = m_stretch;
  return S_OK;
}

STDMETHODIMP CJpegDecoder::put_Stretch(LONG stretch) {
  if (!IsSwitch(stretch)) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  m_stretch = stretch;
  return S_OK;
}

STDMETHODIMP CJpegDecoder::get_FlipVertical(LONG* flip) {
  if (flip == nullptr) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  *flip = m_flipVertical;
  return S_OK;
}

STDMETHODIMP CJpegDecoder::put_FlipVertical(LONG flip) {
  if (!IsSwitch(flip)) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  m_flipVertical = flip;
  return S_OK;
}

STDMETHODIMP CJpegDecoder::get_IncrementalInput(LONG* incremental) {
  if (incremental == nullptr) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  *incremental = m_incrementalInput;
  return S_OK;
}

// Pictures always arrive whole; asking for incremental input is answered "not done".
STDMETHODIMP CJpegDecoder::put_IncrementalInput(LONG incremental) {
  if (incremental == 0) return S_OK;
  return incremental == 1 ? S_FALSE : E_FAIL;
}

STDMETHODIMP CJpegDecoder::get_AutoResize(LONG* autoResize) {
  if (autoResize == nullptr) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  *autoResize = m_autoResize;
  return S_OK;
}

STDMETHODIMP CJpegDecoder::put_AutoResize(LONG autoResize) {
  if (!IsSwitch(autoResize)) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  m_autoResize = autoResize;
  return S_OK;
}

STDMETHODIMP CJpegDecoder::get_OutputBuffers(LONG* buffers) {
  if (buffers == nullptr) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  *buffers = m_outputBuffers;
  return S_OK;
}

STDMETHODIMP CJpegDecoder::put_OutputBuffers(LONG buffers) {
  if (buffers < 1 || buffers > 20) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  m_outputBuffers = buffers;
  return S_OK;
}

STDMETHODIMP CJpegDecoder::get_LogMode(LONG* mode) {
  if (mode == nullptr) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  *mode = m_logMode;
  return S_OK;
}

STDMETHODIMP CJpegDecoder::put_LogMode(LONG mode) {
  if (mode < 0 || mode > 2) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  m_logMode = mode;
  return S_OK;
}

// The caller's buffer holds 260 bytes; the stored path and its terminator never exceed that.
STDMETHODIMP CJpegDecoder::get_LogFile(char* path) {
  if (path == nullptr) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  std::memcpy(path, m_logFile, std::strlen(m_logFile) + 1);
  return S_OK;
}

STDMETHODIMP CJpegDecoder::put_LogFile(const char* path) {
  if (path == nullptr) return E_FAIL;
  const size_t length = strnlen(path, kLogFileBytes);
  if (length >= kLogFileBytes) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  std::memcpy(m_logFile, path, length + 1);
  return S_OK;
}
