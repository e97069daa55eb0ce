// Sound through the packetiser and the sender to decoders no one here wrote: GStreamer's
// depayloaders with its libav G.726 decoder or its mu-law decoder, and ffmpeg reading an SDP
// of the stream, each decode to the PCM that ffmpeg decodes the packetiser's input to.
//
// G.726 travels in either packing of its code words; the packetiser sends what its encoder
// gives. RFC 3551 packing is "G726-32" to ffmpeg; GStreamer's depayloader reads G726-32 as the
// AAL2 packing unless told otherwise (its force-aal2, on by default "for compatibility with bad
// payloaders"), so an RFC 3551 stream is received with force-aal2=false and an AAL2 stream
// with GStreamer's defaults, which ffmpeg knows as "AAL2-G726-32".
// Before the platform's headers, whose `interface` macro it would meet.
#include "rtp_test_support.h"

#include <gtest/gtest.h>

#include <streams.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sound_graph.h"

namespace {

using Bytes = std::vector<BYTE>;
using rtp_sender_test::ReadFileBytes;
using rtp_sender_test::SoundFixture;
using std::chrono::milliseconds;

constexpr milliseconds kPatience{20000};

struct SoundCase {
  const char* name;
  bool muLaw;
  const char* input;      // the packetiser's input, in the fixtures
  const char* reference;  // what ffmpeg decodes it to
  size_t chunk;           // bytes per 20 ms
  LONG payloadType;
  const char* gstCaps;
  const char* gstDecode;  // depayloader and decoder
  const char* sdpEncoding;
};

const SoundCase kCases[] = {
    {"G726Rfc3551", false, "tone.g726", "tone_g726.s16", 80, 97,
     "application/x-rtp,media=audio,clock-rate=8000,encoding-name=G726-32,payload=97",
     "rtpg726depay force-aal2=false ! avdec_g726", "G726-32"},
    {"G726Aal2", false, "tone_aal2.g726", "tone_aal2.s16", 80, 98,
     "application/x-rtp,media=audio,clock-rate=8000,encoding-name=G726-32,payload=98", "rtpg726depay ! avdec_g726",
     "AAL2-G726-32"},
    {"MuLaw", true, "tone.ul", "tone_ul.s16", 160, 96,
     "application/x-rtp,media=audio,clock-rate=8000,encoding-name=PCMU,payload=96", "rtppcmudepay ! mulawdec", "PCMU"},
};

// The samples of a WAV file's data chunk.
Bytes WavData(const Bytes& wav) {
  for (size_t at = 12; at + 8 <= wav.size();) {
    const size_t size = wav[at + 4] | (wav[at + 5] << 8) | (wav[at + 6] << 16) | (size_t{wav[at + 7]} << 24);
    if (std::memcmp(&wav[at], "data", 4) == 0) return Bytes(wav.begin() + at + 8, wav.begin() + std::min(wav.size(), at + 8 + size));
    at += 8 + size + (size & 1);
  }
  return {};
}

class SoundToTools : public rtp_sender_test::SoundGraph, public ::testing::WithParamInterface<SoundCase> {
 protected:
  // Unicast to loopback, RTP only.
  void Build(int port) {
    BuildSound(GetParam().muLaw, GetParam().payloadType);
    ASSERT_EQ(S_OK, sender_->put_Multicast(0));
    ASSERT_EQ(S_OK, sender_->put_Address("127.0.0.1"));
    ASSERT_EQ(S_OK, sender_->put_Port(static_cast<ULONG>(port)));
    ASSERT_EQ(S_OK, sender_->StartSend());
  }
  bool PlayInput() { return Play(ReadFileBytes(SoundFixture(GetParam().input)), GetParam().chunk); }
};

TEST_P(SoundToTools, GStreamerDecodesItToTheInputsPcm) {
  const SoundCase& c = GetParam();
  const int port = rtptest::FreePortPair();
  const std::string out = folder_.Child("gst.wav");
  rtptest::Background gst("gst-launch-1.0 -q -e udpsrc port=" + std::to_string(port) + " caps='" + c.gstCaps +
                          "' ! rtpjitterbuffer ! " + c.gstDecode + " ! wavenc ! filesink buffer-mode=unbuffered location='" + out + "'");
  ASSERT_TRUE(rtptest::WaitUntilPortHeld(port, kPatience)) << gst.Output();
  Build(port);
  const Bytes reference = ReadFileBytes(SoundFixture(c.reference));
  ASSERT_TRUE(PlayInput());
  // The jitter buffer hands out what it holds after its latency; then the end of the stream.
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return ReadFileBytes(out).size() >= 44 + reference.size(); }, 10000)) << gst.Output();
  gst.Interrupt();
  int exit = -1;
  ASSERT_TRUE(gst.Wait(kPatience, &exit)) << gst.Output();
  EXPECT_EQ(exit, 0) << gst.Output();
  const Bytes decoded = WavData(ReadFileBytes(out));
  ASSERT_EQ(decoded.size(), reference.size());
  EXPECT_TRUE(decoded == reference) << "GStreamer's PCM differs from ffmpeg's decoding of the input";
}

TEST_P(SoundToTools, FfmpegDecodesItFromAnSdpToTheInputsPcm) {
  const SoundCase& c = GetParam();
  const int port = rtptest::FreePortPair();
  const std::string sdp = folder_.Child("stream.sdp");
  {
    std::ofstream file(sdp);
    file << "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=lumora\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio " << port
         << " RTP/AVP " << c.payloadType << "\r\na=rtpmap:" << c.payloadType << " " << c.sdpEncoding << "/8000\r\n";
  }
  const std::string out = folder_.Child("ffmpeg.s16");
  // A short look at the stream before decoding: the SDP says all there is to know.
  rtptest::Background ffmpeg("ffmpeg -nostdin -y -v warning -analyzeduration 200000 -protocol_whitelist file,udp,rtp -i '" + sdp +
                             "' -flush_packets 1 -f s16le -ac 1 '" + out + "'");
  ASSERT_TRUE(rtptest::WaitUntilPortHeld(port, kPatience)) << ffmpeg.Output();
  Build(port);
  const Bytes reference = ReadFileBytes(SoundFixture(c.reference));
  ASSERT_TRUE(PlayInput());
  // Every packet is written out as it is decoded (flush_packets): once the file holds all the
  // sound, ffmpeg has nothing more to give and goes with the test (it would wait out its
  // receive time-out, deaf to signals).
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return ReadFileBytes(out).size() >= reference.size(); }, 15000)) << ffmpeg.Output();
  EXPECT_TRUE(ReadFileBytes(out) == reference) << "ffmpeg's PCM differs from its decoding of the input";
}

INSTANTIATE_TEST_SUITE_P(Sound, SoundToTools, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
