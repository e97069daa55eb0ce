// The ffmpeg pictures made by fixtures/make_fixtures.sh, synthetic pictures, and picture
// comparison.
#pragma once

#include <string>
#include <vector>

#include "group_reader.h"
#include "qmxenc/encoder.h"

namespace qmxtest {

// `count` pictures of `pattern` ("testsrc2" or "smptebars") at width x height.
std::vector<qmxenc::Picture> FfmpegPictures(const std::string& pattern, int width, int height, int count);

// Pictures of one YCbCr colour, or RGB noise from a fixed seed.
qmxenc::Picture FlatYCbCr(int width, int height, int y, int cb, int cr);
qmxenc::Picture NoisePicture(int width, int height, unsigned seed);

// The options of one kind of group as the round trips use them: group value 0x12345678,
// picture values 0xA0B0C000 + i.
qmxenc::EncoderOptions KindOptions(int pictures, qmxenc::LineStandard standard, int mode, int16_t temporal,
                                   bool single);

// The inputs a group of `options` takes, cut from the ffmpeg pictures.
std::vector<qmxenc::Picture> InputsFor(const qmxenc::EncoderOptions& options, const std::string& pattern);

// Peak signal-to-noise ratio over all RGB samples, and over the BT.601 luma of both.
// Rows from `firstRow` on, every `rowStep`-th.
double PsnrRgb(const qmxenc::Picture& original, const RgbPicture& decoded, int firstRow = 0, int rowStep = 1);
double PsnrLuma(const qmxenc::Picture& original, const RgbPicture& decoded);

}  // namespace qmxtest
