// Video as a camera's encoder sends it at a high bit rate: 25 frames a second, a key frame
// every second whose packets all leave at once (back to back, at line rate, as the encoder
// hands over an I-frame), and the P-frames between, each at its own time. Key frames are
// kKeyFrameBytes; the rest of each second's bytes are shared by its 24 P-frames. Every frame
// is one H.264 NAL unit in FU-A packets (RFC 6184 section 5.8); the client hands RTP on
// whole, so the slice data is filler that differs from frame to frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "camera_media.h"

namespace rtsp_camera {

class KeyFrameBursts {
 public:
  static constexpr uint64_t kBitsPerSecond = 16'000'000;
  static constexpr size_t kKeyFrameBytes = 500'000;
  static constexpr int kFramesPerSecond = 25;
  static constexpr size_t kFragmentBytes = 1400;  // NAL bytes in one FU-A packet

  // Frames for `seconds` of video, their packets numbered and stamped by `packets`.
  KeyFrameBursts(StreamPackets* packets, double seconds);
  // The next packet and when it is due (seconds from PLAY); false once the video has ended.
  bool Next(Bytes* packet, double* due);
  // The camera fell behind by `seconds`: later frames go that much later instead of bunching.
  void Slip(double seconds) { slip_ += seconds; }

 private:
  void StartFrame();

  StreamPackets* const packets_;
  const int frames_;
  int frame_ = 0;
  Bytes nal_;         // the current frame's NAL unit
  size_t sentOf_ = 0;  // its bytes after the NAL header already in packets
  double slip_ = 0;
};

}  // namespace rtsp_camera
