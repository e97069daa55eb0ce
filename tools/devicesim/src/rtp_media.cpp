#include "rtp_media.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace devicesim {

namespace {

bool ReadFile(const std::string& path, Bytes* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The presentation times of NAME.pts, one per line; empty when there is no such file.
std::vector<int64_t> ReadPresentationTimes(const std::string& path) {
  std::vector<int64_t> times;
  std::ifstream in(path + ".pts");
  for (int64_t t; in >> t;) times.push_back(t);
  return times;
}

// The pieces between start codes (00 00 01, or 00 00 00 01), without them and without the
// zero bytes that precede the next start code.
std::vector<Bytes> SplitAtStartCodes(const Bytes& stream) {
  std::vector<size_t> starts;  // first byte after each start code
  for (size_t i = 0; i + 2 < stream.size(); ++i) {
    if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
      starts.push_back(i + 3);
      i += 2;
    }
  }
  std::vector<Bytes> pieces;
  for (size_t n = 0; n < starts.size(); ++n) {
    size_t end = n + 1 < starts.size() ? starts[n + 1] - 3 : stream.size();
    while (end > starts[n] && stream[end - 1] == 0) --end;
    if (end > starts[n]) pieces.emplace_back(stream.begin() + starts[n], stream.begin() + end);
  }
  return pieces;
}

bool IsVcl(uint8_t type) { return type == 1 || type == 5; }

// An access unit begins (H.264 section 7.4.1.2.3) with a delimiter, parameter sets, SEI or
// types 14 to 18 after a picture, or with a slice whose first_mb_in_slice is 0 (its ue(v)
// codes as a single 1 bit) after a picture.
bool StartsAccessUnit(const Bytes& nal) {
  const uint8_t type = nal[0] & 0x1F;
  if (type == 9 || type == 7 || type == 8 || type == 6 || (type >= 14 && type <= 18)) return true;
  return IsVcl(type) && nal.size() > 1 && (nal[1] & 0x80) != 0;
}

void CutH264(const Bytes& stream, RtpMedia* media) {
  MediaUnit unit;
  bool picture = false;
  for (Bytes& nal : SplitAtStartCodes(stream)) {
    const uint8_t type = nal[0] & 0x1F;
    if (picture && StartsAccessUnit(nal)) {
      media->units.push_back(std::move(unit));
      unit = {};
      picture = false;
    }
    if (type == 7 && media->sps.empty()) media->sps = nal;
    if (type == 8 && media->pps.empty()) media->pps = nal;
    picture = picture || IsVcl(type);
    unit.parts.push_back(std::move(nal));
  }
  if (!unit.parts.empty()) media->units.push_back(std::move(unit));
}

// A frame is a VOP (00 00 01 B6) with the headers (VOS, VO, VOL, user data, GOV) before it,
// byte for byte as the stream holds them.
void CutMpeg4(const Bytes& stream, RtpMedia* media) {
  std::vector<size_t> codes;  // offsets of the start codes
  for (size_t i = 0; i + 3 < stream.size(); ++i) {
    if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
      codes.push_back(i);
      i += 2;
    }
  }
  size_t from = codes.empty() ? stream.size() : codes[0];
  bool configDone = false;
  for (size_t n = 0; n < codes.size(); ++n) {
    const uint8_t code = stream[codes[n] + 3];
    const size_t next = n + 1 < codes.size() ? codes[n + 1] : stream.size();
    if (code == 0xB3 || code == 0xB6) configDone = true;
    if (!configDone) media->mpeg4Config.insert(media->mpeg4Config.end(), stream.begin() + codes[n], stream.begin() + next);
    if (code != 0xB6) continue;
    MediaUnit unit;
    unit.parts.emplace_back(stream.begin() + from, stream.begin() + next);
    media->units.push_back(std::move(unit));
    from = next;
  }
}

