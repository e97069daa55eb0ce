// The streams a DESCRIBE answer offers: the audio and video media of its SDP (RFC 4566) with
// their control URLs, payload types and clock rates. Cameras write SDP loosely; what is odd
// but harmless is noted in the log and skipped over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumora_rtsp {

enum class MediaKind { kVideo = 1, kAudio = 2 };

struct SdpStream {
  MediaKind kind = MediaKind::kVideo;
  std::string control;           // the media's a=control joined with the base
  std::vector<int> payloadTypes; // of the m= line
  std::string encoding;          // of the first payload type's rtpmap ("H264", "PCMU"), or empty
  int clockRate = 90000;         // of the first payload type (rtpmap, static type, or the kind's default)
};

struct SdpDescription {
  std::string aggregateControl;  // the session's a=control joined with the base
  std::vector<SdpStream> streams;
};

// Reads the SDP `body` of a DESCRIBE answer; control URLs are joined with `base`. Each
// tolerated oddity appends a line to `notes`. False when no audio or video stream is left.
bool ReadSdp(const uint8_t* body, size_t length, const std::string& base, SdpDescription& description,
             std::vector<std::string>& notes);

}  // namespace lumora_rtsp
