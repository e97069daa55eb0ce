// Receiving one JPEG picture and delivering its frame. Every picture that passes the start
// check yields exactly one output sample carrying the input's times: the frame, or an empty
// sample when decoding, scaling or fitting failed, so that downstream keeps its timing.
#include "jpeg/decoder/jpeg_decoder.h"

#include <cstdio>
#include <cstring>

#include "jpeg/decoder/jpeg_decoder_dib.h"
#include "jpeg/codec/jpeg_file_reader.h"

namespace {

// A JPEG picture starts with SOI and then another marker; pictures from some devices start
// with APPn, COM or a bare EOI after the first 0xFF, which the decoder is left to judge.
bool LooksLikeJpegStart(const BYTE* data, LONG length) {
  if (data == nullptr || length < 2 || data[0] != 0xFF) return false;
  const BYTE second = data[1];
  return second == 0xD8 || second == 0xD9 || (second >= 0xE0 && second <= 0xED);
}

}  // namespace

CJpegDecoder::FrameSettings CJpegDecoder::ReadFrameSettings() {
  CAutoLock lock(&m_csSettings);
  return FrameSettings{m_outputWidth, m_outputHeight, m_stretch, m_flipVertical, m_autoResize, m_outputImageSize};
}

HRESULT CJpegDecoder::Receive(IMediaSample* sample) {
  if (IsStopped()) return S_OK;
  if (sample == nullptr) return E_FAIL;
  const LONG length = sample->GetActualDataLength();
  if (length == 0) return DeliverEmptySample();
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  if (!LooksLikeJpegStart(data, length)) {
    m_pictureLength = 0;
    return S_OK;
  }
  if (length > kPictureBufferBytes) {
    m_pictureLength = 0;
    return E_FAIL;
  }
  std::memcpy(m_pictureBuffer, data, static_cast<size_t>(length));
  m_pictureLength = length;
  if (FAILED(sample->GetTime(&m_rtStart, &m_rtStop))) m_rtStart = m_rtStop = 0;
  return DecodeFrame();
}

// Empty input gives an empty output sample, so that a source's "no picture" reaches the
// renderer; without a buffer to send it in, it is dropped.
HRESULT CJpegDecoder::DeliverEmptySample() {
  IMediaSample* output = nullptr;
  if (FAILED(m_pOutput->GetDeliveryBuffer(&output, nullptr, nullptr, 0))) return S_OK;
  output->SetActualDataLength(0);
  m_pOutput->Deliver(output);
  output->Release();
  return S_OK;
}

HRESULT CJpegDecoder::DecodeFrame() {
  const FrameSettings settings = ReadFrameSettings();
  IMediaSample* output = nullptr;
  HRESULT hr = m_pOutput->GetDeliveryBuffer(&output, nullptr, nullptr, 0);
  if (FAILED(hr)) {
    m_pictureLength = 0;
    return hr;
  }
  BOOL bits24 = TRUE;
  hr = TakeDownstreamFormatChange(output);
  if (SUCCEEDED(hr)) {
    output->SetTime(nullptr, nullptr);
    hr = ChoosePixelSize(output->GetSize(), settings, &bits24);
  }
  if (SUCCEEDED(hr)) hr = DecodeIntoSample(output, settings, bits24);
  if (FAILED(hr)) {
    output->Release();
    m_pictureLength = 0;
    return hr;
  }
  output->SetTime(&m_rtStart, &m_rtStop);
  m_pOutput->Deliver(output);
  output->Release();
  return S_OK;
}

// A media type attached by downstream asks for a new format; the output pin checks it as it
// would at connection time.
HRESULT CJpegDecoder::TakeDownstreamFormatChange(IMediaSample* output) {
  AM_MEDIA_TYPE* attached = nullptr;
  if (output->GetMediaType(&attached) != S_OK || attached == nullptr) return S_OK;
  CMediaType type(*attached);
  DeleteMediaType(attached);
  if (m_pOutput->CheckMediaType(&type) != S_OK) return E_FAIL;
  m_pOutput->SetMediaType(&type);
  return S_OK;
}

