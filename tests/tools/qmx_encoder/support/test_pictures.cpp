/*
 * Supplies the tests with input pictures and encoder options, and measures how far decoded
 * pictures are from the inputs. InputsFor derives size and count from the options and loads
 * matching fixtures through FfmpegPictures. The PSNR functions accept packed RGB originals only,
 * so the planar pictures of FlatYCbCr cannot be compared with them.
 */
#include "test_pictures.h"

#include <cmath>
#include <random>
#include <stdexcept>

#include "qmxenc/picture_io.h"

namespace qmxtest {

// The file name is built from pattern and size, as in testsrc2_720x576.ppm. A file may hold more
// pictures than asked for; the check before resize ensures that it only shortens the list and
// never pads it with empty pictures.
std::vector<qmxenc::Picture> FfmpegPictures(const std::string& pattern, int width, int height, int count) {
  const std::string path = std::string(LUMORA_QMX_FIXTURES) + "/" + pattern + "_" + std::to_string(width) +
                           "x" + std::to_string(height) + ".ppm";
  std::vector<qmxenc::Picture> pictures = qmxenc::ReadPpmFile(path);
  if (static_cast<int>(pictures.size()) < count) throw std::runtime_error("too few pictures in " + path);
  pictures.resize(count);
  return pictures;
}

// The three planes follow one another at full size: a 2x2 picture has Y in bytes 0 to 3, Cb in 4
// to 7 and Cr in 8 to 11.
qmxenc::Picture FlatYCbCr(int width, int height, int y, int cb, int cr) {
  qmxenc::Picture picture{width, height, qmxenc::PixelFormat::YCbCr444, {}};
  const size_t count = static_cast<size_t>(width) * height;
  picture.pixels.resize(3 * count);
  std::fill(picture.pixels.begin(), picture.pixels.begin() + count, static_cast<uint8_t>(y));
  std::fill(picture.pixels.begin() + count, picture.pixels.begin() + 2 * count, static_cast<uint8_t>(cb));
  std::fill(picture.pixels.begin() + 2 * count, picture.pixels.end(), static_cast<uint8_t>(cr));
  return picture;
}

// The C++ standard fixes the output of mt19937, so a seed gives the same picture on every
// platform.
qmxenc::Picture NoisePicture(int width, int height, unsigned seed) {
  qmxenc::Picture picture{width, height, qmxenc::PixelFormat::Rgb24, {}};
  std::mt19937 random(seed);
  picture.pixels.resize(static_cast<size_t>(width) * height * 3);
  for (uint8_t& v : picture.pixels) v = static_cast<uint8_t>(random());
  return picture;
}

qmxenc::EncoderOptions KindOptions(int pictures, qmxenc::LineStandard standard, int mode, int16_t temporal,
                                   bool single) {
  qmxenc::EncoderOptions options;
  options.pictures = pictures;
  options.standard = standard;
  options.codingMode = mode;
  options.temporalMode = temporal;
  options.singlePicture = single;
  // ExpectLaidOut compares these same numbers, so change both together. Picture 3 gets 0xA0B0C003;
  // distinct values reveal a swapped field.
  options.groupValue = 0x12345678;
  for (int i = 0; i < 8; ++i) options.pictureValues[i] = 0xA0B0C000u + i;
  return options;
}

std::vector<qmxenc::Picture> InputsFor(const qmxenc::EncoderOptions& options, const std::string& pattern) {
  const qmxenc::PictureSize size = qmxenc::NativePictureSize(options);
  return FfmpegPictures(pattern, size.width, size.height, qmxenc::ExpectedPictureCount(options));
}

namespace {

// Zero error would divide by zero, so 99 stands for identical pictures, and also for a comparison
// of no rows. A mean squared error of 65.025 gives 30 dB.
double Psnr(double squaredError, size_t count) {
  if (squaredError == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * count / squaredError);
}

double Luma(const uint8_t* rgb) { return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]; }

void CheckSameSize(const qmxenc::Picture& original, const RgbPicture& decoded) {
  if (original.width != decoded.width || original.height != decoded.height ||
      original.format != qmxenc::PixelFormat::Rgb24) {
    throw std::invalid_argument("pictures to compare differ in size or format");
  }
}

}  // namespace

// Steps over rows, so 0 and 2 measure the even rows alone; count covers just the compared bytes.
// rowStep must be positive for the loop to end.
double PsnrRgb(const qmxenc::Picture& original, const RgbPicture& decoded, int firstRow, int rowStep) {
  CheckSameSize(original, decoded);
  double error = 0;
  size_t count = 0;
  const size_t row = static_cast<size_t>(original.width) * 3;
  for (int y = firstRow; y < original.height; y += rowStep) {
    for (size_t i = y * row; i < (y + 1) * row; ++i) {
      const double d = static_cast<double>(original.pixels[i]) - decoded.rgb[i];
      error += d * d;
      ++count;
    }
  }
  return Psnr(error, count);
}

double PsnrLuma(const qmxenc::Picture& original, const RgbPicture& decoded) {
  CheckSameSize(original, decoded);
  double error = 0;
  const size_t pixels = original.pixels.size() / 3;
  for (size_t i = 0; i < pixels; ++i) {
    const double d = Luma(&original.pixels[3 * i]) - Luma(&decoded.rgb[3 * i]);
    error += d * d;
  }
  return Psnr(error, pixels);
}

}  // namespace qmxtest
