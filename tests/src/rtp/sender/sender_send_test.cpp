// Sending: the packets the input pin queued leave by UDP to the destination with the sender's
// SSRC, are counted and logged; bad ones are dropped with a log line and the stream goes on;
// the queue while nothing is sent, pacing, the local port and names resolved once.
#include <debugapi.h>

#include <fstream>
#include <sstream>
#include <string>

#include "sender_fixture.h"

namespace rtp_sender_test {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(part) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

class SenderSend : public SenderTest, public ::testing::WithParamInterface<int> {};

TEST_P(SenderSend, PacketsLeaveWithTheSendersSsrcAndAreCounted) {
  const int family = GetParam();
  UdpPeer peer(family, FreePortPair());
  ASSERT_TRUE(peer.Ok());
  SendTo(family, peer.Port());
  ASSERT_EQ(S_OK, sender_->put_SSRC(0xCAFE0001));
  BuildGraph();
  ASSERT_EQ(S_OK, sender_->StartSend());
  const Bytes sent[] = {Packet(7, 1000, 0x11111111), Packet(8, 1160, 0x22222222), Packet(9, 1320, 0, 97, 160, 0x77)};
  for (const Bytes& packet : sent) Push(packet);
  for (const Bytes& packet : sent) {
    Bytes got;
    ASSERT_TRUE(peer.Receive(&got, 10000));
    Bytes expected = packet;
    expected[8] = 0xCA, expected[9] = 0xFE, expected[10] = 0x00, expected[11] = 0x01;
    EXPECT_EQ(got, expected);
  }
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return PacketsSent() == 3; }));
  DOVLSendSenderInfo info{};
  ASSERT_EQ(S_OK, sender_->GetSenderInfo(&info));
  EXPECT_EQ(info.packetCount, 3u);
  EXPECT_EQ(info.octetCount, 480u) << "payload bytes only";
  EXPECT_GE(info.rtpTimestamp, 1320u) << "carried on from the last packet's time stamp";
  EXPECT_LT(info.rtpTimestamp, 1320u + 8 * 10000);
}

INSTANTIATE_TEST_SUITE_P(Families, SenderSend, ::testing::Values(AF_INET, AF_INET6),
                         [](const auto& info) { return std::string(info.param == AF_INET ? "Ipv4" : "Ipv6"); });

// The system's port once the first packet left; a set local port for one run only.
TEST_F(SenderTest, LocalPortIsTheSystemsOnceSentOrTheOneSetForTheRun) {
  UdpPeer peer(AF_INET, FreePortPair());
  SendTo(AF_INET, peer.Port());
  BuildGraph();
  ULONG port = 0;
  ASSERT_EQ(S_OK, sender_->StartSend());
  EXPECT_EQ(E_FAIL, sender_->get_LocalPort(&port));
  Push(Packet(1, 0));
  Bytes got;
  WORD from = 0;
  ASSERT_TRUE(peer.Receive(&got, 10000, &from));
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return sender_->get_LocalPort(&port) == S_OK; }));
  EXPECT_EQ(port, from);
  ASSERT_EQ(S_OK, sender_->StopSend());
  EXPECT_EQ(E_FAIL, sender_->get_LocalPort(&port));

  const WORD chosen = FreePortPair();
  ASSERT_EQ(S_OK, sender_->put_LocalPort(chosen));
  ASSERT_EQ(S_OK, sender_->get_LocalPort(&port));
  EXPECT_EQ(port, chosen);
  ASSERT_EQ(S_OK, sender_->StartSend());
  Push(Packet(2, 160));
  ASSERT_TRUE(peer.Receive(&got, 10000, &from));
  EXPECT_EQ(from, chosen);
  ASSERT_EQ(S_OK, sender_->StopSend());
  EXPECT_EQ(E_FAIL, sender_->get_LocalPort(&port)) << "the set port held for that run only";
}

