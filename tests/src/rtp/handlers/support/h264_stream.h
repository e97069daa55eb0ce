// H.264 byte streams as the tests compare them: NAL units split at Annex B start codes, and
// ffmpeg's frame checksums of a stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rphtest {

using Nal = std::vector<uint8_t>;

// The NAL units of an Annex B stream (start codes of three or four bytes), each without its
// start code and without the zero bytes that stand before the next start code.
std::vector<Nal> SplitAnnexB(const std::vector<uint8_t>& stream);
// The access units of an Annex B stream by H.264 7.4.1.2.3: a new one begins with a
// delimiter, parameter set or SEI after a slice, or with a slice whose first_mb_in_slice is 0.
std::vector<std::vector<Nal>> AccessUnits(const std::vector<Nal>& nals);

std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
// The checksum column of ffmpeg's framemd5 of a file or of framemd5 text.
std::vector<std::string> FrameChecksums(const std::string& framemd5Text);
std::string RunFramemd5(const std::string& streamPath);

}  // namespace rphtest
