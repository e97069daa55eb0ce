#include "jpeg/codec/jpeg_file_reader.h"

#include <algorithm>
#include <cstring>

#include "jpeg/decoder/jpeg_decoder_dib.h"

namespace {

// libjpeg's own working memory for one picture (a progressive picture keeps every
// coefficient); a picture that needs more fails with the library's out-of-memory error.
constexpr long kMaxLibraryMemory = 0x10000000;  // 256 MiB

constexpr int kRowsPerRead = 16;

// Whether libjpeg converts the picture to blue-green-red itself.
bool LibraryConvertsToBgr(j_decompress_ptr cinfo) {
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      return true;
    default:
      return false;
  }
}

void ChooseOutputSpace(j_decompress_ptr cinfo, BOOL bits24) {
  if (LibraryConvertsToBgr(cinfo)) {
    cinfo->out_color_space = bits24 ? JCS_EXT_BGR : JCS_EXT_BGRX;
  } else if (cinfo->jpeg_color_space == JCS_YCCK) {
    cinfo->out_color_space = JCS_CMYK;  // the library's own YCCK to CMYK step
  }
}

void ChooseExactShrink(j_decompress_ptr cinfo, SIZE shrinkTo) {
  if (shrinkTo.cx <= 0 || shrinkTo.cy <= 0) return;
  for (unsigned int denominator : {2u, 4u, 8u}) {
    if (cinfo->image_width == static_cast<JDIMENSION>(shrinkTo.cx) * denominator &&
        cinfo->image_height == static_cast<JDIMENSION>(shrinkTo.cy) * denominator) {
      cinfo->scale_num = 1;
      cinfo->scale_denom = denominator;
      return;
    }
  }
}

BYTE* StoredRow(BYTE* bits, DWORD stride, JDIMENSION row, JDIMENSION height, BOOL firstRowFirst) {
  const JDIMENSION stored = firstRowFirst ? row : height - 1 - row;
  return bits + static_cast<size_t>(stride) * stored;
}

// libjpeg-turbo fills the fourth byte of BGRX with 0xFF; the bitmap keeps it 0, and keeps the
// row's padding 0 whatever the memory held before.
void FinishRow(BYTE* row, JDIMENSION width, DWORD stride, BOOL bits24) {
  const DWORD step = bits24 ? 3 : 4;
  if (!bits24) {
    for (JDIMENSION x = 0; x < width; ++x) row[4 * x + 3] = 0;
  }
  std::memset(row + step * width, 0, stride - step * width);
}

// Inverted CMYK, as Adobe writes it and libjpeg returns it: red = C x K / 255, and so on.
BYTE FromInvertedCmyk(BYTE ink, BYTE black) { return static_cast<BYTE>((ink * black + 127) / 255); }

// One scan line of `components` samples per pixel into blue-green-red(-0) pixels.
void ConvertScanLine(const JSAMPLE* in, int components, JDIMENSION width, BYTE* out, int step) {
  for (JDIMENSION x = 0; x < width; ++x, in += components, out += step) {
    if (components >= 4) {
      out[0] = FromInvertedCmyk(in[2], in[3]);
      out[1] = FromInvertedCmyk(in[1], in[3]);
      out[2] = FromInvertedCmyk(in[0], in[3]);
    } else if (components == 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    } else {  // grey, or the first component of a picture the library cannot name
      out[0] = out[1] = out[2] = in[0];
    }
    if (step == 4) out[3] = 0;
  }
}

void ReadRowsDirect(j_decompress_ptr cinfo, BYTE* bits, DWORD stride, BOOL firstRowFirst, BOOL bits24) {
  JSAMPROW rows[kRowsPerRead];
  while (cinfo->output_scanline < cinfo->output_height) {
    const JDIMENSION first = cinfo->output_scanline;
    const JDIMENSION count = std::min<JDIMENSION>(kRowsPerRead, cinfo->output_height - first);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = StoredRow(bits, stride, first + i, cinfo->output_height, firstRowFirst);
    const JDIMENSION read = jpeg_read_scanlines(cinfo, rows, count);
    for (JDIMENSION i = 0; i < read; ++i) FinishRow(rows[i], cinfo->output_width, stride, bits24);
  }
}

void ReadRowsConverted(j_decompress_ptr cinfo, BYTE* bits, DWORD stride, BOOL firstRowFirst, BOOL bits24) {
  const JDIMENSION rowBytes = cinfo->output_width * static_cast<JDIMENSION>(cinfo->output_components);
  JSAMPARRAY buffer = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, rowBytes, 1);
  while (cinfo->output_scanline < cinfo->output_height) {
    BYTE* row = StoredRow(bits, stride, cinfo->output_scanline, cinfo->output_height, firstRowFirst);
    jpeg_read_scanlines(cinfo, buffer, 1);
    ConvertScanLine(buffer[0], cinfo->output_components, cinfo->output_width, row, bits24 ? 3 : 4);
    FinishRow(row, cinfo->output_width, stride, TRUE);  // the fourth bytes are set already
  }
}

}  // namespace

CJpegFileReader::CJpegFileReader() {
  m_cinfo.err = JpegErrorManagerInit(&m_error);
  // The library checks its version and the object's size here; its error exit would have
  // nowhere to go yet, so the object is made without a jump point.
  if (setjmp(m_error.jump) == 0) jpeg_create_decompress(&m_cinfo);
}

CJpegFileReader::~CJpegFileReader() { jpeg_destroy_decompress(&m_cinfo); }

// The two calls below are written without C++ objects that have destructors: libjpeg's error
// exit leaves them by longjmp back to their own jump point.
BOOL CJpegFileReader::Start(const BYTE* data, DWORD length, BOOL bits24, SIZE shrinkTo) {
  if (m_cinfo.mem == nullptr || m_started) return FALSE;
  if (setjmp(m_error.jump) != 0) return FALSE;
  m_cinfo.mem->max_memory_to_use = kMaxLibraryMemory;
  JpegMemorySourceSetup(&m_cinfo, data, length);
  jpeg_read_header(&m_cinfo, TRUE);
  ChooseOutputSpace(&m_cinfo, bits24);
  ChooseExactShrink(&m_cinfo, shrinkTo);
  jpeg_calc_output_dimensions(&m_cinfo);
  const ULONGLONG image = static_cast<ULONGLONG>(DibStride(static_cast<LONG>(m_cinfo.output_width), bits24 ? 24 : 32)) *
                          m_cinfo.output_height;
  if (image > kMaxDibImageBytes) {
    OutputDebugStringA("#1296 NULL_POINT_WRITER_CATTCH_2");
    return FALSE;
  }
  jpeg_start_decompress(&m_cinfo);
  m_bits24 = bits24;
  m_width = static_cast<LONG>(m_cinfo.output_width);
  m_height = static_cast<LONG>(m_cinfo.output_height);
  m_started = TRUE;
  return TRUE;
}

BOOL CJpegFileReader::ReadRows(BYTE* bits, DWORD stride, BOOL firstRowFirst) {
  if (!m_started) return FALSE;
  m_started = FALSE;  // one pass per picture
  if (setjmp(m_error.jump) != 0) return FALSE;
  if (LibraryConvertsToBgr(&m_cinfo)) {
    ReadRowsDirect(&m_cinfo, bits, stride, firstRowFirst, m_bits24);
  } else {
    ReadRowsConverted(&m_cinfo, bits, stride, firstRowFirst, m_bits24);
  }
  jpeg_finish_decompress(&m_cinfo);
  return TRUE;
}
