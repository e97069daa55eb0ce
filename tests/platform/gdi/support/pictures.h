// Test pictures and the tools to compare them: a generated 320x240 BGR24 picture (colour bars
// over the top half, a sharp vertical and horizontal edge below), ffmpeg's scaler as the
// reference, and DIB helpers.
#pragma once

#include <wingdi.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gdi_test {

// Packed BGR24 rows, top row first, no padding.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgr;

  const uint8_t* At(int x, int y) const { return &bgr[(static_cast<size_t>(y) * width + x) * 3]; }
  uint8_t* At(int x, int y) { return &bgr[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Top half: eight colour bars 40 pixels wide. Bottom half: one-pixel black and white stripes
// for x < 80 (what a scaler does with detail finer than its output), black up to x = 160,
// white right of it, and a horizontal edge at y = 180 where the right side turns mid grey.
Picture MakeTestPicture();

// ffmpeg -f rawvideo -pix_fmt bgr24 ... -vf scale=W:H:flags=<flags>; false (with the reason
// in `error`) when ffmpeg cannot be run.
bool ScaleWithFfmpeg(const Picture& in, int width, int height, const std::string& flags, Picture& out,
                     std::string& error);

double MeanAbsDiff(const Picture& a, const Picture& b);
// Mean of one channel (0 = blue, 1 = green, 2 = red) over the whole picture.
double ChannelMean(const Picture& p, int channel);

// A BITMAPINFOHEADER for an uncompressed DIB; height > 0 bottom-up, < 0 top-down.
BITMAPINFO DibInfo(int width, int height, int bits);

// A DIB section with its memory DC; frees both when it goes.
class DibCanvas {
 public:
  DibCanvas(int width, int height, int bits);
  ~DibCanvas();
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  bool ok() const { return bitmap_ != nullptr && dc_ != nullptr; }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  uint8_t* bits() const { return bits_; }
  int stride() const;
  // The pixel at (x, y) counted from the top, wherever the DIB keeps that row.
  uint8_t* Pixel(int x, int y) const;
  void Load(const Picture& picture);  // sizes must match
  Picture Read() const;

 private:
  int width_;
  int height_;  // signed as given
  int bits_per_pixel_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint8_t* bits_ = nullptr;
};

}  // namespace gdi_test
