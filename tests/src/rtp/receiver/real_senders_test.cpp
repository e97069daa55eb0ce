// The receiver against senders no one here wrote. ffmpeg's RTP muxer (H.264 payload type 98,
// MPEG-4 96, mu-law 0) on loopback: every packet arrives once, whole and in order on the pin,
// as its own sender reports count them, and the reports made of them show no loss and a jitter
// the pacing explains, in the payload's clock. GStreamer's rtpbin as a device in a network of
// its own: our sender reports table holds its reports and items, and rtpbin reads our receiver
// reports (its statistics carry our SSRC, no loss and the jitter).
#include <mutex>
#include <sstream>
#include <thread>

#include "common/byte_order.h"
#include "device_host.h"
#include "peer_process.h"
#include "receiver_fixture.h"
#include "rtp/session/rtp_header.h"
#include "session_fixture.h"

namespace rtp_receiver_test {
namespace {

struct FfmpegCase {
  const char* name;
  const char* input;
  const char* codec;
  BYTE payloadType;
  DWORD clockRate;
};

const FfmpegCase kFfmpegCases[] = {
    {"H264", "-f lavfi -i testsrc=size=320x240:rate=25", "-c:v libx264 -g 25 -tune zerolatency", 98, 90000},
    {"Mpeg4", "-f lavfi -i testsrc=size=320x240:rate=25", "-c:v mpeg4 -g 25", 96, 90000},
    {"Mulaw", "-f lavfi -i sine=frequency=440:sample_rate=8000", "-c:a pcm_mulaw", 0, 8000},
};

class FfmpegSender : public SessionWithPartner, public ::testing::WithParamInterface<FfmpegCase> {};

// ffmpeg's RTCP goes through a relay of the test's own on its way to the receiver, so that its
// last sender report (the one beside its BYE) is known here.
class RtcpRelay {
 public:
  explicit RtcpRelay(WORD to) : to_(to), thread_([this] { Run(); }) {}
  ~RtcpRelay() {
    stop_ = true;
    thread_.join();
  }
  WORD Port() const { return socket_.Port(); }
  // The packet and octet counts of the last sender report that passed.
  bool LastCounts(DWORD* packets, DWORD* octets) {
    std::lock_guard<std::mutex> guard(lock_);
    if (last_.size() < 28 || last_[1] != 200) return false;
    *packets = ReadBigEndian32(last_.data() + 20);
    *octets = ReadBigEndian32(last_.data() + 24);
    return true;
  }