// A packet with the extension bit, one too short for a header and one too large for UDP are
// dropped, each with a log line, and not counted; the packets around them go.
TEST_F(SenderTest, BadPacketsAreDroppedWithALogLineAndTheStreamGoesOn) {
  lumora::platform::DebugOutputCapture debug;
  UdpPeer peer(AF_INET, FreePortPair());
  const WORD port = peer.Port();
  SendTo(AF_INET, port);
  const std::string path = folder_.Child("sender.log");
  ASSERT_EQ(S_OK, log_->put_LogFile(std::string(path).data()));
  ASSERT_EQ(S_OK, log_->put_LogMode(1));
  ASSERT_EQ(S_OK, sender_->put_SSRC(4242));
  BuildGraph();
  ASSERT_EQ(S_OK, sender_->StartSend());
  Push(Packet(1, 160));
  Push(Packet(2, 320, 1, 97, 160, 0x55, 0x90));
  Push(Bytes{0x80, 0x61, 0x00, 0x03, 0, 0, 0, 1});
  Push(Packet(4, 640, 1, 97, 70000));
  Push(Packet(5, 800));
  std::vector<WORD> sequences;
  Bytes got;
  while (sequences.size() < 2 && peer.Receive(&got, 10000)) sequences.push_back(SequenceOf(got));
  EXPECT_EQ(sequences, (std::vector<WORD>{1, 5}));
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return PacketsSent() == 2; }));
  DOVLSendSenderInfo info{};
  sender_->GetSenderInfo(&info);
  EXPECT_EQ(info.octetCount, 320u);
  EXPECT_FALSE(peer.Receive(&got, 200)) << "nothing else left";

  const std::string log = ReadText(path);
  const std::vector<std::string> header = LinesWith(log, "***RTP Header Error***");
  ASSERT_EQ(header.size(), 2u) << log;
  const std::string p = std::to_string(port);
  EXPECT_NE(header[0].find(", 160, 127.0.0.1, " + p + ", 0, 97, 2, 320, 4242, "), std::string::npos) << header[0];
  EXPECT_NE(header[1].find(", 0, 127.0.0.1, " + p + ", 0, 0, 0, 0, 0, "), std::string::npos) << header[1];
  const std::vector<std::string> socket = LinesWith(log, "***Socket Error***");
  ASSERT_EQ(socket.size(), 1u) << log;
  EXPECT_NE(socket[0].find(", 70000, 127.0.0.1, " + p + ", 0, 97, 4, 640, 4242, "), std::string::npos) << socket[0];
  EXPECT_TRUE(LinesWith(log, "Success").empty()) << "mode 1 logs failures only:\n" << log;
  EXPECT_TRUE(debug.Contains("a packet of 8 bytes holds no RTP header"));
}

// Mode 2 adds a line per packet sent: counter, time, payload length, destination, port,
// marker, payload type, sequence, time stamp, SSRC, packets waiting.
TEST_F(SenderTest, ModeTwoLogsEveryPacketSent) {
  UdpPeer peer(AF_INET, FreePortPair());
  SendTo(AF_INET, peer.Port());
  const std::string path = folder_.Child("every.log");
  ASSERT_EQ(S_OK, log_->put_LogFile(std::string(path).data()));
  ASSERT_EQ(S_OK, log_->put_LogMode(2));
  ASSERT_EQ(S_OK, sender_->put_SSRC(77));
  BuildGraph();
  ASSERT_EQ(S_OK, sender_->StartSend());
  Bytes marked = Packet(300, 48000, 1, 100, 20);
  marked[1] |= 0x80;
  Push(marked);
  Push(Packet(301, 48160, 1, 100, 20));
  Bytes got;
  ASSERT_TRUE(peer.Receive(&got, 10000));
  ASSERT_TRUE(peer.Receive(&got, 10000));
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return LinesWith(ReadText(path), "Success").size() == 2; }));
  const std::vector<std::string> lines = LinesWith(ReadText(path), "Success");
  const std::string p = std::to_string(peer.Port());
  EXPECT_EQ(lines[0].rfind("0, ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(", 20, 127.0.0.1, " + p + ", 1, 100, 300, 48000, 77, "), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].rfind("1, ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find(", 20, 127.0.0.1, " + p + ", 0, 100, 301, 48160, 77, 0, Success"), std::string::npos)
      << lines[1];
  const std::string head = ReadText(path).substr(0, 40);
  EXPECT_EQ(head.rfind("\n#[DOVL RTP Sender][", 0), 0u) << head;
}

