#include "devicesim/test_pictures.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace devicesim {

namespace {

// The code row: kIndexBits blocks across the top eighth of the picture, each block a square of
// side width / (kIndexBits + 4), starting one block in from the left.
struct CodeLayout {
  int side;
  int top;
  int left;
};

CodeLayout LayoutFor(int width, int height) {
  const int side = width / (kIndexBits + 4);
  return {side, height / 32, side};
}

bool InCodeBlock(const CodeLayout& layout, int x, int y, int* bit) {
  if (y < layout.top || y >= layout.top + layout.side) return false;
  if (x < layout.left) return false;
  const int index = (x - layout.left) / layout.side;
  if (index >= kIndexBits) return false;
  *bit = kIndexBits - 1 - index;
  return true;
}

void FillRow(uint8_t* row, int width, int y, uint32_t sequence, const CodeLayout& layout) {
  for (int x = 0; x < width; ++x) {
    int bit = 0;
    uint8_t* p = row + 3 * x;
    if (InCodeBlock(layout, x, y, &bit)) {
      const uint8_t v = ((sequence >> bit) & 1) ? 255 : 0;
      p[0] = p[1] = p[2] = v;
      continue;
    }
    p[0] = static_cast<uint8_t>((x + sequence * 4) & 0xFF);
    p[1] = static_cast<uint8_t>((y + sequence * 2) & 0xFF);
    p[2] = static_cast<uint8_t>(((x ^ y) + sequence) & 0xFF);
  }
}

}  // namespace

std::vector<uint8_t> EncodeTestJpeg(int width, int height, uint32_t sequence, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&cinfo, &out, &outSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  const CodeLayout layout = LayoutFor(width, height);
  while (cinfo.next_scanline < cinfo.image_height) {
    FillRow(row.data(), width, static_cast<int>(cinfo.next_scanline), sequence, layout);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> picture(out, out + outSize);
  std::free(out);
  return picture;
}

int ReadSequenceNumber(const uint8_t* pixels, int width, int height, int stride, int bytesPerPixel,
                       bool bottomUp) {
  if (pixels == nullptr || width < 64 || height < 64 || (bytesPerPixel != 3 && bytesPerPixel != 4)) return -1;
  const CodeLayout layout = LayoutFor(width, height);
  const int y = layout.top + layout.side / 2;
  const uint8_t* row = pixels + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride;
  int value = 0;
  for (int i = 0; i < kIndexBits; ++i) {
    const int x = layout.left + i * layout.side + layout.side / 2;
    const uint8_t* p = row + static_cast<ptrdiff_t>(x) * bytesPerPixel;
    const int level = (p[0] + p[1] + p[2]) / 3;
    if (level > 96 && level < 160) return -1;  // neither black nor white: not a code block
    value = (value << 1) | (level >= 160 ? 1 : 0);
  }
  return value;
}

}  // namespace devicesim
