#include "jpeg/codec/jpeg_file_reader.h"

#include <algorithm>
#include <cstring>

#include <wingdi.h>

#include "jpeg/decoder/jpeg_decoder_dib.h"

namespace {

// libjpeg's own working memory for one picture (a progressive picture keeps every
// coefficient); a picture that needs more fails with the library's out-of-memory error.
constexpr long kMaxLibraryMemory = 0x10000000;  // 256 MiB

constexpr int kRowsPerRead = 16;
// A component's rows in one iMCU row: up to 4 blocks down (the largest sampling factor) of up
// to 16 rows each (the largest scaled DCT size).
constexpr int kMaxRowsPerIMcu = 4 * 16;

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

// The calls below are written without C++ objects that have destructors: libjpeg's error exit
// leaves them by longjmp back to their own jump point.
BOOL CJpegFileReader::ReadHeader(const BYTE* data, DWORD length) {
  if (m_cinfo.mem == nullptr || m_headerRead) return FALSE;
  if (setjmp(m_error.jump) != 0) return FALSE;
  m_cinfo.mem->max_memory_to_use = kMaxLibraryMemory;
  JpegMemorySourceSetup(&m_cinfo, data, length);
  jpeg_read_header(&m_cinfo, TRUE);
  m_headerRead = TRUE;
  m_width = static_cast<LONG>(m_cinfo.image_width);
  m_height = static_cast<LONG>(m_cinfo.image_height);
  return TRUE;
}

BOOL CJpegFileReader::Start(const BYTE* data, DWORD length, BOOL bits24) {
  return ReadHeader(data, length) && StartRows(bits24);
}

LONG CJpegFileReader::ScaledWidth(int eighths) const {
  return static_cast<LONG>((static_cast<ULONGLONG>(m_cinfo.image_width) * eighths + 7) / 8);
}

LONG CJpegFileReader::ScaledHeight(int eighths) const {
  return static_cast<LONG>((static_cast<ULONGLONG>(m_cinfo.image_height) * eighths + 7) / 8);
}

int CJpegFileReader::ExactEighthsFor(SIZE target) const {
  for (int eighths : {1, 2, 4}) {
    if (ScaledWidth(eighths) == target.cx && ScaledHeight(eighths) == target.cy) return eighths;
  }
  return 0;
}

int CJpegFileReader::ScaleEighthsFor(SIZE target) const {
  for (int eighths : {1, 2, 4}) {
    if (ScaledWidth(eighths) * 3 >= target.cx * 4 && ScaledHeight(eighths) * 3 >= target.cy * 4) return eighths;
  }
  return 8;
}

void CJpegFileReader::SetScale(int eighths) {
  m_cinfo.scale_num = static_cast<unsigned int>(eighths);
  m_cinfo.scale_denom = 8;
}

BOOL CJpegFileReader::StartRows(BOOL bits24, int eighths) {
  if (!m_headerRead || m_started) return FALSE;
  if (setjmp(m_error.jump) != 0) return FALSE;
  m_cinfo.raw_data_out = FALSE;
  ChooseOutputSpace(&m_cinfo, bits24);
  SetScale(eighths);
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

// The planes as the library hands them out: per component, whole blocks of its scaled DCT size
// for every MCU of the picture. Greyscale is one plane; YCbCr three, whose chroma planes must
// share one subsampling of the Y plane that a planar DIB can name.
BOOL CJpegFileReader::PlaneLayout(JpegPlaneLayout* layout) const {
  const jpeg_decompress_struct& c = m_cinfo;
  const bool grey = c.jpeg_color_space == JCS_GRAYSCALE && c.num_components == 1;
  if (!grey && !(c.jpeg_color_space == JCS_YCbCr && c.num_components == 3)) return FALSE;
  const ULONGLONG columns = (c.image_width + c.max_h_samp_factor * DCTSIZE - 1) / (c.max_h_samp_factor * DCTSIZE);
  auto planeWidth = [&](int i) { return columns * c.comp_info[i].h_samp_factor * c.comp_info[i].DCT_scaled_size; };
  auto planeHeight = [&](int i) {
    return static_cast<ULONGLONG>(c.total_iMCU_rows) * c.comp_info[i].v_samp_factor * c.comp_info[i].DCT_scaled_size;
  };
  JpegPlaneLayout out;
  out.width = static_cast<LONG>(planeWidth(0));
  out.height = static_cast<LONG>(planeHeight(0));
  ULONGLONG bytes = static_cast<ULONGLONG>(out.width) * out.height;
  if (grey) {
    out.fourcc = BI_J400;
  } else {
    if (planeWidth(1) != planeWidth(2) || planeHeight(1) != planeHeight(2) || out.width % planeWidth(1) != 0 ||
        out.height % planeHeight(1) != 0) {
      return FALSE;
    }
    out.chromaX = static_cast<LONG>(out.width / planeWidth(1));
    out.chromaY = static_cast<LONG>(out.height / planeHeight(1));
    static constexpr struct {
      LONG x, y;
      DWORD fourcc;
    } kNames[] = {{2, 2, BI_J420}, {2, 1, BI_J422}, {1, 1, BI_J444}, {1, 2, BI_J440}, {4, 1, BI_J411}};
    for (const auto& name : kNames) {
      if (name.x == out.chromaX && name.y == out.chromaY) out.fourcc = name.fourcc;
    }
    if (out.fourcc == 0) return FALSE;
    bytes += 2 * planeWidth(1) * planeHeight(1);
  }
  if (bytes > kMaxDibImageBytes) return FALSE;
  out.bytes = static_cast<DWORD>(bytes);
  *layout = out;
  return TRUE;
}

BOOL CJpegFileReader::StartPlanes(int eighths, JpegPlaneLayout* layout) {
  if (!m_headerRead || m_started) return FALSE;
  if (setjmp(m_error.jump) != 0) return FALSE;
  m_cinfo.raw_data_out = TRUE;
  SetScale(eighths);
  jpeg_calc_output_dimensions(&m_cinfo);
  // A picture that ends in half a chroma sample is scaled with its chroma planes a fraction
  // of a sample out of step with the Y plane (libswscale rounds their size up): its rows
  // are decoded instead.
  if (!PlaneLayout(&m_planes) || m_cinfo.output_width % m_planes.chromaX != 0 ||
      m_cinfo.output_height % m_planes.chromaY != 0) {
    m_cinfo.raw_data_out = FALSE;
    return FALSE;
  }
  jpeg_start_decompress(&m_cinfo);
  m_width = static_cast<LONG>(m_cinfo.output_width);
  m_height = static_cast<LONG>(m_cinfo.output_height);
  m_started = TRUE;
  *layout = m_planes;
  return TRUE;
}

BOOL CJpegFileReader::ReadRows(BYTE* bits, DWORD stride, BOOL firstRowFirst) {
  if (!m_started || m_cinfo.raw_data_out) return FALSE;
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

// One iMCU row per call: each component's rows of it, straight into its plane.
BOOL CJpegFileReader::ReadPlanes(BYTE* planes) {
  if (!m_started || !m_cinfo.raw_data_out) return FALSE;
  m_started = FALSE;
  if (setjmp(m_error.jump) != 0) return FALSE;
  const int components = m_cinfo.num_components;
  BYTE* base[3] = {planes, nullptr, nullptr};
  size_t stride[3] = {static_cast<size_t>(m_planes.width), 0, 0};
  const size_t chromaPlane = static_cast<size_t>(m_planes.width / m_planes.chromaX) * (m_planes.height / m_planes.chromaY);
  for (int i = 1; i < components; ++i) {
    base[i] = planes + static_cast<size_t>(m_planes.width) * m_planes.height + (i - 1) * chromaPlane;
    stride[i] = static_cast<size_t>(m_planes.width / m_planes.chromaX);
  }
  JSAMPROW rows[3][kMaxRowsPerIMcu];
  JSAMPARRAY arrays[3] = {rows[0], rows[1], rows[2]};
  const JDIMENSION lines = static_cast<JDIMENSION>(m_cinfo.max_v_samp_factor * m_cinfo.min_DCT_scaled_size);
  for (JDIMENSION row = 0; row < m_cinfo.total_iMCU_rows; ++row) {
    for (int i = 0; i < components; ++i) {
      const int count = m_cinfo.comp_info[i].v_samp_factor * m_cinfo.comp_info[i].DCT_scaled_size;
      for (int r = 0; r < count; ++r) rows[i][r] = base[i] + (static_cast<size_t>(row) * count + r) * stride[i];
    }
    if (jpeg_read_raw_data(&m_cinfo, arrays, lines) == 0) break;  // a suspending source: not ours
  }
  jpeg_finish_decompress(&m_cinfo);
  return TRUE;
}