// The buffer size tells the pixel size downstream settled on: 3 or 4 bytes per pixel of the
// output size. Any other buffer must at least hold the output image, and keeps the pixel size
// of the last media type asked for.
HRESULT CJpegDecoder::ChoosePixelSize(LONG bufferSize, const FrameSettings& settings, BOOL* bits24) {
  const LONGLONG pixels = static_cast<LONGLONG>(settings.width) * settings.height;
  CAutoLock lock(&m_csSettings);
  if (bufferSize == pixels * 3) {
    m_output24 = TRUE;
  } else if (bufferSize == pixels * 4) {
    m_output24 = FALSE;
  } else if (bufferSize < settings.outputImageSize) {
    return E_OUTOFMEMORY;
  }
  *bits24 = m_output24;
  return S_OK;
}

// Only an exception escaping the decoding loses the frame; a picture libjpeg refuses, or one
// that cannot be fitted, still goes out, empty.
HRESULT CJpegDecoder::DecodeIntoSample(IMediaSample* output, const FrameSettings& settings, BOOL bits24) {
  try {
    FinishSample(output, DecodePicture(output, settings, bits24));
    return S_OK;
  } catch (...) {
    OutputDebugStringA("Exception in CJpegFile::JpegStreamToRGB(...) \n");
    return E_FAIL;
  }
}

// The frame's bytes now in the output sample, or 0 when there is none. A picture of the
// output size, or any picture with the automatic size on, is decoded straight into the sample,
// and so is a stretched picture that the decoder's own shrink by 2, 4 or 8 brings exactly to
// the output size. Any other stretched picture is decoded at the strongest of those shrinks
// that still leaves a shrink by 3/4 to the output size (or at full size) and scaled the rest of
// the way; a placed one is decoded into the stretcher's picture section and placed.
LONG CJpegDecoder::DecodePicture(IMediaSample* output, const FrameSettings& settings, BOOL bits24) {
  CJpegFileReader reader;
  if (!reader.ReadHeader(m_pictureBuffer, static_cast<DWORD>(m_pictureLength))) return 0;
  const WORD bitCount = bits24 ? 24 : 32;
  const bool outputSize = reader.Width() == settings.width && reader.Height() == settings.height;
  if (outputSize || settings.autoResize) {
    return reader.StartRows(bits24) ? DecodeAtPictureSize(reader, output, settings, bitCount) : 0;
  }
  if (settings.stretch == 0) return reader.StartRows(bits24) ? DecodePlaced(reader, output, settings, bitCount) : 0;
  const SIZE target{settings.width, settings.height};
  const int exact = reader.ExactEighthsFor(target);
  if (exact != 0) return reader.StartRows(bits24, exact) ? DecodeAtPictureSize(reader, output, settings, bitCount) : 0;
  return DecodeStretched(reader, reader.ScaleEighthsFor(target), output, settings, bitCount);
}

namespace {

// A frame that does not fit the sample (a picture larger than the output size at automatic
// size, or a buffer sized for neither pixel size) goes out empty rather than overrun it.
BYTE* SampleSpace(IMediaSample* output, DWORD imageSize) {
  BYTE* buffer = nullptr;
  if (imageSize <= static_cast<DWORD>(output->GetSize()) && SUCCEEDED(output->GetPointer(&buffer))) return buffer;
  char text[128];
  std::snprintf(text, sizeof(text), "JPEG Decoder: a frame of %lu bytes does not fit the output sample of %ld bytes\n",
                static_cast<unsigned long>(imageSize), static_cast<long>(output->GetSize()));
  OutputDebugStringA(text);
  return nullptr;
}

}  // namespace

LONG CJpegDecoder::DecodeAtPictureSize(CJpegFileReader& reader, IMediaSample* output, const FrameSettings& settings,
                                       WORD bitCount) {
  const DWORD stride = DibStride(reader.Width(), bitCount);
  const DWORD imageSize = stride * static_cast<DWORD>(reader.Height());
  BYTE* buffer = SampleSpace(output, imageSize);
  if (buffer == nullptr || !reader.ReadRows(buffer, stride, settings.flipVertical == 0)) return 0;
  if (reader.Width() != settings.width || reader.Height() != settings.height) {
    OfferPictureSize(output, reader.Width(), reader.Height());
  }
  return static_cast<LONG>(imageSize);
}

