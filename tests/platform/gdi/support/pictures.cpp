/*
 * Generates a synthetic picture, rescales pictures by running the ffmpeg command, and measures how
 * far pixel values differ. A Picture keeps packed top-down rows, while DibCanvas wraps a DIB
 * section whose rows may be padded and stored bottom-up; Load and Read copy between the two
 * through Pixel, which hides that difference. The canvas constructor reports failure through ok()
 * alone, so callers check it before touching pixels.
 */
#include "pictures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace gdi_test {
namespace {

constexpr uint8_t kBars[8][3] = {  // B, G, R
    {255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
    {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0},
};

bool WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty vector, which the size check in ScaleWithFfmpeg
// turns into an error.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

Picture MakeTestPicture() {
  Picture p;
  p.width = 320;
  p.height = 240;
  p.bgr.resize(320 * 240 * 3);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      uint8_t* px = p.At(x, y);
      if (y < 120) {
        // The width of 320 keeps the index inside the table: x = 319 gives 7.
        const uint8_t* bar = kBars[x / 40];
        px[0] = bar[0], px[1] = bar[1], px[2] = bar[2];
      } else {
        // Odd columns below x = 80 are white and even ones black, so (3, 200) gives 255 and (4,
        // 200) gives 0. At x = 200 the value is 255 in row 179 and 128 from row 180.
        uint8_t v = x < 80 ? ((x & 1) ? 255 : 0) : x < 160 ? 0 : (y < 180 ? 255 : 128);
        px[0] = px[1] = px[2] = v;
      }
    }
  }
  return p;
}

bool ScaleWithFfmpeg(const Picture& in, int width, int height, const std::string& flags, Picture& out,
                     std::string& error) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/gdi_ffmpeg_XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    error = "cannot make a temporary folder";
    return false;
  }
  const fs::path dir(pattern);
  const std::string input = (dir / "in.raw").string();
  const std::string output = (dir / "out.raw").string();
  bool ok = WriteFile(input, in.bgr);
  std::string command = "ffmpeg -nostdin -v error -f rawvideo -pix_fmt bgr24 -s " + std::to_string(in.width) + "x" +
                        std::to_string(in.height) + " -i " + input + " -vf scale=" + std::to_string(width) + ":" +
                        std::to_string(height) + ":flags=" + flags + " -f rawvideo -pix_fmt bgr24 -y " + output;
  // The -1 sends a failed write down the same error path as a failed command, without starting
  // ffmpeg.
  int status = ok ? std::system(command.c_str()) : -1;
  if (status != 0) {
    error = "ffmpeg failed (" + std::to_string(status) + "): " + command;
    ok = false;
  }
  if (ok) {
    out.width = width;
    out.height = height;
    out.bgr = ReadFile(output);
    // Raw video has no header, so the byte count is what shows a wrong size: 160x120 must give
    // 57600 bytes.
    ok = out.bgr.size() == static_cast<size_t>(width) * height * 3;
    if (!ok) error = "ffmpeg wrote " + std::to_string(out.bgr.size()) + " bytes";
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return ok;
}

double MeanAbsDiff(const Picture& a, const Picture& b) {
  // A real mean cannot exceed 255, so 1e9 fails a caller's upper bound when the sizes differ or
  // there is nothing to compare.
  if (a.bgr.size() != b.bgr.size() || a.bgr.empty()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.bgr.size(); ++i) sum += std::abs(static_cast<int>(a.bgr[i]) - static_cast<int>(b.bgr[i]));
  return sum / static_cast<double>(a.bgr.size());
}

double ChannelMean(const Picture& p, int channel) {
  double sum = 0;
  for (size_t i = static_cast<size_t>(channel); i < p.bgr.size(); i += 3) sum += p.bgr[i];
  return sum / (static_cast<double>(p.bgr.size()) / 3);
}

BITMAPINFO DibInfo(int width, int height, int bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bits);
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

DibCanvas::DibCanvas(int width, int height, int bits) : width_(width), height_(height), bits_per_pixel_(bits) {
  BITMAPINFO info = DibInfo(width, height, bits);
  void* pixels = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  bits_ = static_cast<uint8_t*>(pixels);
  dc_ = CreateCompatibleDC(nullptr);
  if (ok()) old_ = SelectObject(dc_, bitmap_);
}

DibCanvas::~DibCanvas() {
  // GDI does not delete a bitmap properly while a DC holds it, so the original one goes back
  // first.
  if (dc_ != nullptr && old_ != nullptr) SelectObject(dc_, old_);
  if (dc_ != nullptr) DeleteDC(dc_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

// DIB rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, which rounds up to 4 words, or
// 16 bytes.
int DibCanvas::stride() const { return ((width_ * bits_per_pixel_ + 31) / 32) * 4; }

uint8_t* DibCanvas::Pixel(int x, int y) const {
  int rows = std::abs(height_);
  // In a bottom-up DIB of 240 rows, y = 0 is memory row 239.
  int memoryRow = height_ > 0 ? rows - 1 - y : y;
  return bits_ + static_cast<ptrdiff_t>(memoryRow) * stride() + x * (bits_per_pixel_ / 8);
}

void DibCanvas::Load(const Picture& picture) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      uint8_t* px = Pixel(x, y);
      const uint8_t* in = picture.At(x, y);
      px[0] = in[0], px[1] = in[1], px[2] = in[2];
    }
  }
}

Picture DibCanvas::Read() const {
  Picture p;
  p.width = width_;
  p.height = std::abs(height_);
  p.bgr.resize(static_cast<size_t>(p.width) * p.height * 3);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* px = Pixel(x, y);
      uint8_t* out = p.At(x, y);
      out[0] = px[0], out[1] = px[1], out[2] = px[2];
    }
  }
  return p;
}

}  // namespace gdi_test
