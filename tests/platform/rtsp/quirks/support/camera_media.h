// The camera's RTP streams: H.264 as ffmpeg's RTP muxer sent it (the capture of the fixtures,
// its sequence numbers, times and SSRC rewritten for each session and looped), and G.711
// mu-law from ffmpeg's sound file, 160 samples a packet (RFC 3551 section 4.5.14).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rtsp_camera {

using Bytes = std::vector<uint8_t>;

struct CameraMedia {
  std::vector<Bytes> h264;  // whole RTP packets, in the order sent
  std::string h264Fmtp;     // the parameters of ffmpeg's a=fmtp:96 line
  Bytes ulaw;
};

// Loaded once from the fixtures folder; empty when the files are missing.
const CameraMedia& LoadedMedia();

class StreamPackets {
 public:
  static constexpr int kVideoPayloadType = 96;
  static constexpr int kAudioPayloadType = 0;

  StreamPackets(bool video, uint32_t ssrc);
  // The next packet and its RTP time in seconds from the start (when it is due).
  Bytes Next(double* due);
  // A mu-law packet of `length` bytes in all (header included) from the next samples.
  Bytes Big(size_t length);
  // The encoder starts again: a new SSRC and a new sequence base.
  void Restart(uint32_t ssrc);
  uint32_t Ssrc() const { return ssrc_; }
  uint16_t NextSeq() const { return seq_; }
  uint32_t FirstTimestamp() const { return firstTimestamp_; }
  uint32_t ClockRate() const { return video_ ? 90000 : 8000; }

 private:
  Bytes Header(bool marker, uint32_t timestamp);

  bool video_;
  uint32_t ssrc_;
  uint16_t seq_;
  uint32_t firstTimestamp_;
  size_t index_ = 0;         // next packet of the capture, or next sample
  uint64_t loopOffset_ = 0;  // clock units added for each pass through the capture
};

uint32_t RandomWord();

}  // namespace rtsp_camera
