/*
 * Loads the recorded media once and turns it into a looping RTP stream. Video packets are copied
 * from the capture and get a new header; audio packets are cut from the sound. The position is
 * index_ within the current pass plus loopOffset_ for the earlier ones, so timestamps go on rising
 * when the media starts over.
 */
#include "camera_media.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>

namespace rtsp_camera {
namespace {

constexpr size_t kSamplesPerPacket = 160;

Bytes ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

CameraMedia Load() {
  const std::string folder = LUMORA_CAMERA_MEDIA;
  CameraMedia media;
  const Bytes capture = ReadFile(folder + "/h264.rtp");
  for (size_t at = 0; at + 2 <= capture.size();) {  // [16-bit big-endian length][packet]
    // Bytes 05 78 announce a packet of 1400 bytes. A last record cut short by the end of the file
    // is dropped.
    const size_t length = (capture[at] << 8) | capture[at + 1];
    if (at + 2 + length > capture.size()) break;
    media.h264.emplace_back(capture.begin() + static_cast<std::ptrdiff_t>(at + 2),
                            capture.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
    at += 2 + length;
  }
  std::ifstream sdp(folder + "/h264.sdp");
  for (std::string line; std::getline(sdp, line);)
    if (line.rfind("a=fmtp:96 ", 0) == 0) media.h264Fmtp = line.substr(10);
  // getline leaves the '\r' of a CRLF line ending in place.
  while (!media.h264Fmtp.empty() && (media.h264Fmtp.back() == '\r' || media.h264Fmtp.back() == ' '))
    media.h264Fmtp.pop_back();
  media.ulaw = ReadFile(folder + "/sound.ulaw");
  return media;
}

uint32_t Word(const Bytes& packet, size_t at) {
  return (uint32_t{packet[at]} << 24) | (uint32_t{packet[at + 1]} << 16) | (uint32_t{packet[at + 2]} << 8) |
         packet[at + 3];
}

void PutWord(Bytes& packet, size_t at, uint32_t value) {
  packet[at] = static_cast<uint8_t>(value >> 24);
  packet[at + 1] = static_cast<uint8_t>(value >> 16);
  packet[at + 2] = static_cast<uint8_t>(value >> 8);
  packet[at + 3] = static_cast<uint8_t>(value);
}

}  // namespace

const CameraMedia& LoadedMedia() {
  static const CameraMedia media = Load();
  return media;
}

uint32_t RandomWord() {
  static std::mutex lock;
  static std::mt19937 random{std::random_device{}()};
  std::lock_guard<std::mutex> guard(lock);
  return static_cast<uint32_t>(random());
}

StreamPackets::StreamPackets(bool video, uint32_t ssrc)
    : video_(video), ssrc_(ssrc), seq_(static_cast<uint16_t>(RandomWord())), firstTimestamp_(RandomWord()) {}

// The timestamp base and the position stay, so media time runs on under the new SSRC.
void StreamPackets::Restart(uint32_t ssrc) {
  ssrc_ = ssrc;
  seq_ = static_cast<uint16_t>(RandomWord());
}

Bytes StreamPackets::Header(bool marker, uint32_t timestamp) {
  Bytes header(12, 0);
  // RTP version 2 without padding, extension or CSRC list.
  header[0] = 0x80;
  header[1] = static_cast<uint8_t>((marker ? 0x80 : 0) | (video_ ? kVideoPayloadType : kAudioPayloadType));
  header[2] = static_cast<uint8_t>(seq_ >> 8);
  header[3] = static_cast<uint8_t>(seq_);
  PutWord(header, 4, timestamp);
  PutWord(header, 8, ssrc_);
  // Each header uses up one sequence number; 65535 is followed by 0.
  ++seq_;
  return header;
}

Bytes StreamPackets::Next(double* due) {
  const CameraMedia& media = LoadedMedia();
  if (video_) {
    const std::vector<Bytes>& capture = media.h264;
    const uint32_t base = Word(capture.front(), 4);
    if (index_ == capture.size()) {
      // If the capture spans 180,000 ticks, the offset becomes 183,600 and the second pass starts
      // at 2.04 s.
      loopOffset_ += Word(capture.back(), 4) - base + 3600;  // one frame at 25 Hz after the last
      index_ = 0;
    }
    Bytes packet = capture[index_++];
    // The 32-bit subtraction stays right when the captured timestamps wrap past zero; the 64-bit
    // sum keeps the due time from wrapping.
    const uint64_t elapsed = (Word(packet, 4) - base) + loopOffset_;
    *due = static_cast<double>(elapsed) / 90000.0;
    const Bytes header = Header((packet[1] & 0x80) != 0, firstTimestamp_ + static_cast<uint32_t>(elapsed));
    std::copy(header.begin(), header.end(), packet.begin());
    return packet;
  }
  const Bytes& sound = media.ulaw;
  // A remainder shorter than a packet is skipped and not counted: of 1000 samples 960 are played,
  // and the next pass starts at 0.12 s.
  if (index_ + kSamplesPerPacket > sound.size()) {
    loopOffset_ += index_;
    index_ = 0;
  }
  const uint64_t elapsed = loopOffset_ + index_;
  *due = static_cast<double>(elapsed) / 8000.0;
  Bytes packet = Header(false, firstTimestamp_ + static_cast<uint32_t>(elapsed));
  packet.insert(packet.end(), sound.begin() + static_cast<std::ptrdiff_t>(index_),
                sound.begin() + static_cast<std::ptrdiff_t>(index_ + kSamplesPerPacket));
  index_ += kSamplesPerPacket;
  return packet;
}

Bytes StreamPackets::Big(size_t length) {
  const Bytes& sound = LoadedMedia().ulaw;
  // The timestamp is that of the first sample, so it is taken before the loop moves index_. Next
  // carries on after the last sample used here.
  Bytes packet = Header(false, firstTimestamp_ + static_cast<uint32_t>(loopOffset_ + index_));
  while (packet.size() < length) {
    if (index_ == sound.size()) {
      loopOffset_ += index_;
      index_ = 0;
    }
    packet.push_back(sound[index_++]);
  }
  return packet;
}

}  // namespace rtsp_camera
