// The sequence-parameter-set reader of LumoraResolution.so on arbitrary NAL units: it reads
// nothing past the input and gives a size only when every field was in it.
#include <cstdlib>

#include "sps_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  spsreader::SpsPictureSize picture{};
  if (spsreader::ReadSpsPictureSize(data, size, &picture) == spsreader::SpsResult::kOk) {
    if (picture.width == 0 || picture.height == 0 || picture.width > 65536 || picture.height > 65536) std::abort();
  }
  return 0;
}
