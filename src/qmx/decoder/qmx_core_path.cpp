// The core picture path: a coded picture group through the decoder core into the picture
// buffers, each picture then turned to the filter's row order and, when stretching is on,
// scaled to the output size. Every size comes from the picture's own header.
#include "qmx/decoder/qmx_decoder.h"

#include <algorithm>
#include <cstring>

#include "common/byte_order.h"
#include "jpeg/decoder/jpeg_decoder_dib.h"

namespace {

constexpr DWORD kFileHeaderBytes = 14;
constexpr DWORD kBitmapHeaderBytes = 54;

// The core numbers its sizes 720, 360, 180, 240 wide; the filter's size index 720, 360, 240,
// 180. By standard x 4 + size index.
constexpr int kCoreSizeIndex[8] = {0, 1, 3, 2, 4, 5, 7, 6};

void ReverseRows(BYTE* rows, DWORD rowBytes, int height) {
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    BYTE* a = rows + static_cast<size_t>(top) * rowBytes;
    std::swap_ranges(a, a + rowBytes, rows + static_cast<size_t>(bottom) * rowBytes);
  }
}

}  // namespace

int CQmxDecoder::DecodeCorePictures(const FrameSettings& settings, const BYTE* group, DWORD length) {
  const int table = static_cast<int>(settings.standard * 4 + settings.sizeIndex);
  int count = 0;
  try {
    count = DecoderCoreDecode(0, group, length, m_buffers.Pointers(), 0, 0, kCoreSizeIndex[table], m_corePictures,
                              settings.sizeIndex == 0 ? 1 : 0);
  } catch (...) {
    count = 0;
  }
  if (count < 1 || count > CQmxPictureBuffers::kCount) return 0;
  for (int i = 0; i < count; ++i) {
    DecoderCoreBitmapInfo info{};
    if (!DecoderCoreReadBitmapInfo(m_buffers.Buffer(i), m_buffers.Capacity(), &info)) return i;
    FitCorePicture(settings, m_buffers.Buffer(i), info);
  }
  return count;
}

// Bottom-up rows stay as the core wrote them; top-down ones are reversed. A picture of another
// size than the output is scaled (HALFTONE) when stretching is on: header and rows of the
// output size then replace the core's, and the BMP size follows. One that cannot be scaled
// stays at its own size.
void CQmxDecoder::FitCorePicture(const FrameSettings& settings, BYTE* bitmap, const DecoderCoreBitmapInfo& info) {
  BYTE* rows = bitmap + kBitmapHeaderBytes;
  const bool scale = settings.stretch != 0 && (info.width != settings.width || info.height != settings.height);
  const DWORD scaledImage = DibStride(settings.width, 24) * static_cast<DWORD>(settings.height);
  BYTE* section = nullptr;
  if (scale && kBitmapHeaderBytes + scaledImage <= m_buffers.Capacity()) {
    section = m_stretcher.Prepare(info.width, info.height, StretchTarget{settings.width, settings.height, TRUE}, 24);
  }
  if (section == nullptr) {
    if (settings.bottomUp == 0) ReverseRows(rows, info.rowBytes, info.height);
    return;
  }
  const DWORD stride = DibStride(info.width, 24);
  for (int r = 0; r < info.height; ++r) {
    const int from = settings.bottomUp == 0 ? info.height - 1 - r : r;
    std::memcpy(section + static_cast<size_t>(r) * stride, rows + static_cast<size_t>(from) * info.rowBytes,
                info.rowBytes);
  }
  std::memcpy(rows, m_stretcher.Fit(), scaledImage);
  BITMAPINFOHEADER header;  // at offset 14 of the BMP image, so not aligned for a direct store
  FillDibHeader(&header, settings.width, settings.height, 24);
  std::memcpy(bitmap + kFileHeaderBytes, &header, sizeof header);
  WriteLittleEndian32(bitmap + 2, kBitmapHeaderBytes + scaledImage);
}
