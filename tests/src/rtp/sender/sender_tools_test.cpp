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

#include "lumora/g726_rtp_sph.h"
#include "lumora/media_types.h"
#include "lumora/rtp_sender.h"
#include "module/class_factories.h"
#include "push_source.h"
#include "rtp_graph.h"

namespace {

using Bytes = std::vector<BYTE>;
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

std::string Fixture(const std::string& name) { return std::string(LUMORA_RTP_SENDER_FIXTURES) + "/" + name; }

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The samples of a WAV file's data chunk.
Bytes WavData(const Bytes& wav) {
  for (size_t at = 12; at + 8 <= wav.size();) {
    const size_t size = wav[at + 4] | (wav[at + 5] << 8) | (wav[at + 6] << 16) | (size_t{wav[at + 7]} << 24);
    if (std::memcmp(&wav[at], "data", 4) == 0) return Bytes(wav.begin() + at + 8, wav.begin() + std::min(wav.size(), at + 8 + size));
    at += 8 + size + (size & 1);
  }
  return {};
}

template <class T>
T* Query(IUnknown* object, REFIID iid) {
  T* out = nullptr;
  object->QueryInterface(iid, reinterpret_cast<void**>(&out));
  return out;
}

IBaseFilter* Make(CUnknown* (*create)(LPUNKNOWN, HRESULT*)) {
  HRESULT hr = E_FAIL;
  CUnknown* object = create(nullptr, &hr);
  EXPECT_EQ(hr, S_OK);
  return Query<IBaseFilter>(object->NonDelegatingUnknown(), IID_IBaseFilter);
}

class SoundToTools : public rtp_test::RtpGraphTest, public ::testing::WithParamInterface<SoundCase> {
 protected:
  void TearDown() override {
    if (sender_ != nullptr) sender_->Release();
    if (packetiser_ != nullptr) packetiser_->Release();
    RtpGraphTest::TearDown();
  }

  // push source -> packetiser (one packet per 20 ms sample) -> sender, unicast to loopback.
  void Build(int port) {
    const SoundCase& c = GetParam();
    CMediaType type;
    type.SetType(&MEDIATYPE_Audio);
    const FOURCCMap g726(0x0045);
    type.SetSubtype(c.muLaw ? &MEDIASUBTYPE_MULAW : &g726);
    source_ = new rtp_test::PushSource(type, 4096);
    Add(source_, u"Sound");
    IBaseFilter* packetiser = Make(CreateG726RtpSphFilter);
    IBaseFilter* sender = Make(CreateDovlRtpSender);
    Add(packetiser, u"Packetiser");
    Add(sender, u"Sender");
    packetiser_ = Query<IG726RTPSPH>(packetiser, IID_IG726RTPSPH);
    sender_ = Query<IDOVLSend_DOVLRTPSender>(sender, IID_IDOVLSend_DOVLRTPSender);
    packetiser->Release();
    sender->Release();
    ASSERT_EQ(S_OK, packetiser_->put_PacketSize(0));
    ASSERT_EQ(S_OK, packetiser_->put_PayloadType(c.payloadType));
    ASSERT_EQ(S_OK, sender_->put_Multicast(0));
    ASSERT_EQ(S_OK, sender_->put_Address("127.0.0.1"));
    ASSERT_EQ(S_OK, sender_->put_Port(static_cast<ULONG>(port)));
    ASSERT_EQ(S_OK, Connect(source_, packetiser));
    ASSERT_EQ(S_OK, Connect(packetiser, sender));
    ASSERT_EQ(S_OK, Run());
    ASSERT_EQ(S_OK, sender_->StartSend());
  }

  // The input in 20 ms samples at the pace of live sound; true once the sender sent them all.
  bool Play(const Bytes& input) {
    const size_t chunk = GetParam().chunk;
    const auto start = std::chrono::steady_clock::now();
    DWORD packets = 0;
    for (size_t at = 0; at < input.size(); at += chunk, ++packets) {
      std::this_thread::sleep_until(start + milliseconds(20) * packets);
      if (source_->Push(input.data() + at, std::min(chunk, input.size() - at)) != S_OK) return false;
    }
    return rtp_test::WaitUntil([&] {
      DOVLSendSenderInfo info{};
      sender_->GetSenderInfo(&info);
      return info.packetCount == packets;
    });
  }

  rtp_test::PushSource* source_ = nullptr;
  IG726RTPSPH* packetiser_ = nullptr;
  IDOVLSend_DOVLRTPSender* sender_ = nullptr;
};

TEST_P(SoundToTools, GStreamerDecodesItToTheInputsPcm) {
  const SoundCase& c = GetParam();
  const int port = rtptest::FreePortPair();
  const std::string out = folder_.Child("gst.wav");
  rtptest::Background gst("gst-launch-1.0 -q -e udpsrc port=" + std::to_string(port) + " caps='" + c.gstCaps +
                          "' ! rtpjitterbuffer ! " + c.gstDecode + " ! wavenc ! filesink buffer-mode=unbuffered location='" + out + "'");
  ASSERT_TRUE(rtptest::WaitUntilPortHeld(port, kPatience)) << gst.Output();
  Build(port);
  const Bytes reference = ReadBytes(Fixture(c.reference));
  ASSERT_TRUE(Play(ReadBytes(Fixture(c.input))));
  // The jitter buffer hands out what it holds after its latency; then the end of the stream.
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return ReadBytes(out).size() >= 44 + reference.size(); }, 10000)) << gst.Output();
  gst.Interrupt();
  int exit = -1;
  ASSERT_TRUE(gst.Wait(kPatience, &exit)) << gst.Output();
  EXPECT_EQ(exit, 0) << gst.Output();
  const Bytes decoded = WavData(ReadBytes(out));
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
  const Bytes reference = ReadBytes(Fixture(c.reference));
  ASSERT_TRUE(Play(ReadBytes(Fixture(c.input))));
  // Every packet is written out as it is decoded (flush_packets): once the file holds all the
  // sound, ffmpeg has nothing more to give and goes with the test (it would wait out its
  // receive time-out, deaf to signals).
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return ReadBytes(out).size() >= reference.size(); }, 15000)) << ffmpeg.Output();
  EXPECT_TRUE(ReadBytes(out) == reference) << "ffmpeg's PCM differs from its decoding of the input";
}

INSTANTIATE_TEST_SUITE_P(Sound, SoundToTools, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