 private:
  void Run() {
    while (!stop_) {
      Bytes datagram;
      if (!socket_.Receive(&datagram, 100)) continue;
      {
        std::lock_guard<std::mutex> guard(lock_);
        last_ = datagram;
      }
      socket_.SendTo(to_, datagram);
    }
  }
  WORD to_;
  UdpPeer socket_;
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  Bytes last_;
  std::thread thread_;
};

TEST_P(FfmpegSender, EveryPacketArrivesOnceWholeAndInOrder) {
  const FfmpegCase& c = GetParam();
  const LONG port = FreePortPair();
  StartSession(port);
  RtcpRelay relay(static_cast<WORD>(port + 1));
  PeerProcess ffmpeg;
  std::ostringstream command;
  command << "ffmpeg -nostdin -v error -re " << c.input << " -t 5 " << c.codec << " -payload_type "
          << static_cast<int>(c.payloadType) << " -rtpflags send_bye -f rtp 'rtp://127.0.0.1:" << port
          << "?rtcpport=" << relay.Port() << "&pkt_size=1200'";
  ffmpeg.Start(command.str());

  // While it streams: our reports about it.
  DWORD ssrc = 0;
  RtpReportBlockWords block{};
  bool haveBlock = false;
  while (!ffmpeg.Done()) {
    const auto senders = Senders();
    if (!senders.empty()) ssrc = senders.front();
    if (ssrc != 0 && OurBlockAbout(ssrc, &block)) haveBlock = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(ffmpeg.Wait(), 0) << ffmpeg.Output();
  // Its BYE ends it in the table.
  EXPECT_TRUE(WaitUntil([&] { return CountEvents(EC_USER + 4) >= 1; }, 5000));
  DWORD sentPackets = 0;
  DWORD sentOctets = 0;
  ASSERT_TRUE(relay.LastCounts(&sentPackets, &sentOctets));
  ASSERT_TRUE(WaitUntil([&] { return Delivered().size() >= sentPackets; }, 5000));
  EndSession();

  const std::vector<Bytes> packets = Delivered();
  ASSERT_GT(packets.size(), 20u);
  ASSERT_NE(ssrc, 0u) << "ffmpeg never counted as a sender";
  WORD expected = 0;
  ULONGLONG octets = 0;
  for (size_t i = 0; i < packets.size(); ++i) {
    RtpHeaderView header{};
    ASSERT_EQ(CheckRtpHeader(packets[i].data(), packets[i].size(), &header), RtpHeaderCheck::kOk) << i;
    EXPECT_EQ(header.ssrc, ssrc) << i;
    EXPECT_EQ(header.payloadType, c.payloadType) << i;
    if (i > 0) {
      EXPECT_EQ(header.sequence, expected) << "packet " << i << ": lost, repeated or out of order";
    }
    expected = static_cast<WORD>(header.sequence + 1);
    octets += header.payloadLength;
  }
  // Everything the sender counted in its last report arrived, every payload byte of it.
  EXPECT_EQ(packets.size(), sentPackets);
  EXPECT_EQ(octets, sentOctets);
  // Our reports: nothing lost, and a jitter of a paced stream in the payload's clock (well
  // below 20 ms).
  ASSERT_TRUE(haveBlock) << "no report about the stream went out";
  EXPECT_EQ(block.lost, 0u);
  EXPECT_LT(block.jitter, c.clockRate / 50) << "jitter " << block.jitter << " at " << c.clockRate << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Codecs, FfmpegSender, ::testing::ValuesIn(kFfmpegCases),
                         [](const ::testing::TestParamInfo<FfmpegCase>& info) { return std::string(info.param.name); });

// ---- GStreamer's rtpbin as a device, in a network of its own ------------------------------


class GStreamerDevice : public SessionWithPartner, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string skipped_;
};

TEST_P(GStreamerDevice, ReportsGoBothWays) {
  const bool inside = InsideNetworkNamespace(&skipped_);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  if (!inside) return;
  const std::string kind = GetParam();
  constexpr LONG kPort = 46000;  // the namespaces are the test's own
  rtptest::DeviceHost host;
  std::string why;
  ASSERT_TRUE(host.Make(&why)) << why;
  StartSession(kPort);
  PeerProcess device;
  device.Start("nsenter --net=" + host.Path() + " /usr/bin/python3 '" + ReceiverScript("gst_rtp_peer.py") + "' " +
               rtptest::kTestSideAddress + " " + std::to_string(kPort) + " 9 " + kind);
  DWORD ssrc = 0;
  RtpSenderInfoWords report{};
  std::string cname;
  RtpReportBlockWords block{};
  bool haveBlock = false;
  while (!device.Done()) {
    const auto senders = Senders();
    if (!senders.empty()) ssrc = senders.front();
    if (ssrc != 0) receiver_->GetSourceInfo(ssrc, &report);
    char* text = nullptr;
    if (ssrc != 0 && receiver_->GetSdesItem(ssrc, 1, &text) == S_OK) {
      cname = text;
      CoTaskMemFree(text);
    }
    if (ssrc != 0 && OurBlockAbout(ssrc, &block)) haveBlock = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(device.Wait(), 0) << device.Output();
  const DWORD local = LocalSsrc();
  EndSession();

  // Its stream and reports, read here.
  ASSERT_NE(ssrc, 0u) << device.Output();
  EXPECT_NE(report.ntpSeconds, 0u);
  EXPECT_GT(report.packetCount, 0u);
  EXPECT_NE(cname.find('@'), std::string::npos) << cname;
  const std::vector<Bytes> packets = Delivered();
  ASSERT_GT(packets.size(), 50u);
  ASSERT_TRUE(haveBlock);
  EXPECT_EQ(block.lost, 0u);

  // Ours, read there: rtpbin knows our SSRC from our reports and holds the block we made about
  // its stream: nothing lost, the jitter in the payload's clock, and a round trip from our LSR
  // and DLSR that is the loopback's (RFC 3550 6.4.1, in 1/65536 s).
  const auto sources = PeerSources(device.Output());
  const std::map<std::string, std::string>* us = nullptr;
  for (const auto& source : sources) {
    if (source.count("ssrc") && std::stoul(source.at("ssrc")) == local) us = &source;
  }
  ASSERT_NE(us, nullptr) << "rtpbin never heard our SSRC:\n" << device.Output();
  EXPECT_EQ(us->at("internal"), "0");
  EXPECT_EQ(us->at("rtcp-from").rfind(std::string(rtptest::kTestSideAddress) + ":", 0), 0u) << us->at("rtcp-from");
  ASSERT_EQ(us->at("have-rb"), "1") << device.Output();
  EXPECT_EQ(std::stoul(us->at("rb-ssrc")), ssrc);
  EXPECT_EQ(us->at("rb-packetslost"), "0");
  EXPECT_EQ(us->at("rb-fractionlost"), "0");
  const DWORD rate = kind == "pcmu" ? 8000 : 90000;
  EXPECT_LT(std::stoul(us->at("rb-jitter")), rate / 50) << "in the payload's clock";
  EXPECT_LT(std::stoul(us->at("rb-round-trip")), 65536u / 10) << "a round trip of less than 100 ms";
}

INSTANTIATE_TEST_SUITE_P(Kinds, GStreamerDevice, ::testing::Values("h264", "pcmu"));

}  // namespace
}  // namespace rtp_receiver_test
