/*
 * Turns one picture into three float planes, copying planar YCbCr samples as they are and solving
 * interleaved RGB for the luma level first, from which both colour differences follow.
 */
#include "colour.h"

namespace qmxenc {

namespace {

constexpr double kLuma = 74.0 / 64, kBlueCb = 129.0 / 64, kGreenCr = 52.0 / 64,
                 kGreenCb = 25.0 / 64, kRedCr = 102.0 / 64;
// G = y - kGreenCr (R - y) / kRedCr - kGreenCb (B - y) / kBlueCb, solved for y.
constexpr double kRedShare = kGreenCr / kRedCr, kBlueShare = kGreenCb / kBlueCb;
constexpr double kGreenWeight = 1.0 / (1.0 + kRedShare + kBlueShare);

}  // namespace

YCbCrPlanes ToYCbCr(const Picture& picture) {
  YCbCrPlanes planes;
  planes.width = picture.width;
  planes.height = picture.height;
  const size_t count = static_cast<size_t>(picture.width) * picture.height;
  planes.y.resize(count);
  planes.cb.resize(count);
  planes.cr.resize(count);
  const uint8_t* p = picture.pixels.data();
  for (size_t i = 0; i < count; ++i) {
    if (picture.format == PixelFormat::YCbCr444) {
      planes.y[i] = p[i];
      planes.cb[i] = p[count + i];
      planes.cr[i] = p[2 * count + i];
      continue;
    }
    const double r = p[3 * i] + 0.5, g = p[3 * i + 1] + 0.5, b = p[3 * i + 2] + 0.5;
    // The level is the scaled luma, (y - 16) x 74/64. The three weights add up to one, so a grey
    // pixel of 128 gives level 128.5, both differences 128 and luma about 127.1.
    const double level = kGreenWeight * (g + kRedShare * r + kBlueShare * b);
    planes.y[i] = static_cast<float>(16 + level / kLuma);
    planes.cb[i] = static_cast<float>(128 + (b - level) / kBlueCb);
    planes.cr[i] = static_cast<float>(128 + (r - level) / kRedCr);
  }
  return planes;
}

}  // namespace qmxenc
