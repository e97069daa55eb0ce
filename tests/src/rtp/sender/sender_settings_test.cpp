// The sender's settings interface: defaults, bounds, the address switched with the mode, and
// the refusals while a worker thread runs.
#include <string>

#include "sender_fixture.h"

namespace rtp_sender_test {
namespace {

using SenderSettings = SenderTest;

// The buffer holds 255 characters and a terminator, matching put_Address, which refuses 256
// characters. It is zeroed so that a getter that writes nothing yields an empty string.
std::string Address(IDOVLSend_DOVLRTPSender* sender) {
  char text[256] = {};
  sender->get_Address(text);
  return text;
}

TEST_F(SenderSettings, DefaultsOfANewSender) {
  // The start values here and for the option below differ from the expected defaults, so a getter
  // that returns S_OK without writing is noticed.
  LONG number = -1;
  ULONG value = 0;
  EXPECT_EQ(S_OK, sender_->get_Multicast(&number));
  EXPECT_EQ(number, 1);
  EXPECT_EQ(Address(sender_), "224.0.0.20");
  EXPECT_EQ(S_OK, sender_->get_Port(&value));
  EXPECT_EQ(value, 1502u);
  EXPECT_EQ(E_FAIL, sender_->get_LocalPort(&value)) << "nothing sent yet";
  EXPECT_EQ(S_OK, sender_->get_TTL(&value));
  EXPECT_EQ(value, 16u);
  EXPECT_EQ(S_OK, sender_->get_SSRC(&value));
  EXPECT_EQ(value, 1000u);
  EXPECT_EQ(S_OK, sender_->get_SenderInterval(&number));
  EXPECT_EQ(number, 64);
  EXPECT_EQ(S_OK, sender_->get_RtcpBandwidth(&number));
  EXPECT_EQ(number, 8000);
  EXPECT_EQ(S_OK, sender_->get_Pacing(&number));
  EXPECT_EQ(number, 0);
  EXPECT_EQ(S_OK, sender_->get_Sending(&number));
  EXPECT_EQ(number, 0);
  BYTE option = 9;
  EXPECT_EQ(S_OK, sender_->get_SendOption(&option));
  EXPECT_EQ(option, 0);
}

// One switch of mode: address is set first, multicast is the mode switched to, and shown is the
// address expected afterwards.
struct ModeCase {
  const char* name;
  const char* address;
  LONG multicast;
  const char* shown;
};

class SenderModes : public SenderTest, public ::testing::WithParamInterface<ModeCase> {};

// An address that does not suit the new mode gives way to the mode's default.
TEST_P(SenderModes, AddressFollowsTheMode) {
  const ModeCase& c = GetParam();
  ASSERT_EQ(S_OK, sender_->put_Multicast(c.multicast == 1 ? 0 : 1));
  ASSERT_EQ(S_OK, sender_->put_Address(c.address));
  ASSERT_EQ(S_OK, sender_->put_Multicast(c.multicast));
  EXPECT_EQ(Address(sender_), c.shown);
}

// The defaults are IPv4 in both directions, so the IPv6 group ff15::1:2 also gives way to 0.0.0.0.
// A host name counts as unicast and is kept or replaced accordingly.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SenderModes,
    ::testing::Values(ModeCase{"DefaultGroupToUnicast", "224.0.0.20", 0, "0.0.0.0"},
                      ModeCase{"GroupKeptInMulticast", "239.1.2.3", 1, "239.1.2.3"},
                      ModeCase{"UnicastToMulticast", "10.1.2.3", 1, "224.0.0.20"},
                      ModeCase{"UnicastKept", "10.1.2.3", 0, "10.1.2.3"},
                      ModeCase{"Ipv6GroupKeptInMulticast", "ff15::1:2", 1, "ff15::1:2"},
                      ModeCase{"Ipv6GroupToUnicast", "ff15::1:2", 0, "0.0.0.0"},
                      ModeCase{"Ipv6UnicastKept", "::1", 0, "::1"},
                      ModeCase{"NameKeptInUnicast", "localhost", 0, "localhost"},
                      ModeCase{"NameToMulticast", "localhost", 1, "224.0.0.20"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SenderSettings, BoundsOfTheNumbers) {
  EXPECT_EQ(S_OK, sender_->put_Port(5004));
  ULONG value = 0;
  sender_->get_Port(&value);
  EXPECT_EQ(value, 5004u);
  EXPECT_EQ(E_FAIL, sender_->put_Port(5005)) << "odd";
  // 65536 is even, so it is the range and not the parity that refuses it.
  EXPECT_EQ(E_FAIL, sender_->put_Port(65536));
  // A refused value leaves the former one in place.
  sender_->get_Port(&value);
  EXPECT_EQ(value, 5004u);
  EXPECT_EQ(E_FAIL, sender_->put_LocalPort(65536));
  // 127 is the highest TTL taken, so 128 is the first one refused.
  EXPECT_EQ(E_FAIL, sender_->put_TTL(128));
  EXPECT_EQ(S_OK, sender_->put_TTL(127));
  EXPECT_EQ(E_FAIL, sender_->put_Multicast(2));
  EXPECT_EQ(E_FAIL, sender_->put_Pacing(2));
  EXPECT_EQ(E_FAIL, sender_->put_SendOption(1));
  EXPECT_EQ(E_FAIL, sender_->put_RtcpBandwidth(0));
  // One above the upper limit of 1000000, while the 0 before it is one below the lower limit.
  EXPECT_EQ(E_FAIL, sender_->put_RtcpBandwidth(1000001));
  EXPECT_EQ(S_OK, sender_->put_RtcpBandwidth(64000));
  LONG number = 0;
  sender_->get_RtcpBandwidth(&number);
  EXPECT_EQ(number, 64000);
  EXPECT_EQ(E_FAIL, sender_->put_Address(std::string(256, 'a').c_str()));
  // A name must resolve when it is set. The top-level domain .invalid is reserved and never
  // resolves.
  EXPECT_EQ(E_FAIL, sender_->put_Address("no-such-host.invalid"));
  EXPECT_EQ(S_OK, sender_->put_Reserved(5));
  EXPECT_EQ(S_OK, sender_->get_Reserved(&number));
}

// The interval and the pause are taken only while pacing is on.
TEST_F(SenderSettings, PacingGuardsTheIntervalAndThePause) {
  // Both values lie within the limits tested below, so only the missing pacing can refuse them.
  EXPECT_EQ(E_FAIL, sender_->put_SenderInterval(10));
  EXPECT_EQ(E_FAIL, sender_->put_PacketPause(100));
  ASSERT_EQ(S_OK, sender_->put_Pacing(1));
  // The interval runs from 8 to 10000, and 7 and 10001 are its nearest neighbours outside. The
  // pause ends at 2000.
  EXPECT_EQ(E_FAIL, sender_->put_SenderInterval(7));
  EXPECT_EQ(E_FAIL, sender_->put_SenderInterval(10001));
  EXPECT_EQ(S_OK, sender_->put_SenderInterval(8));
  EXPECT_EQ(E_FAIL, sender_->put_PacketPause(2001));
  EXPECT_EQ(S_OK, sender_->put_PacketPause(2000));
  LONG seconds = 0;
  ULONG pause = 0;
  sender_->get_SenderInterval(&seconds);
  sender_->get_PacketPause(&pause);
  EXPECT_EQ(seconds, 8);
  EXPECT_EQ(pause, 2000u);
}

// While sending, the channel settings are refused and nothing blocks afterwards.
TEST_F(SenderSettings, RefusedWhileSendingWithoutBlocking) {
  // No graph is built, so sending starts with nothing connected to supply packets.
  SendTo(AF_INET, FreePortPair());
  // Must come before StartSend, after which put_SSRC is refused.
  ASSERT_EQ(S_OK, sender_->put_SSRC(0xABCD));
  ASSERT_EQ(S_OK, sender_->StartSend());
  LONG sending = 0;
  sender_->get_Sending(&sending);
  EXPECT_EQ(sending, 1);
  EXPECT_EQ(E_FAIL, sender_->StartSend());
  // The values in these calls are ones the setters take when idle, such as the even port 6000, so
  // each refusal comes from the running send.
  EXPECT_EQ(E_FAIL, sender_->put_SSRC(1));
  EXPECT_EQ(E_FAIL, sender_->put_Port(6000));
  EXPECT_EQ(E_FAIL, sender_->put_Address("127.0.0.1"));
  EXPECT_EQ(E_FAIL, sender_->put_Multicast(1));
  EXPECT_EQ(E_FAIL, sender_->put_TTL(5));
  EXPECT_EQ(E_FAIL, sender_->put_LocalPort(6000));
  EXPECT_EQ(E_FAIL, sender_->put_Pacing(1));
  ULONG ssrc = 0;
  // Getters still answer during sending, and the value shows that the refused put_SSRC(1) changed
  // nothing.
  EXPECT_EQ(S_OK, sender_->get_SSRC(&ssrc));
  EXPECT_EQ(ssrc, 0xABCDu);
  EXPECT_EQ(S_OK, sender_->SetLocalSSRC(0x5151)) << "the one SSRC change allowed while sending";
  EXPECT_EQ(S_OK, sender_->StopSend());
  sender_->get_Sending(&sending);
  EXPECT_EQ(sending, 0);
  // Stopping twice is an error, just as starting twice is.
  EXPECT_EQ(E_FAIL, sender_->StopSend());
  // The setters open again once sending has stopped.
  EXPECT_EQ(S_OK, sender_->put_SSRC(7));
}

TEST_F(SenderSettings, LogNeedsAFileAndKeepsItsNameWhileOn) {
  // No file name has been set yet, so the log cannot be switched on.
  EXPECT_EQ(E_FAIL, log_->put_LogMode(2));
  // put_LogFile takes a non-const pointer, hence data() on a temporary string, which lives until
  // the call has returned.
  EXPECT_EQ(E_FAIL, log_->put_LogFile(std::string().data()));
  EXPECT_EQ(E_FAIL, log_->put_LogFile(std::string(256, 'l').data()));
  const std::string path = folder_.Child("sender.log");
  ASSERT_EQ(S_OK, log_->put_LogFile(std::string(path).data()));
  ASSERT_EQ(S_OK, log_->put_LogMode(2));
  // The name is fixed while the log is on. Reading it back below shows that the refused call left
  // the first path in place.
  EXPECT_EQ(E_FAIL, log_->put_LogFile(folder_.Child("other.log").data()));
  char name[256] = {};
  log_->get_LogFile(name);
  EXPECT_EQ(path, name);
  LONG mode = 0;
  log_->get_LogMode(&mode);
  EXPECT_EQ(mode, 2);
}

}  // namespace
}  // namespace rtp_sender_test
