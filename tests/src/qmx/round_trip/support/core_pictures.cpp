#include "core_pictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "decoder_core_environment.h"
#include "qmx/core/core_kernels.h"

namespace qmxcheck {

namespace {

constexpr BYTE kMarker = 0xA5;
constexpr size_t kGuard = 256;

DWORD Le32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }

// Resampling codes (horizontal, vertical) by group size and output width, as the format's
// table of requested sizes gives them: columns 720, 360, 180, 240 wide.
struct Codes {
  int horizontal, vertical;
};
Codes CodesOf(int groupPictures, int sizeIndex) {
  static const Codes kTwo[4] = {{1, 1}, {2, 2}, {4, 4}, {3, 3}};
  static const Codes kFour[4] = {{1, 6}, {2, 1}, {4, 2}, {3, 5}};
  static const Codes kEight[4] = {{6, 6}, {1, 1}, {2, 2}, {5, 5}};
  const Codes* table = groupPictures == 2 ? kTwo : groupPictures == 4 ? kFour : kEight;
  return table[sizeIndex % 4];
}

std::vector<int> KeptLines(int lines, int code) {
  std::vector<int> kept;
  for (int n = 0; n < lines; ++n) {
    switch (code) {
      case 2: if (n % 2 == 0) kept.push_back(n); break;
      case 3: if (n % 3 == 0) kept.push_back(n); break;
      case 4: if (n % 4 == 0) kept.push_back(n); break;
      case 5: if ((n + 1) % 3 != 0) kept.push_back(n); break;
      case 6: kept.push_back(n); kept.push_back(n); break;
      default: kept.push_back(n); break;
    }
  }
  return kept;
}

// Pixels of a 360-pixel strip that a horizontal code keeps, in order (360: beyond the strip).
std::vector<int> KeptPixels(int code) {
  std::vector<int> kept;
  switch (code) {
    case 2: for (int p = 0; p < 360; p += 2) kept.push_back(p); break;
    case 3: for (int p = 0; p < 360; p += 3) kept.push_back(p); break;
    case 4: for (int p = 0; p < 360; p += 4) kept.push_back(p); break;
    case 5:
      for (int k = 0; k < 120; ++k) {
        kept.push_back(k < 80 ? 3 * k : 3 * k + 2);
        kept.push_back(k < 80 ? 3 * k + 1 : 3 * k + 3);
      }
      break;
    case 6: for (int p = 0; p < 360; ++p) { kept.push_back(p); kept.push_back(p); } break;
    default: for (int p = 0; p < 360; ++p) kept.push_back(p); break;
  }
  return kept;
}

}  // namespace

CoreOutput DecodeWithCore(const std::vector<uint8_t>& group, const CoreCall& call) {
  CoreOutput out;
  std::vector<std::vector<BYTE>> storage(8, std::vector<BYTE>(kDecoderCoreBitmapBytes + kGuard, kMarker));
  BYTE* bitmaps[8];
  for (int i = 0; i < 8; ++i) bitmaps[i] = storage[i].data();
  out.count = DecoderCoreDecode(0, group.data(), static_cast<DWORD>(group.size()), bitmaps, call.selector, call.scale,
                                call.sizeIndex, out.records.data(), call.nativeSize);
  for (int i = 0; i < out.count; ++i) {
    const BYTE* bmp = bitmaps[i];
    const int width = static_cast<int>(Le32(bmp + 18));
    const int height = static_cast<int>(Le32(bmp + 22));
    const DWORD size = Le32(bmp + 2);
    const DWORD row = static_cast<DWORD>(3 * width + (width == 90 ? 2 : 0));
    for (size_t at = size; at < storage[i].size(); ++at) {
      if (storage[i][at] != kMarker) {
        out.wroteOutside = true;
        break;
      }
    }
    qmxtest::RgbPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
      const BYTE* source = bmp + 54 + static_cast<size_t>(height - 1 - y) * row;
      uint8_t* target = &picture.rgb[static_cast<size_t>(y) * width * 3];
      for (int x = 0; x < width; ++x) {
        target[3 * x] = source[3 * x + 2];
        target[3 * x + 1] = source[3 * x + 1];
        target[3 * x + 2] = source[3 * x];
      }
    }
    out.pictures.push_back(std::move(picture));
    out.bitmaps.emplace_back(storage[i].begin(), storage[i].begin() + size);
  }
  return out;
}

qmxtest::RgbPicture ResampledFromNative(const qmxtest::RgbPicture& native, int groupPictures, int sizeIndex) {
  const Codes codes = CodesOf(groupPictures, sizeIndex);
  const std::vector<int> rows = KeptLines(native.height, codes.vertical);
  const std::vector<int> strip = KeptPixels(codes.horizontal);
  // Native columns of the output's pixels, -1 for black: one strip per picture of an 8-picture
  // group, the left and right strips side by side otherwise.
  std::vector<int> columns;
  for (int s = 0; s < (groupPictures == 8 ? 1 : 2); ++s) {
    for (int p : strip) columns.push_back(p == 360 ? -1 : 360 * s + p);
  }
  qmxtest::RgbPicture out;
  out.width = static_cast<int>(columns.size());
  out.height = static_cast<int>(rows.size());
  out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      if (columns[x] < 0) continue;  // black
      const uint8_t* from = &native.rgb[(static_cast<size_t>(rows[y]) * native.width + columns[x]) * 3];
      std::copy(from, from + 3, &out.rgb[(static_cast<size_t>(y) * out.width + x) * 3]);
    }
  }
  return out;
}

int PictureOfSelector(int groupPictures, int selector) {
  static const int kEight[8] = {0, 4, 1, 5, 2, 6, 3, 7};
  return groupPictures == 8 ? kEight[selector - 1] : selector - 1;
}

bool SamePicture(const qmxtest::RgbPicture& a, const qmxtest::RgbPicture& b, std::string* where) {
  if (a.width != b.width || a.height != b.height) {
    *where = "sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " + std::to_string(b.width) +
             "x" + std::to_string(b.height);
    return false;
  }
  for (size_t i = 0; i < a.rgb.size(); ++i) {
    if (a.rgb[i] != b.rgb[i]) {
      const size_t pixel = i / 3;
      char text[160];
      std::snprintf(text, sizeof text, "row %zu column %zu channel %zu: %d and %d", pixel / a.width, pixel % a.width,
                    i % 3, a.rgb[i], b.rgb[i]);
      *where = text;
      return false;
    }
  }
  return true;
}

}  // namespace qmxcheck
