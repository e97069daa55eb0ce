// The JPEG picture path: the JPEG family's decoding from memory and its stretcher, with two
// differences of this filter. The pixel size follows a probe of the output sample's size
// before each picture, and a picture libjpeg cannot decode writes "JPEG Fatal Error(%s)\n" with
// the library's message to standard output.
#include "qmx/decoder/qmx_decoder.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "jpeg/codec/jpeg_file_reader.h"
#include "jpeg/decoder/jpeg_decoder_dib.h"

namespace {

void PrintJpegFatalError(const char* message) {
  std::printf("JPEG Fatal Error(%s)\n", message);
  std::fflush(stdout);
}

}  // namespace

// A sample of exactly 3 or 4 bytes per output pixel (rows padded to 4 bytes) sets the pixel
// size; any other sample must at least hold the output image and keeps the pixel size.
bool CQmxDecoder::ProbeOutputPixels(const FrameSettings& settings, BOOL* bits24) {
  IMediaSample* sample = nullptr;
  if (FAILED(m_pOutput->GetDeliveryBuffer(&sample, nullptr, nullptr, 0)) || sample == nullptr) return false;
  const LONG size = sample->GetSize();
  sample->Release();
  const DWORD rows24 = DibStride(settings.width, 24) * static_cast<DWORD>(settings.height);
  const DWORD rows32 = DibStride(settings.width, 32) * static_cast<DWORD>(settings.height);
  if (size > 0 && static_cast<DWORD>(size) == rows24) {
    m_output24 = TRUE;
  } else if (size > 0 && static_cast<DWORD>(size) == rows32) {
    m_output24 = FALSE;
  } else if (size < m_imageSize) {
    return false;
  }
  *bits24 = m_output24;
  return true;
}

// The picture's rows in a new block, at the output size when stretching is on (through the
// stretcher's sections, kept between frames), else at its own size when that fits a picture
// buffer (the bound of what one queued picture may hold). The block goes to the queue as it is.
BYTE* CQmxDecoder::DecodeJpegRows(const FrameSettings& settings, const BYTE* data, DWORD length, DWORD* bytes) {
  try {
    BOOL bits24 = TRUE;
    if (!ProbeOutputPixels(settings, &bits24)) return nullptr;
    CJpegFileReader reader;
    reader.ReportFatalErrors(PrintJpegFatalError);
    if (!reader.Start(data, length, bits24)) return nullptr;
    const WORD bitCount = bits24 ? 24 : 32;
    const BOOL firstRowFirst = settings.bottomUp == 0;
    if (settings.stretch != 0 && (reader.Width() != settings.width || reader.Height() != settings.height)) {
      const DWORD image = DibStride(settings.width, bitCount) * static_cast<DWORD>(settings.height);
      BYTE* section =
          m_stretcher.Prepare(reader.Width(), reader.Height(), StretchTarget{settings.width, settings.height, TRUE}, bitCount);
      if (section == nullptr || !reader.ReadRows(section, DibStride(reader.Width(), bitCount), firstRowFirst)) {
        return nullptr;
      }
      BYTE* rows = new (std::nothrow) BYTE[image];
      if (rows != nullptr) std::memcpy(rows, m_stretcher.Fit(), image);
      *bytes = image;
      return rows;
    }
    const ULONGLONG image = static_cast<ULONGLONG>(DibStride(reader.Width(), bitCount)) * reader.Height();
    if (image > m_buffers.Capacity()) {
      char text[160];
      std::snprintf(text, sizeof text, "QMX Decoder: a JPEG picture of %ld x %ld does not fit the picture buffer\n",
                    static_cast<long>(reader.Width()), static_cast<long>(reader.Height()));
      OutputDebugStringA(text);
      return nullptr;
    }
    std::unique_ptr<BYTE[]> rows(new (std::nothrow) BYTE[image]);
    if (rows == nullptr || !reader.ReadRows(rows.get(), DibStride(reader.Width(), bitCount), firstRowFirst)) {
      return nullptr;
    }
    *bytes = static_cast<DWORD>(image);
    return rows.release();
  } catch (...) {
    return nullptr;
  }
}
