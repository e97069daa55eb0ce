// Multicast in network namespaces the tests make: reception from an IPv4 and an IPv6 group
// joined with the group and interface of the settings, and a whole session with GStreamer's
// rtpbin streaming to a group from a network of its own while it reads our reports there.
#include <thread>

#include "packets.h"
#include "device_host.h"
#include "peer_process.h"
#include "receiver_fixture.h"
#include "rtp/session/rtp_header.h"
#include "session_fixture.h"

namespace rtp_receiver_test {
namespace {

struct GroupCase {
  const char* name;
  int family;
  const char* group;
};

class MulticastReception : public ReceiverTest, public ::testing::WithParamInterface<GroupCase> {
 protected:
  std::string skipped_;
};

TEST_P(MulticastReception, JoinsTheGroupAndDeliversItsPackets) {
  const bool inside = InsideNetworkNamespace(&skipped_);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  if (!inside) return;
  const GroupCase& c = GetParam();
  MakeReceiver(Build::kCamera);
  BuildGraph();
  Run();
  constexpr LONG kPort = 46100;
  ASSERT_EQ(receiver_->put_Multicast(1), S_OK);
  ASSERT_EQ(receiver_->put_ReceiveMode(c.family == AF_INET6 ? 1 : 0), S_OK);
  const HRESULT set = c.family == AF_INET6 ? receiver_->put_MulticastAddressV6(const_cast<char*>(c.group))
                                           : receiver_->put_MulticastAddress(const_cast<char*>(c.group));
  ASSERT_EQ(set, S_OK);
  ASSERT_EQ(receiver_->put_Port(kPort), S_OK);
  ASSERT_EQ(receiver_->put_DeliveryMode(0), S_OK);
  std::string page = "sDelivery=multi\r\n";  // the camera keeps its settings for a multicasting device
  ASSERT_EQ(http_->ParseParameters(page.data(), static_cast<LONG>(page.size())), S_OK);
  ASSERT_EQ(receiver_->StartReceive(), S_OK);
  EXPECT_EQ(Port(), kPort) << "a group's port is not searched";
  UdpPeer sender(c.family, 0, c.family == AF_INET6 ? "::" : "0.0.0.0");
  std::vector<Bytes> sent;
  for (WORD seq = 0; seq < 30; ++seq) {
    sent.push_back(rtp_session_test::RtpPacket(seq, seq * 3600u, 0xABCD0001, 96, 500));
    ASSERT_TRUE(sender.SendTo(static_cast<WORD>(kPort), sent.back(), c.group));
  }
  ASSERT_TRUE(WaitUntil([&] { return Delivered().size() >= sent.size(); }));
  EXPECT_EQ(Delivered(), sent);
  EXPECT_GT(filter_->Data().grantedReceiveBuffer.load(), 0) << "the buffer the system granted is reported";
  ASSERT_EQ(receiver_->StopReceive(), S_OK);
  // Left the group: nothing more arrives.
  ASSERT_TRUE(sender.SendTo(static_cast<WORD>(kPort), sent.front(), c.group));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Delivered().size(), sent.size());
}

INSTANTIATE_TEST_SUITE_P(Groups, MulticastReception,
                         ::testing::Values(GroupCase{"Ipv4", AF_INET, "239.255.20.1"},
                                           GroupCase{"Ipv6", AF_INET6, "ff15::20:1"}),
                         [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });


class MulticastSession : public SessionWithPartner {
 protected:
  std::string skipped_;
};

TEST_F(MulticastSession, GStreamerStreamsToTheGroupAndReadsOurReportsThere) {
  const bool inside = InsideNetworkNamespace(&skipped_);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  if (!inside) return;
  constexpr LONG kPort = 46200;
  constexpr const char* kGroup = "239.255.9.77";  // routed over the pair to the device's host
  // The group is joined on the interface its route names: the pair must stand first.
  rtptest::DeviceHost host;
  std::string why;
  ASSERT_TRUE(host.Make(&why)) << why;
  StartSession(kPort, kGroup);
  PeerProcess device;
  device.Start("nsenter --net=" + host.Path() + " /usr/bin/python3 '" + ReceiverScript("gst_rtp_peer.py") + "' " + kGroup +
               " " + std::to_string(kPort) + " 9 h264");
  DWORD ssrc = 0;
  while (!device.Done()) {
    const auto senders = Senders();
    if (!senders.empty()) ssrc = senders.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(device.Wait(), 0) << device.Output();
  const DWORD local = LocalSsrc();
  EndSession();
  ASSERT_NE(ssrc, 0u) << device.Output();
  EXPECT_GT(Delivered().size(), 50u);
  const std::map<std::string, std::string>* us = nullptr;
  const auto sources = PeerSources(device.Output());
  for (const auto& source : sources) {
    if (source.count("ssrc") && std::stoul(source.at("ssrc")) == local) us = &source;
  }
  ASSERT_NE(us, nullptr) << "our reports did not reach the group:\n" << device.Output();
  ASSERT_EQ(us->at("have-rb"), "1");
  EXPECT_EQ(std::stoul(us->at("rb-ssrc")), ssrc);
  EXPECT_EQ(us->at("rb-packetslost"), "0");
}

}  // namespace
}  // namespace rtp_receiver_test
