// Small codecs of the device side: the login scrambling, Base64 for Basic authorization and
// the TIMEF time text.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace devicesim {

std::string Base64(const std::string& bytes);
// "YYMMDDhhmmsscc" (years from 2000, UTC) to seconds since 1970 and hundredths; false when
// the text is not 14 digits.
bool ParseTimeF(const std::string& text, uint32_t* seconds, uint16_t* hundredths);

}  // namespace devicesim
