/*
 * Builds each video frame as one NAL unit and cuts it into FU-A fragments with a common timestamp.
 * Next fills the buffer when it is empty, hands out one fragment per call and clears the buffer
 * after the last, which makes the following call start a new frame.
 */
#include "camera_bursts.h"

#include <algorithm>

namespace rtsp_camera {
namespace {

constexpr uint8_t kFuA = 28;
constexpr uint8_t kIdrSlice = 0x65;     // nal_ref_idc 3, type 5
constexpr uint8_t kNonIdrSlice = 0x41;  // nal_ref_idc 2, type 1

}  // namespace

KeyFrameBursts::KeyFrameBursts(StreamPackets* packets, double seconds)
    : packets_(packets), frames_(static_cast<int>(seconds * kFramesPerSecond)) {}

void KeyFrameBursts::StartFrame() {
  const bool key = frame_ % kFramesPerSecond == 0;
  const size_t bytesPerSecond = kBitsPerSecond / 8;
  // For a P-frame: (2,000,000 - 500,000) / 24 = 62,500 bytes.
  const size_t size = key ? kKeyFrameBytes : (bytesPerSecond - kKeyFrameBytes) / (kFramesPerSecond - 1);
  nal_.assign(size, 0);
  nal_[0] = key ? kIdrSlice : kNonIdrSlice;
  uint32_t state = 0x9e3779b9u * static_cast<uint32_t>(frame_ + 1);
  for (size_t i = 1; i < size; ++i) {
    state = state * 1664525u + 1013904223u;
    nal_[i] = static_cast<uint8_t>(state >> 24);
  }
  sentOf_ = 0;
}

bool KeyFrameBursts::Next(Bytes* packet, double* due) {
  if (frame_ >= frames_) return false;
  if (nal_.empty()) StartFrame();
  const size_t body = nal_.size() - 1;
  const size_t take = std::min(kFragmentBytes, body - sentOf_);
  const bool first = sentOf_ == 0;
  const bool last = sentOf_ + take == body;
  // The NAL header is split over two bytes and not sent itself: 0x65 gives 0x7c, then 0x85 in the
  // first fragment.
  Bytes payload = {static_cast<uint8_t>((nal_[0] & 0xe0) | kFuA),
                   static_cast<uint8_t>((first ? 0x80 : 0) | (last ? 0x40 : 0) | (nal_[0] & 0x1f))};
  payload.insert(payload.end(), nal_.begin() + static_cast<std::ptrdiff_t>(1 + sentOf_),
                 nal_.begin() + static_cast<std::ptrdiff_t>(1 + sentOf_ + take));
  // 3600 ticks per frame; slip_ delays sending but leaves the timestamp alone.
  const uint64_t clock = static_cast<uint64_t>(frame_) * (90000 / kFramesPerSecond);
  *packet = packets_->Packet(last, clock, payload);
  *due = static_cast<double>(frame_) / kFramesPerSecond + slip_;
  sentOf_ += take;
  if (last) {
    ++frame_;
    nal_.clear();
  }
  return true;
}

}  // namespace rtsp_camera
