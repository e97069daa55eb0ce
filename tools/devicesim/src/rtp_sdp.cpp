// The session description of a running stream (RFC 4566), with the payload formats' own
// parameters: RFC 6184 packetization mode, profile and parameter sets for H.264, RFC 6416
// profile and configuration for MPEG-4 Visual, RFC 3551 names for the sound.
#include <cstdio>

#include "device_codes.h"
#include "rtp_impl.h"

namespace devicesim {

namespace {

std::string Hex(const Bytes& bytes) {
  std::string text;
  char digits[3];
  for (uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    text += digits;
  }
  return text;
}

std::string Base64Of(const Bytes& bytes) { return Base64(std::string(bytes.begin(), bytes.end())); }

std::string FormatLines(const RtpMedia& media, int pt) {
  const std::string type = std::to_string(pt);
  switch (media.codec) {
    case RtpCodec::kH264: {
      std::string fmtp = "a=fmtp:" + type + " packetization-mode=1";
      if (media.sps.size() >= 4) fmtp += ";profile-level-id=" + Hex(Bytes(media.sps.begin() + 1, media.sps.begin() + 4));
      if (!media.sps.empty() && !media.pps.empty()) {
        fmtp += ";sprop-parameter-sets=" + Base64Of(media.sps) + "," + Base64Of(media.pps);
      }
      return "a=rtpmap:" + type + " H264/90000\r\n" + fmtp + "\r\n";
    }
    case RtpCodec::kMpeg4: {
      // The profile and level of the visual object sequence header (00 00 01 B0 pl).
      int profile = 1;
      if (media.mpeg4Config.size() > 4 && media.mpeg4Config[3] == 0xB0) profile = media.mpeg4Config[4];
      return "a=rtpmap:" + type + " MP4V-ES/90000\r\na=fmtp:" + type + " profile-level-id=" + std::to_string(profile) +
             ";config=" + Hex(media.mpeg4Config) + "\r\n";
    }
    case RtpCodec::kPcmu:
      return "a=rtpmap:" + type + " PCMU/8000\r\n";
    default: {
      const int rate = SoundBitsPerSample(media.codec) * 8;
      return "a=rtpmap:" + type + " G726-" + std::to_string(rate) + "/8000\r\n";
    }
  }
}

}  // namespace

std::string RtpDevice::Sdp(int port) const {
  const RtpStreamInfo info = Stream(port);
  if (info.port == 0) return {};
  std::shared_ptr<const RtpMedia> media;
  {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->media.find(info.codec);
    if (it != impl_->media.end()) media = it->second;
  }
  if (!media) return {};
  const bool v6 = info.destination.find(':') != std::string::npos;
  const std::string family = v6 ? "IP6" : "IP4";
  std::string connection = info.destination;
  if (info.multicast && !v6) connection += "/" + std::to_string(config_.multicastTtl);
  std::string sdp = "v=0\r\n";
  sdp += "o=- " + std::to_string(info.ssrc) + " 1 IN " + family + " " + info.destination + "\r\n";
  sdp += "s=Lumora simulated device\r\n";
  sdp += "c=IN " + family + " " + connection + "\r\n";
  sdp += "t=0 0\r\n";
  sdp += std::string("m=") + (IsVideo(info.codec) ? "video " : "audio ") + std::to_string(info.port) + " RTP/AVP " +
         std::to_string(info.payloadType) + "\r\n";
  sdp += FormatLines(*media, info.payloadType);
  return sdp;
}

}  // namespace devicesim
