// The sender's three pages from the registered module in the headless property frame: the RTP
// page filled from the sender, writing a field when it loses the focus, the mode switch that
// replaces the address, the start and stop buttons; the RTCP page showing the session's members
// and a participant's items; the log page.
#include <property_frame.h>

#include <filesystem>
#include <memory>
#include <string>

#include "lumora/class_ids.h"
#include "registered_module.h"
#include "rtcp_writer.h"
#include "sender_fixture.h"
#include "sound_graph.h"

namespace rtp_sender_test {
namespace {

// Control ids are unique only within one page. 1012 is the address edit on the RTP page but the
// member list on the RTCP page, and 1014, 1022, 1024 and 1005 are reused in the same way, so a
// constant must go with the page it was declared for.
constexpr int kMulticast = 1002, kPacing = 1005, kAddress = 1012, kStart = 1013, kStop = 1014, kPort = 1016,
              kLocalPort = 1017, kTtl = 1018, kSsrc = 1020, kInterval = 1021, kPause = 1022, kReserved = 1023,
              kOption = 1024;
constexpr int kBandwidth = 1014, kMemberCount = 1010, kMemberList = 1012, kSenderCount = 1011, kShownSsrc = 1026,
              kCname = 1015, kTool = 1022;
constexpr int kLogAll = 1024, kLogName = 1005;

// Each test works through the page's controls and then asks the sender itself, or does it the
// other way round, so page and sender are checked against each other.
class SenderPages : public SenderTest {
 protected:
  void SetUp() override {
    SenderTest::SetUp();
    module_ = std::make_unique<lumora::test::RegisteredModule>(std::initializer_list<CLSID>{
        CLSID_DovlRtpSenderPropertyPageRtp, CLSID_DovlRtpSenderPropertyPageRtcp, CLSID_DovlRtpSenderPropertyPageLog});
    ASSERT_TRUE(module_->ok()) << LUMORA_MODULE_PATH;
  }
  // Undoes SetUp in reverse: the frame lets go of its pages while the sender still exists, and the
  // module they come from is released last.
  void TearDown() override {
    frame_.Close();
    SenderTest::TearDown();
    module_.reset();
  }
  // Page 0 is RTP, 1 is RTCP and 2 is the log. The checks are EXPECT because a function that
  // returns a reference cannot use ASSERT.
  lumora::PropertyFramePage& Open(size_t index) {
    EXPECT_EQ(S_OK, frame_.OpenFor(filter_));
    EXPECT_EQ(frame_.page_count(), 3u);
    EXPECT_EQ(S_OK, frame_.page(index).Activate());
    return frame_.page(index);
  }
  // Returns a copy of the control's state at this moment, so it must be called again after every
  // click or edit. The id must exist on the page, since the result is dereferenced unchecked.
  static lumora::ControlState Control(lumora::PropertyFramePage& page, int id) { return *page.Driver().ReadBack(id); }
  // The page writes an edit to the sender when the focus leaves it, so next must name a different
  // control that can take the focus. A failed ASSERT here ends only this helper, not the calling
  // test.
  static void TypeAndLeave(lumora::PropertyFramePage& page, int id, const std::string& text, int next) {
    ASSERT_TRUE(page.Driver().Type(id, text));
    ASSERT_TRUE(page.Driver().Focus(next));
  }

