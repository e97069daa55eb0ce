// Binary PPM (P6, maxval 255) pictures, one after another in a file or stream, as ffmpeg's
// image2pipe with the ppm codec writes them.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "qmxenc/encoder.h"

namespace qmxenc {

// Reads every picture of the stream; throws std::runtime_error on a malformed one.
std::vector<Picture> ReadPpmPictures(std::istream& in);
std::vector<Picture> ReadPpmFile(const std::string& path);

}  // namespace qmxenc
