// The receive channel on loopback: every packet reaches the "RTP Packet" pin whole and in
// order, datagrams that are no RTP packets are dropped without stopping reception, the port
// search settles on a free even port that get_Port then reports, packets are dropped while the
// graph does not run, and the host's counter counts what was queued.
#include <random>
#include <thread>

#include "packets.h"
#include "receiver_fixture.h"

namespace rtp_receiver_test {
namespace {

using rtp_session_test::RtpPacket;

class ReceiveChannel : public ReceiverTest, public ::testing::WithParamInterface<Build> {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    MakeReceiver(GetParam());
    BuildGraph();
  }
};

// A packet whose payload numbers it, so that order and wholeness can be told apart.
Bytes Numbered(WORD sequence, size_t payload) {
  Bytes packet = RtpPacket(sequence, sequence * 3000u, 0x1234ABCD, 96, payload);
  for (size_t i = 12; i < packet.size(); ++i) packet[i] = static_cast<BYTE>(sequence + i);
  return packet;
}

TEST_P(ReceiveChannel, DeliversEveryPacketWholeAndInOrder) {
  const LONG port = FreePortPair();
  StartUnicast(port);
  Run();
  UdpPeer sender;
  std::vector<Bytes> sent;
  for (WORD seq = 100; seq < 400; ++seq) {
    sent.push_back(Numbered(seq, 20 + seq % 1200));
    ASSERT_TRUE(sender.SendTo(static_cast<WORD>(port), sent.back()));
    if (seq % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(WaitUntil([&] { return Delivered().size() >= sent.size(); }));
  EXPECT_EQ(Delivered(), sent);
  // No time stamps: downstream times by the RTP headers.
  for (const auto& sample : sink_->Samples()) EXPECT_EQ(sample.timeResult, VFW_E_SAMPLE_TIME_NOT_SET);
}

TEST_P(ReceiveChannel, DropsWhatIsNoRtpPacketAndKeepsReceiving) {
  const LONG port = FreePortPair();
  StartUnicast(port);
  Run();
  UdpPeer sender;
  Bytes extension = Numbered(2, 8);
  extension[0] = 0x90;  // an extension head of one word, then its word: inside the datagram
  extension[12] = 0xAB;
  extension[13] = 0xAC;
  extension[14] = 0;
  extension[15] = 1;
  struct Case {
    const char* what;
    Bytes datagram;
  };
  Bytes csrcPastEnd = Numbered(9, 0);
  csrcPastEnd[0] = 0x82;  // two CSRCs announced, none there
  Bytes extensionPastEnd = Numbered(9, 2);
  extensionPastEnd[0] = 0x90;  // an extension head that does not fit
  Bytes extensionWordsPastEnd = Numbered(9, 4);
  extensionWordsPastEnd[0] = 0x90;
  extensionWordsPastEnd[15] = 9;  // nine words announced, none there
  Bytes version1 = Numbered(9, 10);
  version1[0] = 0x40;
  Bytes padding = Numbered(9, 10);
  padding[0] = 0xA0;
  padding.back() = 2;
  Bytes csrc = Numbered(9, 10);
  csrc[0] = 0x81;
  const Bytes whole = Numbered(9, 0);
  const Case cases[] = {
      {"empty", {}},
      {"one byte", {0x80}},
      {"eleven bytes", Bytes(whole.begin(), whole.begin() + 11)},
      {"version 1", version1},
      {"CSRC list past the end", csrcPastEnd},
      {"extension head past the end", extensionPastEnd},
      {"extension words past the end", extensionWordsPastEnd},
      {"padding (not taken)", padding},
      {"a CSRC (not taken)", csrc},
  };
  std::vector<Bytes> expected;
  expected.push_back(Numbered(1, 10));
  ASSERT_TRUE(sender.SendTo(static_cast<WORD>(port), expected.back()));
  for (const Case& c : cases) ASSERT_TRUE(sender.SendTo(static_cast<WORD>(port), c.datagram)) << c.what;
  expected.push_back(extension);
  ASSERT_TRUE(sender.SendTo(static_cast<WORD>(port), extension));
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    Bytes noise(random() % 80);
    for (BYTE& b : noise) b = static_cast<BYTE>(random());
    if (!noise.empty()) noise[0] &= 0x3F;  // never version 2
    ASSERT_TRUE(sender.SendTo(static_cast<WORD>(port), noise));
  }
  expected.push_back(Numbered(3, 10));
  ASSERT_TRUE(sender.SendTo(static_cast<WORD>(port), expected.back()));
  ASSERT_TRUE(WaitUntil([&] { return Delivered().size() >= expected.size(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Delivered(), expected);
  EXPECT_EQ(filter_->Data().droppedDatagrams.load(), std::size(cases) + 200u);
  LONG receiving = 0;
  ASSERT_EQ(receiver_->get_Receiving(&receiving), S_OK);
  EXPECT_EQ(receiving, 1);
}

TEST_P(ReceiveChannel, PortSearchSettlesOnTheNextFreeEvenPortAndReportsIt) {
  const LONG port = FreePortPair();
  UdpPeer squatter(AF_INET, static_cast<WORD>(port), "0.0.0.0");
  StartUnicast(port);
  EXPECT_EQ(Port(), port + 2);
  Run();
  UdpPeer sender;
  ASSERT_TRUE(sender.SendTo(static_cast<WORD>(port + 2), Numbered(5, 10)));
  EXPECT_TRUE(WaitUntil([&] { return Delivered().size() == 1; }));
}

TEST_P(ReceiveChannel, DropsPacketsWhileTheGraphDoesNotRunAndLeavesTheTableAlone) {
  const LONG port = FreePortPair();
  StartUnicast(port);
  ASSERT_TRUE(SUCCEEDED(control_->Pause()));
  UdpPeer sender;
  for (WORD seq = 0; seq < 5; ++seq) ASSERT_TRUE(sender.SendTo(static_cast<WORD>(port), Numbered(seq, 10)));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(filter_->Data().receivedPackets.load(), 0u);
  {
    CAutoLock list(&filter_->Data().listLock);
    EXPECT_EQ(filter_->Data().session.Table().Count(), 1u);  // the local record only
  }
  Run();
  ASSERT_TRUE(sender.SendTo(static_cast<WORD>(port), Numbered(5, 10)));
  ASSERT_TRUE(WaitUntil([&] { return Delivered().size() == 1; }));
  EXPECT_EQ(Delivered()[0], Numbered(5, 10));
}

TEST_P(ReceiveChannel, HostCounterCountsQueuedPacketsAndWraps) {
  DWORD counter = 0xFFFFFFFEu;
  ASSERT_EQ(receiver_->put_PacketCounter(&counter), S_OK);
  DWORD* given = nullptr;
  ASSERT_EQ(receiver_->get_PacketCounter(&given), S_OK);
  EXPECT_EQ(given, &counter);
  const LONG port = FreePortPair();
  StartUnicast(port);
  Run();
  UdpPeer sender;
  for (WORD seq = 0; seq < 3; ++seq) ASSERT_TRUE(sender.SendTo(static_cast<WORD>(port), Numbered(seq, 10)));
  ASSERT_TRUE(WaitUntil([&] { return __atomic_load_n(&counter, __ATOMIC_RELAXED) == 1u; }));
  ASSERT_EQ(receiver_->StopReceive(), S_OK);
}

TEST_P(ReceiveChannel, ReceivesUnicastIpv6OnLoopback) {
  const LONG port = FreePortPair();
  ASSERT_EQ(receiver_->put_ReceiveMode(1), S_OK);
  StartUnicast(port);
  Run();
  UdpPeer sender(AF_INET6);
  std::vector<Bytes> sent;
  for (WORD seq = 0; seq < 20; ++seq) {
    sent.push_back(Numbered(seq, 100));
    ASSERT_TRUE(sender.SendTo(static_cast<WORD>(port), sent.back()));
  }
  ASSERT_TRUE(WaitUntil([&] { return Delivered().size() >= sent.size(); }));
  EXPECT_EQ(Delivered(), sent);
}

TEST_P(ReceiveChannel, StopsAndStartsAgainOnTheSamePort) {
  const LONG port = FreePortPair();
  StartUnicast(port);
  EXPECT_EQ(receiver_->StopReceive(), S_OK);
  EXPECT_EQ(receiver_->StopReceive(), E_FAIL);  // nothing runs
  EXPECT_EQ(receiver_->put_Port(port), S_OK);
  EXPECT_EQ(receiver_->StartReceive(), S_OK);
  EXPECT_EQ(Port(), port);
  EXPECT_EQ(receiver_->put_Port(port + 2), E_FAIL);  // not while a channel runs
}

INSTANTIATE_TEST_SUITE_P(Builds, ReceiveChannel, ::testing::Values(Build::kRecorder, Build::kCamera), BuildName);

}  // namespace
}  // namespace rtp_receiver_test