// Decode order at the frame rate; presentation times from NAME.pts when it lists every unit
// (scaled to the rate), else the decode times.
void TimeVideo(const std::string& file, double framesPerSecond, RtpMedia* media) {
  const std::vector<int64_t> pts = ReadPresentationTimes(file);
  const bool listed = pts.size() == media->units.size() && pts.size() > 1;
  double listedPeriod = 0;
  if (listed) {
    const auto [low, high] = std::minmax_element(pts.begin(), pts.end());
    listedPeriod = static_cast<double>(*high - *low) / static_cast<double>(pts.size() - 1);
  }
  const double rate = framesPerSecond > 0 ? framesPerSecond : listed && listedPeriod > 0 ? 90000.0 / listedPeriod : 25.0;
  const double period = 90000.0 / rate;
  const int64_t first = listed ? *std::min_element(pts.begin(), pts.end()) : 0;
  for (size_t i = 0; i < media->units.size(); ++i) {
    MediaUnit& unit = media->units[i];
    unit.sendTime = static_cast<uint32_t>(std::llround(static_cast<double>(i) * period));
    unit.timestamp = listed ? static_cast<uint32_t>(std::llround(static_cast<double>(pts[i] - first) * period / listedPeriod))
                            : unit.sendTime;
  }
  media->passDuration = static_cast<uint32_t>(std::llround(static_cast<double>(media->units.size()) * period));
}

bool CutSound(const Bytes& stream, int bitsPerSample, int samplesPerPacket, RtpMedia* media, std::string* error) {
  if (samplesPerPacket <= 0 || samplesPerPacket % 8 != 0) {
    *error = "sound packets must hold a positive multiple of 8 samples";
    return false;
  }
  const size_t bytesPerPacket = static_cast<size_t>(samplesPerPacket) * static_cast<size_t>(bitsPerSample) / 8;
  uint32_t samples = 0;
  for (size_t at = 0; at < stream.size(); at += bytesPerPacket) {
    MediaUnit unit;
    const size_t size = std::min(bytesPerPacket, stream.size() - at);
    // A short last packet keeps whole groups of 8 samples (whole bytes at every G.726 rate).
    const size_t groupBytes = static_cast<size_t>(bitsPerSample);
    const size_t kept = size / groupBytes * groupBytes;
    if (kept == 0) break;
    unit.parts.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                            stream.begin() + static_cast<std::ptrdiff_t>(at + kept));
    unit.timestamp = samples;
    unit.sendTime = samples;
    samples += static_cast<uint32_t>(kept * 8 / static_cast<size_t>(bitsPerSample));
    media->units.push_back(std::move(unit));
  }
  media->passDuration = samples;
  return true;
}

}  // namespace

int SoundBitsPerSample(RtpCodec codec) {
  switch (codec) {
    case RtpCodec::kPcmu: return 8;
    case RtpCodec::kG726_16: return 2;
    case RtpCodec::kG726_24: return 3;
    case RtpCodec::kG726_32: return 4;
    case RtpCodec::kG726_40: return 5;
    default: return 0;
  }
}

bool IsVideo(RtpCodec codec) { return codec == RtpCodec::kH264 || codec == RtpCodec::kMpeg4; }

bool LoadRtpMedia(RtpCodec codec, const RtpSource& source, int audioSamplesPerPacket, RtpMedia* media,
                  std::string* error) {
  const std::string file = source.file.empty() ? DefaultRtpMediaFile(codec) : source.file;
  *media = {};
  media->codec = codec;
  media->clockRate = RtpClockRate(codec);
  media->payloadType = source.payloadType >= 0 ? source.payloadType : DefaultPayloadType(codec);
  Bytes stream;
  if (!ReadFile(file, &stream)) {
    *error = "cannot read " + file;
    return false;
  }
  if (codec == RtpCodec::kH264) {
    CutH264(stream, media);
  } else if (codec == RtpCodec::kMpeg4) {
    CutMpeg4(stream, media);
  } else if (!CutSound(stream, SoundBitsPerSample(codec), audioSamplesPerPacket, media, error)) {
    return false;
  }
  if (media->units.empty()) {
    *error = file + " holds no " + RtpCodecName(codec) + " unit";
    return false;
  }
  if (IsVideo(codec)) TimeVideo(file, source.framesPerSecond, media);
  return true;
}

}  // namespace devicesim
