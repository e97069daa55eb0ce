// The library's one export, found by name by the H.264 payload handlers.
#include <windows.h>

#include "lumora/resolution_library.h"
#include "sps_reader.h"

#define RESOLUTION_EXPORT extern "C" __attribute__((visibility("default")))

RESOLUTION_EXPORT LONG GetInputResolution(const BYTE* nalUnit, LONG length, DWORD* width, DWORD* height) {
  if (nalUnit == nullptr || width == nullptr || height == nullptr || length < 1) return RESOLUTION_E_ARGUMENT;
  spsreader::SpsPictureSize size{};
  switch (spsreader::ReadSpsPictureSize(nalUnit, static_cast<size_t>(length), &size)) {
    case spsreader::SpsResult::kOk:
      *width = size.width;
      *height = size.height;
      return 0;
    case spsreader::SpsResult::kNotSps:
      return RESOLUTION_E_NOT_SPS;
    case spsreader::SpsResult::kTruncated:
      return RESOLUTION_E_TRUNCATED;
    case spsreader::SpsResult::kOutOfRange:
      break;
  }
  return RESOLUTION_E_OUT_OF_RANGE;
}
