// The streams of DESCRIBE answers, loose ones included: what is left, and what is noted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdp_streams.h"

namespace {

using lumora_rtsp::MediaKind;

constexpr const char* kBase = "rtsp://cam:554/live/";

// Hands the text over as pointer and length, which lets the empty row through as a description of
// zero bytes. Notes are collected in the caller's vector.
bool Read(const std::string& sdp, lumora_rtsp::SdpDescription& description, std::vector<std::string>& notes) {
  return lumora_rtsp::ReadSdp(reinterpret_cast<const uint8_t*>(sdp.data()), sdp.size(), kBase, description, notes);
}

// Looks for a part of a note, so the rows need not repeat its full wording.
bool Noted(const std::vector<std::string>& notes, const std::string& text) {
  for (const std::string& note : notes)
    if (note.find(text) != std::string::npos) return true;
  return false;
}

// The pieces below each end with a line end and can be joined freely, but order matters: a line
// added after kVideo belongs to the video section, and one added right after kSession to the whole
// session.
const std::string kSession = "v=0\r\no=- 1 1 IN IP4 192.0.2.7\r\ns=cam\r\nt=0 0\r\n";
const std::string kVideo = "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=control:trackID=1\r\n";
const std::string kAudio = "m=audio 0 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\na=control:trackID=2\r\n";

struct SdpRow {
  const char* what;
  std::string sdp;
  size_t streams;     // audio and video streams left
  const char* note;   // a text the log must show, or nullptr for none
};

// A fault in one line or one section costs at most that section: the secure video is dropped and
// the audio beside it stays. Reading fails only in the rows that leave no audio or video stream.
TEST(SdpStreams, LooseDescriptionsAreToleratedWithANote) {
  const SdpRow rows[] = {
      {"tidy", kSession + kVideo + kAudio, 2, nullptr},
      {"no o= line", "v=0\r\ns=cam\r\nt=0 0\r\n" + kVideo, 1, "no o= line"},
      {"fmtp key without value", kSession + kVideo + "a=fmtp:96 packetization-mode=1;bare-key;x=y\r\n", 1,
       "fmtp key 'bare-key' without a value"},
      {"fmtp with a trailing ';'", kSession + kVideo + "a=fmtp:96 packetization-mode=1;\r\n", 1, "fmtp ends with ';'"},
      {"rtpmap of another payload type", kSession + kVideo + "a=rtpmap:97 H264/90000\r\n", 1,
       "payload type 97 that the m= line does not list"},
      {"fmtp of another payload type", kSession + kVideo + "a=fmtp:98 x=1\r\n", 1, "payload type 98"},
      {"unknown media", kSession + "m=application 0 RTP/AVP 107\r\na=control:trackID=3\r\n" + kVideo, 1,
       "media 'application' skipped"},
      {"secure profile", kSession + "m=video 0 RTP/SAVP 96\r\n" + kAudio, 1, "is not RTP/AVP"},
      {"LF line ends", "v=0\no=- 1 1 IN IP4 0.0.0.0\ns=x\nt=0 0\nm=video 0 RTP/AVP 96\na=control:a\n", 1, nullptr},
      {"only metadata", kSession + "m=application 0 RTP/AVP 107\r\n", 0, "no audio or video stream"},
      {"empty", "", 0, "empty"},
      {"not SDP at all", "<html>404</html>", 0, "no audio or video stream"},
  };
  for (const SdpRow& row : rows) {
    lumora_rtsp::SdpDescription description;
    std::vector<std::string> notes;
    // The result must be true exactly when a stream is left; notes alone do not make the reading
    // fail.
    EXPECT_EQ(Read(row.sdp, description, notes), row.streams > 0) << row.what;
    EXPECT_EQ(description.streams.size(), row.streams) << row.what;
    // A row without a text demands no notes at all, so a tidy description must not raise one. A
    // row with a text allows further notes beside it.
    if (row.note == nullptr) {
      EXPECT_TRUE(notes.empty()) << row.what << ": " << (notes.empty() ? "" : notes[0]);
    } else {
      EXPECT_TRUE(Noted(notes, row.note)) << row.what;
    }
  }
}

// Three sections for three cases: a relative control, an absolute one, and neither control nor
// rtpmap.
TEST(SdpStreams, StreamsCarryControlPayloadTypeAndClock) {
  lumora_rtsp::SdpDescription description;
  std::vector<std::string> notes;
  // Placed before the first m= line, "a=control:*" speaks for the whole session and resolves to
  // the base.
  const std::string sdp = kSession + "a=control:*\r\n" + kVideo +
                          "m=audio 0 RTP/AVP 97\r\na=rtpmap:97 MPEG4-GENERIC/16000/1\r\na=control:rtsp://cam:554/live/a\r\n" +
                          "m=audio 0 RTP/AVP 8\r\n";
  ASSERT_TRUE(Read(sdp, description, notes));
  // Fatal on a mismatch, since the lines below index three streams.
  ASSERT_EQ(description.streams.size(), 3u);
  EXPECT_EQ(description.aggregateControl, kBase);
  EXPECT_EQ(description.streams[0].kind, MediaKind::kVideo);
  EXPECT_EQ(description.streams[0].control, "rtsp://cam:554/live/trackID=1");
  EXPECT_EQ(description.streams[0].encoding, "H264");
  EXPECT_EQ(description.streams[0].clockRate, 90000);
  EXPECT_EQ(description.streams[1].kind, MediaKind::kAudio);
  EXPECT_EQ(description.streams[1].control, "rtsp://cam:554/live/a");
  // The "/1" after the rate in the rtpmap is the channel count and must not disturb the clock
  // rate.
  EXPECT_EQ(description.streams[1].clockRate, 16000);
  // With no rtpmap, the number in the m= line is all there is to go by; 8 is one of RTP's static
  // payload types.
  EXPECT_EQ(description.streams[2].payloadTypes, std::vector<int>{8});
  EXPECT_EQ(description.streams[2].clockRate, 8000);  // static PCMA without rtpmap
  EXPECT_EQ(description.streams[2].control, kBase);   // no a=control: the base
}

}  // namespace
