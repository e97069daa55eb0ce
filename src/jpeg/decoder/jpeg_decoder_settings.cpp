// IJPEGDecoder and IJPEGDecoderLog: the decoder's settings, each read and written under the
// settings lock. Every refusal is E_FAIL, also for a missing out-argument, as hosts expect.
#include "jpeg/decoder/jpeg_decoder.h"

#include "common/locked_settings.h"

#include <cstring>

namespace {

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

STDMETHODIMP CJpegDecoder::get_Stretch(LONG* stretch) { return GetLockedNumber(m_csSettings, m_stretch, stretch, E_FAIL); }

STDMETHODIMP CJpegDecoder::put_Stretch(LONG stretch) { return PutLockedInRange(m_csSettings, m_stretch, stretch, 0, 1); }

STDMETHODIMP CJpegDecoder::get_FlipVertical(LONG* flip) { return GetLockedNumber(m_csSettings, m_flipVertical, flip, E_FAIL); }

STDMETHODIMP CJpegDecoder::put_FlipVertical(LONG flip) { return PutLockedInRange(m_csSettings, m_flipVertical, flip, 0, 1); }

STDMETHODIMP CJpegDecoder::get_IncrementalInput(LONG* incremental) { return GetLockedNumber(m_csSettings, m_incrementalInput, incremental, E_FAIL); }

// Pictures always arrive whole; asking for incremental input is answered "not done".
STDMETHODIMP CJpegDecoder::put_IncrementalInput(LONG incremental) {
  if (incremental == 0) return S_OK;
  return incremental == 1 ? S_FALSE : E_FAIL;
}

STDMETHODIMP CJpegDecoder::get_AutoResize(LONG* autoResize) { return GetLockedNumber(m_csSettings, m_autoResize, autoResize, E_FAIL); }

STDMETHODIMP CJpegDecoder::put_AutoResize(LONG autoResize) { return PutLockedInRange(m_csSettings, m_autoResize, autoResize, 0, 1); }

STDMETHODIMP CJpegDecoder::get_OutputBuffers(LONG* buffers) { return GetLockedNumber(m_csSettings, m_outputBuffers, buffers, E_FAIL); }

STDMETHODIMP CJpegDecoder::put_OutputBuffers(LONG buffers) { return PutLockedInRange(m_csSettings, m_outputBuffers, buffers, 1, 20); }

STDMETHODIMP CJpegDecoder::get_LogMode(LONG* mode) { return GetLockedNumber(m_csSettings, m_logMode, mode, E_FAIL); }

STDMETHODIMP CJpegDecoder::put_LogMode(LONG mode) { return PutLockedInRange(m_csSettings, m_logMode, mode, 0, 2); }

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
