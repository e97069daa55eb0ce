// Real JPEG pictures for the simulated devices, made with libjpeg's compressor: a moving
// colour pattern with the picture's sequence number drawn as a row of black and white blocks,
// so that whoever decodes the picture (at any size down to a quarter) can read the number back.
#pragma once

#include <cstdint>
#include <vector>

namespace devicesim {

// Bits of the sequence number drawn into every picture.
constexpr int kIndexBits = 12;

// A baseline JPEG of width x height (each at least 64) at the given quality (1..100).
std::vector<uint8_t> EncodeTestJpeg(int width, int height, uint32_t sequence, int quality = 80);

// Reads the sequence number (modulo 2^kIndexBits) back from a decoded picture of RGB24 or
// RGB32 pixels (bytesPerPixel 3 or 4), rows `stride` bytes apart, top row first unless
// `bottomUp`. -1 when the blocks cannot be told apart.
int ReadSequenceNumber(const uint8_t* pixels, int width, int height, int stride, int bytesPerPixel,
                       bool bottomUp);

}  // namespace devicesim