// The rows decoded into the stretcher's picture section (at the reader's scale), then
// stretched or placed onto its output-size section and copied into the sample.
LONG CJpegDecoder::DecodePlaced(CJpegFileReader& reader, IMediaSample* output, const FrameSettings& settings,
                                WORD bitCount) {
  const StretchTarget target{settings.width, settings.height, settings.stretch != 0};
  const DWORD imageSize = DibStride(settings.width, bitCount) * static_cast<DWORD>(settings.height);
  BYTE* buffer = SampleSpace(output, imageSize);
  BYTE* picture = buffer != nullptr ? m_stretcher.Prepare(reader.Width(), reader.Height(), target, bitCount) : nullptr;
  if (picture == nullptr || !reader.ReadRows(picture, DibStride(reader.Width(), bitCount), settings.flipVertical == 0)) {
    return 0;
  }
  std::memcpy(buffer, m_stretcher.Fit(), imageSize);
  return static_cast<LONG>(imageSize);
}

// The picture's planes, decoded at the chosen scale without upsampling or colour conversion,
// go to GDI as a planar YCbCr DIB: one HALFTONE StretchDIBits scales them and converts them to
// the output's pixels. Pictures whose planes make no such DIB, or a GDI that refuses it, take
// the rows at the same scale and StretchBlt instead.
LONG CJpegDecoder::DecodeStretched(CJpegFileReader& reader, int eighths, IMediaSample* output,
                                   const FrameSettings& settings, WORD bitCount) {
  const StretchTarget target{settings.width, settings.height, TRUE};
  const DWORD imageSize = DibStride(settings.width, bitCount) * static_cast<DWORD>(settings.height);
  BYTE* buffer = SampleSpace(output, imageSize);
  if (buffer == nullptr) return 0;
  JpegPlaneLayout layout;
  if (reader.StartPlanes(eighths, &layout)) {
    BYTE* planes = m_stretcher.PreparePlanes(layout, target, bitCount, settings.flipVertical == 0);
    if (planes == nullptr || !reader.ReadPlanes(planes)) return 0;
    const BYTE* frame = m_stretcher.FitPlanes(reader.Width(), reader.Height());
    if (frame != nullptr) {
      std::memcpy(buffer, frame, imageSize);
      return static_cast<LONG>(imageSize);
    }
    CJpegFileReader again;  // the planes were refused: the rows, decoded anew
    return again.ReadHeader(m_pictureBuffer, static_cast<DWORD>(m_pictureLength)) && again.StartRows(bitCount == 24, eighths)
               ? DecodePlaced(again, output, settings, bitCount)
               : 0;
  }
  return reader.StartRows(bitCount == 24, eighths) ? DecodePlaced(reader, output, settings, bitCount) : 0;
}

// The connection's type at the picture's size goes with the sample when downstream accepts
// it; the configured output size stays as it is.
void CJpegDecoder::OfferPictureSize(IMediaSample* output, LONG width, LONG height) {
  IPin* connected = m_pOutput->GetConnected();
  AM_MEDIA_TYPE type{};
  if (connected == nullptr || FAILED(connected->ConnectionMediaType(&type))) return;
  if (type.formattype == FORMAT_VideoInfo && type.pbFormat != nullptr && type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biSizeImage = GetBitmapSize(&info->bmiHeader);
    info->rcSource.right = info->rcTarget.right = width;
    info->rcSource.bottom = info->rcTarget.bottom = height;
    if (connected->QueryAccept(&type) == S_OK) output->SetMediaType(&type);
  }
  FreeMediaType(type);
}

// A frame in hand makes a sync point; without one the sample goes out empty. The picture
// buffer is not cleared: the next picture overwrites what it reads of it.
void CJpegDecoder::FinishSample(IMediaSample* output, LONG length) {
  if (length > 0) {
    output->SetSyncPoint(TRUE);
    output->SetActualDataLength(length);
  } else {
    output->SetActualDataLength(0);
    m_pictureLength = 0;
  }
}