// While nothing is sent the queue keeps the newest packets, up to its limit; the oldest go and
// are counted. Sending then starts with the oldest kept.
TEST_F(SenderTest, QueueKeepsTheNewestPacketsWhileNothingIsSent) {
  UdpPeer peer(AF_INET, FreePortPair());
  SendTo(AF_INET, peer.Port());
  BuildGraph();
  const int extra = 52;
  for (int i = 0; i < kDOVLSendMaxQueuedPackets + extra; ++i) Push(Packet(static_cast<WORD>(i), i * 160u, 1, 97, 8));
  EXPECT_EQ(core_->QueuedPackets(), kDOVLSendMaxQueuedPackets);
  EXPECT_EQ(core_->DroppedPackets(), extra);
  ASSERT_EQ(S_OK, sender_->StartSend());
  Bytes got;
  ASSERT_TRUE(peer.Receive(&got, 10000));
  EXPECT_EQ(SequenceOf(got), extra);
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return PacketsSent() == kDOVLSendMaxQueuedPackets; }));
}

TEST_F(SenderTest, StoppingTheGraphEmptiesTheQueueButSendingGoesOn) {
  UdpPeer peer(AF_INET, FreePortPair());
  SendTo(AF_INET, peer.Port());
  BuildGraph();
  for (WORD i = 0; i < 5; ++i) Push(Packet(i, 0));
  EXPECT_EQ(core_->QueuedPackets(), 5);
  ASSERT_EQ(S_OK, Stop());
  EXPECT_EQ(core_->QueuedPackets(), 0);
  ASSERT_EQ(S_OK, sender_->StartSend());
  ASSERT_EQ(S_OK, Run());
  Push(Packet(9, 0));
  Bytes got;
  ASSERT_TRUE(peer.Receive(&got, 10000));
  EXPECT_EQ(SequenceOf(got), 9);
  ASSERT_EQ(S_OK, Stop());
  LONG sending = 0;
  sender_->get_Sending(&sending);
  EXPECT_EQ(sending, 1) << "the graph's state does not stop sending";
}

// With a pause of 100 ms, packets leave at least that far apart whatever the input rate.
TEST_F(SenderTest, PacingPausesAfterEachPacket) {
  UdpPeer peer(AF_INET, FreePortPair());
  SendTo(AF_INET, peer.Port());
  ASSERT_EQ(S_OK, sender_->put_Pacing(1));
  ASSERT_EQ(S_OK, sender_->put_PacketPause(100));
  BuildGraph();
  for (WORD i = 0; i < 4; ++i) Push(Packet(i, 0));
  ASSERT_EQ(S_OK, sender_->StartSend());
  std::vector<DWORD> arrivals;
  Bytes got;
  while (arrivals.size() < 4 && peer.Receive(&got, 10000)) arrivals.push_back(timeGetTime());
  ASSERT_EQ(arrivals.size(), 4u);
  EXPECT_GE(arrivals[3] - arrivals[0], 3u * 100 - 15);
  // A stop does not wait out the pause.
  const DWORD before = timeGetTime();
  ASSERT_EQ(S_OK, sender_->StopSend());
  EXPECT_LT(timeGetTime() - before, 30000u);
}

// A name is resolved when sending starts, in either family, and the packets go to what it
// resolved to (not to the name read as a dotted IPv4 address).
TEST_F(SenderTest, ANameIsResolvedOnceAndTheStreamGoesToItsAddress) {
  const WORD port = FreePortPair();
  UdpPeer v4(AF_INET, port);
  UdpPeer v6(AF_INET6, port);
  ASSERT_TRUE(v4.Ok());
  ASSERT_TRUE(v6.Ok());
  ASSERT_EQ(S_OK, sender_->put_Multicast(0));
  ASSERT_EQ(S_OK, sender_->put_Address("localhost"));
  ASSERT_EQ(S_OK, sender_->put_Port(port));
  BuildGraph();
  ASSERT_EQ(S_OK, sender_->StartSend());
  Push(Packet(1, 0));
  Bytes got;
  const bool arrived = v4.Receive(&got, 5000) || v6.Receive(&got, 5000);
  ASSERT_TRUE(arrived);
  EXPECT_EQ(SequenceOf(got), 1);
}

}  // namespace
}  // namespace rtp_sender_test
