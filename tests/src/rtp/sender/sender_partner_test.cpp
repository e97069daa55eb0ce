// The partner arrangement: which modes SetPartners opens, the partner receiver told of every
// packet with its own SSRC on the packets, and no reference held where it would keep the
// sender alive or leak.
#include "fake_partner.h"
#include "sender_fixture.h"

namespace rtp_sender_test {
namespace {

using SenderPartners = SenderTest;

TEST_F(SenderPartners, SessionsNeedPartnersAndPartnersForbidPlainSending) {
  EXPECT_EQ(E_FAIL, sender_->StartSession("cname"));
  EXPECT_EQ(E_FAIL, sender_->EndSession("bye"));
  EXPECT_EQ(E_FAIL, sender_->SetPartners(nullptr, nullptr));
  ASSERT_EQ(S_OK, sender_->SetPartners(unknown_, nullptr));
  EXPECT_EQ(E_FAIL, sender_->StartSend());
  EXPECT_EQ(E_FAIL, sender_->StartSession(std::string(256, 'c').c_str()));
}

// Own RTCP takes the sender-report figures from the partner sender, usually the sender itself:
// that partnership must not keep it alive once the host lets go.
TEST_F(SenderPartners, TheSenderAsItsOwnPartnerIsNotKeptAlive) {
  ASSERT_EQ(S_OK, sender_->SetPartners(unknown_, nullptr));
  EXPECT_TRUE(ReleaseSender()) << "the sender held a reference to itself";
}

TEST_F(SenderPartners, AReceiverWithoutASenderIsRefusedAndNotHeld) {
  FakePartnerReceiver partner(6000, 0x5EED);
  EXPECT_EQ(E_FAIL, sender_->SetPartners(nullptr, &partner));
  EXPECT_EQ(partner.References(), 1);
  EXPECT_EQ(E_FAIL, sender_->StartSession("cname")) << "no mode was left open";
}

TEST_F(SenderPartners, SettingPartnersAgainLetsGoOfTheFormerOnes) {
  FakePartnerReceiver first(6000, 1), second(7000, 2);
  ASSERT_EQ(S_OK, sender_->SetPartners(unknown_, &first));
  EXPECT_EQ(first.References(), 2);
  ASSERT_EQ(S_OK, sender_->SetPartners(unknown_, &second));
  EXPECT_EQ(first.References(), 1);
  EXPECT_EQ(second.References(), 2);
  ULONG ssrc = 0;
  sender_->get_SSRC(&ssrc);
  EXPECT_EQ(ssrc, 2u);
  ASSERT_TRUE(ReleaseSender());
  EXPECT_EQ(second.References(), 1);
}

// Partnered: only RTP runs, under the partner's SSRC; after every packet the partner hears
// slots 26, 27 (0) and 25 (1) in that order. Ending the session lets go of it.
TEST_F(SenderPartners, PartneredSendingTellsThePartnerOfEveryPacket) {
  UdpPeer peer(AF_INET, FreePortPair());
  FakePartnerReceiver partner(6000, 0x5EED);
  SendTo(AF_INET, peer.Port());
  BuildGraph();
  ASSERT_EQ(S_OK, sender_->SetPartners(unknown_, &partner));
  ASSERT_EQ(S_OK, sender_->StartSession("partnered"));
  EXPECT_EQ(E_FAIL, sender_->StopSend()) << "partners end through EndSession";
  Push(Packet(1, 0, 0x01010101));
  Push(Packet(2, 160, 0x01010101));
  Bytes got;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(peer.Receive(&got, 10000));
    EXPECT_EQ(SsrcOf(got), 0x5EEDu);
  }
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return partner.Calls().size() == 6; }));
  EXPECT_EQ(partner.Calls(), (std::vector<std::string>{"26", "27:0", "25:1", "26", "27:0", "25:1"}));
  LONG count = 0;
  DWORD* ssrcs = nullptr;
  EXPECT_EQ(E_FAIL, sender_->GetMembers(&count, &ssrcs)) << "the partner runs RTCP";
  ASSERT_EQ(S_OK, sender_->EndSession("done"));
  EXPECT_EQ(partner.References(), 1);
  LONG sending = 1;
  sender_->get_Sending(&sending);
  EXPECT_EQ(sending, 0);
}

}  // namespace
}  // namespace rtp_sender_test