  std::unique_ptr<lumora::test::RegisteredModule> module_;
  lumora::PropertyFrame frame_;
};

TEST_F(SenderPages, RtpPageShowsANewSender) {
  lumora::PropertyFramePage& page = Open(0);
  EXPECT_EQ(Control(page, kMulticast).checked, BST_CHECKED);
  EXPECT_EQ(Control(page, kPacing).checked, BST_UNCHECKED);
  EXPECT_EQ(Control(page, kAddress).text, "224.0.0.20");
  EXPECT_EQ(Control(page, kPort).text, "1502");
  // The sender has no local port before it has sent or been given one, and the page shows that as
  // -1.
  EXPECT_EQ(Control(page, kLocalPort).text, "-1");
  EXPECT_EQ(Control(page, kTtl).text, "16");
  EXPECT_EQ(Control(page, kSsrc).text, "1000");
  EXPECT_EQ(Control(page, kInterval).text, "64");
  EXPECT_EQ(Control(page, kReserved).text, "0");
  // These three depend on pacing, which is off in a new sender.
  for (int id : {kPause, kReserved, kOption}) EXPECT_FALSE(Control(page, id).enabled) << id;
  for (int id : {kMulticast, kAddress, kPort, kLocalPort, kTtl, kSsrc, kInterval, kPacing, kStart}) {
    EXPECT_TRUE(Control(page, id).enabled) << id;
  }
  EXPECT_FALSE(Control(page, kStop).enabled);
}

TEST_F(SenderPages, RtpPageWritesFieldsAndSwitchesTheMode) {
  lumora::PropertyFramePage& page = Open(0);
  // Taken as a baseline because only growth matters, not how often the page reports a change.
  const int dirty = page.dirty_count();
  // The box starts checked, so this click turns multicast off.
  ASSERT_TRUE(page.Driver().Click(kMulticast));
  EXPECT_EQ(Control(page, kAddress).text, "0.0.0.0") << "the group does not suit unicast";
  // Starts at 1 so that the 0 below must have been written by the getter.
  LONG multicast = 1;
  sender_->get_Multicast(&multicast);
  EXPECT_EQ(multicast, 0);
  EXPECT_GT(page.dirty_count(), dirty);

  TypeAndLeave(page, kPort, "5005", kTtl);
  ULONG value = 0;
  sender_->get_Port(&value);
  EXPECT_EQ(value, 1502u) << "odd ports are refused, silently";
  TypeAndLeave(page, kPort, "5004", kTtl);
  sender_->get_Port(&value);
  EXPECT_EQ(value, 5004u);
  TypeAndLeave(page, kTtl, "9", kPort);
  sender_->get_TTL(&value);
  EXPECT_EQ(value, 9u);
  // A unicast address fits here because the click above left multicast mode.
  TypeAndLeave(page, kAddress, "127.0.0.1", kPort);
  char address[256] = {};
  sender_->get_Address(address);
  EXPECT_STREQ(address, "127.0.0.1");
  TypeAndLeave(page, kSsrc, "77", kPort);
  sender_->get_SSRC(&value);
  EXPECT_EQ(value, 1000u) << "the SSRC edit is only shown";
  TypeAndLeave(page, kLocalPort, "-1", kPort);
  EXPECT_EQ(E_FAIL, sender_->get_LocalPort(&value)) << "no number: no local port set";

  // Pacing has to be on before the pause is typed, as the sender refuses a pause without it.
  ASSERT_TRUE(page.Driver().Click(kPacing));
  for (int id : {kPause, kReserved, kOption}) EXPECT_TRUE(Control(page, id).enabled) << id;
  TypeAndLeave(page, kPause, "40", kPort);
  sender_->get_PacketPause(&value);
  EXPECT_EQ(value, 40u);
  EXPECT_EQ(S_OK, page.Apply());
}

TEST_F(SenderPages, RtpPageStartsAndStopsSending) {
  // The destination is set before the page opens, because the page fills its fields from the
  // sender.
  SendTo(AF_INET, FreePortPair());
  lumora::PropertyFramePage& page = Open(0);
  ASSERT_TRUE(page.Driver().Click(kStart));
  LONG sending = 0;
  sender_->get_Sending(&sending);
  EXPECT_EQ(sending, 1);
  // The page locks the settings that the sender would refuse while it sends.
  for (int id : {kMulticast, kAddress, kPort, kLocalPort, kTtl, kPacing, kStart}) EXPECT_FALSE(Control(page, id).enabled) << id;
  EXPECT_TRUE(Control(page, kStop).enabled);
  ASSERT_TRUE(page.Driver().Click(kStop));
  sender_->get_Sending(&sending);
  EXPECT_EQ(sending, 0);
  EXPECT_TRUE(Control(page, kStart).enabled);
  EXPECT_FALSE(Control(page, kStop).enabled);
}

// While the session runs, the page lists its members and shows a participant's items.
TEST_F(SenderPages, RtcpPageShowsTheSession) {
  // RTP uses this port and RTCP the one above it, which is why the peer sends to port + 1.
  const WORD port = FreePortPair();
  SendTo(AF_INET, port);
  BuildGraph();
  // A session can start only after SetPartners, and here the sender is its own partner and so runs
  // RTCP itself.
  ASSERT_EQ(S_OK, sender_->SetPartners(unknown_, nullptr));
  ASSERT_EQ(S_OK, sender_->StartSession("me@lumora"));
  UdpPeer peer(AF_INET);
  constexpr DWORD kPeer = 0x00ABCDEF;
  // The compound begins with a report, since one that begins with SDES is rejected. Item 1 is the
  // CNAME and item 6 the tool.
  ASSERT_TRUE(peer.SendTo(static_cast<WORD>(port + 1), Join({ReceiverReport(kPeer), Sdes(kPeer, {{1, "peer@test"}, {6, "tool"}})})));
  // Waits for both members, the sender and the peer, before the page opens, so that the first fill
  // already holds them.
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return MembersOf(sender_).size() == 2; }));
  ULONG local = 0;
  sender_->get_SSRC(&local);
  lumora::PropertyFramePage& page = Open(1);
  EXPECT_EQ(Control(page, kBandwidth).text, "8000");
  EXPECT_EQ(Control(page, kMemberCount).text, "2");
  // SSRCs are listed in decimal with the local one first, so 0x00ABCDEF appears as 11259375.
  EXPECT_EQ(Control(page, kMemberList).items, (std::vector<std::string>{std::to_string(local), std::to_string(kPeer)}));
  // The peer sent only a receiver report and no packet was pushed, so neither member counts as a
  // sender.
  EXPECT_EQ(Control(page, kSenderCount).text, "0");
  EXPECT_EQ(Control(page, kShownSsrc).text, std::to_string(local));
  EXPECT_EQ(Control(page, kCname).text, "me@lumora");
  // Leaving the SSRC edit selects whose items are shown. It began with the local SSRC.
  TypeAndLeave(page, kShownSsrc, std::to_string(kPeer), kBandwidth);
  EXPECT_EQ(Control(page, kCname).text, "peer@test");
  EXPECT_EQ(Control(page, kTool).text, "tool");
  TypeAndLeave(page, kBandwidth, "16000", kShownSsrc);
  LONG bandwidth = 0;
  sender_->get_RtcpBandwidth(&bandwidth);
  EXPECT_EQ(bandwidth, 16000);
  // The page is put away while the session still runs, and only then does the session end.
  EXPECT_EQ(S_OK, page.Deactivate());
  frame_.Close();
  ASSERT_EQ(S_OK, sender_->EndSession("done"));
}

TEST_F(SenderPages, LogPageOpensTheSendersLog) {
  lumora::PropertyFramePage& page = Open(2);
  const std::string path = folder_.Child("sender-page.log");
  ASSERT_TRUE(page.Driver().Type(kLogName, path));
  // The name is typed without moving the focus, so this click alone has to hand over the name and
  // switch the log on.
  ASSERT_TRUE(page.Driver().Click(kLogAll));
  LONG mode = 0;
  log_->get_LogMode(&mode);
  EXPECT_EQ(mode, 2);
  // No packet was sent, so the file exists because switching the log on creates it.
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(Control(page, kLogName).enabled);
}

}  // namespace
}  // namespace rtp_sender_test
