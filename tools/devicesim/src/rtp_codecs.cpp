// Names, clocks and payload types of the codecs the RTP device sends, and where their
// elementary streams are.
#include <strings.h>

#include "devicesim/rtp_device.h"

#ifndef DEVICESIM_RTP_MEDIA_DIR
#define DEVICESIM_RTP_MEDIA_DIR "."
#endif

namespace devicesim {

namespace {

struct CodecEntry {
  RtpCodec codec;
  const char* name;
  const char* deviceWord;  // the parameter page's word and the recorder's CODEC= value
  const char* file;
};

constexpr CodecEntry kCodecs[] = {
    {RtpCodec::kH264, "h264", "H264", "h264_baseline.h264"},
    {RtpCodec::kMpeg4, "mpeg4", "MPEG4", "mpeg4.m4v"},
    {RtpCodec::kPcmu, "pcmu", "G711", "sound.ulaw"},
    {RtpCodec::kG726_16, "g726-16", "G726-16", "sound_16.g726"},
    {RtpCodec::kG726_24, "g726-24", "G726-24", "sound_24.g726"},
    {RtpCodec::kG726_32, "g726-32", "G726-32", "sound_32.g726"},
    {RtpCodec::kG726_40, "g726-40", "G726-40", "sound_40.g726"},
};

const CodecEntry& EntryOf(RtpCodec codec) {
  for (const CodecEntry& entry : kCodecs) {
    if (entry.codec == codec) return entry;
  }
  return kCodecs[0];
}

}  // namespace

const char* RtpCodecName(RtpCodec codec) { return EntryOf(codec).name; }

const char* RtpCodecDeviceWord(RtpCodec codec) { return EntryOf(codec).deviceWord; }

bool ParseRtpCodec(const std::string& text, RtpCodec* codec) {
  for (const CodecEntry& entry : kCodecs) {
    if (strcasecmp(text.c_str(), entry.name) == 0 || strcasecmp(text.c_str(), entry.deviceWord) == 0) {
      *codec = entry.codec;
      return true;
    }
  }
  // G.726 without a rate is the 32 kbit/s form; "G726" and "PCMU" as devices also write them.
  if (strcasecmp(text.c_str(), "g726") == 0) {
    *codec = RtpCodec::kG726_32;
    return true;
  }
  if (strcasecmp(text.c_str(), "ulaw") == 0) {
    *codec = RtpCodec::kPcmu;
    return true;
  }
  return false;
}

uint32_t RtpClockRate(RtpCodec codec) { return codec == RtpCodec::kH264 || codec == RtpCodec::kMpeg4 ? 90000 : 8000; }

int DefaultPayloadType(RtpCodec codec) {
  switch (codec) {
    case RtpCodec::kH264: return 96;
    case RtpCodec::kMpeg4: return 98;
    case RtpCodec::kPcmu: return 0;
    default: return 97;
  }
}

std::string DefaultRtpMediaFolder() { return DEVICESIM_RTP_MEDIA_DIR; }

std::string DefaultRtpMediaFile(RtpCodec codec) { return DefaultRtpMediaFolder() + "/" + EntryOf(codec).file; }

}  // namespace devicesim
