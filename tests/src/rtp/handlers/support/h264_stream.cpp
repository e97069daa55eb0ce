/*
 * Cuts H.264 byte streams into NAL units and access units and obtains ffmpeg's per-frame
 * checksums, so that tests can compare streams by structure or by decoded pictures. SplitAnnexB's
 * result is the input of AccessUnits, and the text from RunFramemd5 is the input of
 * FrameChecksums. ReadFile and WriteFile move whole streams between disk and memory.
 */
#include "h264_stream.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace rphtest {

std::vector<Nal> SplitAnnexB(const std::vector<uint8_t>& s) {
  std::vector<size_t> starts;  // the byte after each 00 00 01
  for (size_t i = 2; i < s.size(); ++i) {
    if (s[i] == 1 && s[i - 1] == 0 && s[i - 2] == 0) starts.push_back(i + 1);
  }
  std::vector<Nal> nals;
  for (size_t k = 0; k < starts.size(); ++k) {
    // For 00 00 01 67 AA 00 00 00 01 68 the starts are 3 and 9. The first unit's end is 9 - 3 = 6,
    // and the loop below takes it back to 5, leaving 67 AA.
    size_t end = k + 1 < starts.size() ? starts[k + 1] - 3 : s.size();
    while (end > starts[k] && s[end - 1] == 0) --end;  // a four-byte start code's zero, trailing zeros
    nals.emplace_back(s.begin() + static_cast<std::ptrdiff_t>(starts[k]), s.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return nals;
}

std::vector<std::vector<Nal>> AccessUnits(const std::vector<Nal>& nals) {
  std::vector<std::vector<Nal>> units;
  bool sliceSeen = false;
  for (const Nal& nal : nals) {
    if (nal.empty()) continue;
    const int type = nal[0] & 0x1F;
    // Types 1 to 5 carry slice data, 5 being an IDR slice.
    const bool slice = type >= 1 && type <= 5;
    const bool firstSlice = slice && nal.size() > 1 && (nal[1] & 0x80) != 0;  // ue(v) 0 is the bit 1
    const bool prefix = type == 6 || type == 7 || type == 8 || type == 9;
    // Without the slice condition each parameter set would open its own unit. Types 7, 8, 5 and
    // then a first slice of type 1 give two units: 7, 8, 5 and 1. The very first NAL opens a unit
    // whatever its type.
    if (units.empty() || (sliceSeen && (prefix || firstSlice))) {
      units.emplace_back();
      sliceSeen = false;
    }
    units.back().push_back(nal);
    if (slice) sliceSeen = true;
  }
  return units;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Throwing keeps an unreadable file from passing as an empty stream.
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> FrameChecksums(const std::string& text) {
  std::vector<std::string> sums;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    // The checksum is the last column: "0, 0, 0, 1, 38016, ab12" yields "ab12". Header lines start
    // with '#', and a line without a comma has no checksum to give.
    const size_t comma = line.find_last_of(',');
    if (comma == std::string::npos) continue;
    size_t from = comma + 1;
    while (from < line.size() && line[from] == ' ') ++from;
    sums.push_back(line.substr(from));
  }
  return sums;
}

std::string RunFramemd5(const std::string& streamPath) {
  // Error messages are merged into the output, so they appear in the returned text; without
  // `-nostdin` ffmpeg could read the test's own input.
  const std::string command = "ffmpeg -nostdin -v error -i '" + streamPath + "' -f framemd5 - 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  // An empty text means that the command could not be started.
  if (pipe == nullptr) return "";
  std::string text;
  char buffer[4096];
  size_t read = 0;
  while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, read);
  pclose(pipe);
  return text;
}

}  // namespace rphtest
