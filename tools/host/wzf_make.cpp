/*
 * Draws a cycle of 32 pictures, codes them four at a time into eight groups and hands these to the
 * writer, which plans and stores a recording of the wanted length. A refusal at any stage ends the
 * work with false, and the caller's error string receives the reason.
 */
#include "wzf_make.h"

#include <algorithm>
#include <vector>

#include "qmxenc/encoder.h"
#include "wzf_writer/wzf_writer.h"

namespace {

constexpr int kStoredGroups = 8;
constexpr int kPicturesPerGroup = 4;
constexpr uint32_t kNoon = 1704110400;  // 2024/01/01 12:00:00 on the recorder's clock

// Picture n of the cycle: a blue-to-yellow gradient with a white bar at a place of its own.
qmxenc::Picture Drawn(int n, int width, int height) {
  qmxenc::Picture picture{width, height, qmxenc::PixelFormat::Rgb24, {}};
  picture.pixels.resize(static_cast<size_t>(width) * height * 3);
  // At 720 pixels wide the bar moves 672 / 32 = 21 pixels a picture: picture 0 has it at 16 and
  // picture 31 at 667, so its 16 pixels end before the right edge.
  const int bar = 16 + n * (width - 48) / (kStoredGroups * kPicturesPerGroup);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* rgb = &picture.pixels[(static_cast<size_t>(y) * width + x) * 3];
      const bool inBar = x >= bar && x < bar + 16;
      rgb[0] = inBar ? 255 : static_cast<uint8_t>(x * 255 / width);
      rgb[1] = inBar ? 255 : static_cast<uint8_t>(y * 255 / height);
      rgb[2] = inBar ? 255 : static_cast<uint8_t>(255 - x * 255 / width);
    }
  }
  return picture;
}

}  // namespace

bool MakeWzfRecording(const std::string& path, int seconds, std::string* error) {
  qmxenc::EncoderOptions encoder;
  encoder.pictures = kPicturesPerGroup;
  encoder.first = qmxenc::BandQuantisers::Uniform(3);
  // The encoder names the picture size it expects for these options, so the drawings below fit it.
  const qmxenc::PictureSize size = qmxenc::NativePictureSize(encoder);
  wzfwriter::SteadyRecordingOptions options;
  options.startTime = kNoon;
  // Whole groups only: 10 seconds give 300 / 4 = 75 groups, and zero or less counts as one second,
  // 30 / 4 = 7.
  options.groupCount = static_cast<uint32_t>(std::max(1, seconds) * 30 / kPicturesPerGroup);
  options.records = 2;
  options.daylight = {0, 0x0080};
  for (int g = 0; g < kStoredGroups; ++g) {
    std::vector<qmxenc::Picture> pictures;
    for (int p = 0; p < kPicturesPerGroup; ++p) pictures.push_back(Drawn(g * kPicturesPerGroup + p, size.width, size.height));
    qmxenc::EncodedGroup group = qmxenc::EncodeGroup(pictures, encoder);
    if (!group.ok()) {
      *error = "the encoder refused a group: " + group.error;
      return false;
    }
    options.groups.push_back(std::move(group.bytes));
  }
  const std::optional<wzfwriter::WzfPlan> plan = wzfwriter::PlanWzf(wzfwriter::MakeSteadyRecording(options), error);
  return plan.has_value() && wzfwriter::WriteWzfFile(path, *plan, error);
}
