// The elementary streams the RTP device sends, cut into the units that RTP carries: H.264
// access units (their NAL units), MPEG-4 Visual frames (a VOP with the headers before it) and
// sound packets of a fixed number of samples, each with its RTP time and its sending time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devicesim/rtp_device.h"

namespace devicesim {

using Bytes = std::vector<uint8_t>;

struct MediaUnit {
  std::vector<Bytes> parts;  // H.264: the NAL units without start codes; else one part
  uint32_t timestamp = 0;    // RTP time from the start of the pass (presentation)
  uint32_t sendTime = 0;     // when it leaves, in clock units from the start of the pass
};

struct RtpMedia {
  RtpCodec codec = RtpCodec::kH264;
  uint32_t clockRate = 90000;
  int payloadType = 96;
  std::vector<MediaUnit> units;
  uint32_t passDuration = 0;  // clock units of one pass
  Bytes mpeg4Config;          // MPEG-4: the headers before the first GOV or VOP
  Bytes sps;                  // H.264: the first parameter sets
  Bytes pps;
};

// False with the reason when the file cannot be read or holds no unit.
bool LoadRtpMedia(RtpCodec codec, const RtpSource& source, int audioSamplesPerPacket, RtpMedia* media,
                  std::string* error);

// Bits per sample of a sound codec (8 mu-law, 2 to 5 G.726); 0 for video.
int SoundBitsPerSample(RtpCodec codec);
bool IsVideo(RtpCodec codec);
// The devices' word for the codec: the parameter page's LIVE_COMP value and CODEC= ("H264",
// "MPEG4", "G711", "G726-32" ...).
const char* RtpCodecDeviceWord(RtpCodec codec);

}  // namespace devicesim
