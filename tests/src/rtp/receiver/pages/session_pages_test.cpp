// The RTP, RTCP and log pages of both builds in the headless property frame: the RTP page's
// switches, addresses, port and reception buttons; the RTCP page's bandwidth, participants and
// SDES items of a running session; the log page's modes and file.
#include <thread>

#include "rtp_page_fixture.h"

namespace rtp_page_test {
namespace {

// Ids are unique only within one page: 1014 is kStop on the RTP page and kBandwidth on the RTCP
// page, 1012 is kAddress4 and kMembers, 1022 is kTool and kLogOff. Pair each id with its own page,
// as a mix-up still compiles.
constexpr int kMulticast = 1002, kIpv6 = 1003, kAddress4 = 1012, kAddress6 = 1017, kPort = 1016, kStart = 1013,
              kStop = 1014;
constexpr int kBandwidth = 1014, kMemberCount = 1010, kMembers = 1012, kSenderCount = 1011, kShownSsrc = 1026,
              kCname = 1015, kTool = 1022;
constexpr int kLogOff = 1022, kLogErrors = 1023, kLogPackets = 1024, kLogFile = 1005;

// Asks the filter, not the page, so a test sees what was really stored. The getter's result is
// ignored; if it writes nothing, the zeroed buffer yields an empty string.
std::string AddressOf(IRTPReceiver* receiver, bool six) {
  char text[256] = {};
  six ? receiver->get_MulticastAddressV6(text) : receiver->get_MulticastAddress(text);
  return text;
}

using RtpPage = PageTest;

TEST_P(RtpPage, ShowsTheSettingsAndFollowsTheSwitches) {
  lumora::PropertyFramePage& page = OpenRtp();
  EXPECT_EQ(page.title(), u"RTP");
  EXPECT_EQ(Checked(page, kMulticast), BST_CHECKED);
  EXPECT_EQ(Checked(page, kIpv6), BST_UNCHECKED);
  EXPECT_EQ(Shown(page, kAddress4), "224.0.0.20");
  EXPECT_EQ(Shown(page, kAddress6), "ff02:0:0:0:0:0:0:1");
  EXPECT_EQ(Shown(page, kPort), "1502");
  EXPECT_TRUE(Enabled(page, kAddress4));
  EXPECT_FALSE(Enabled(page, kAddress6));
  EXPECT_TRUE(Enabled(page, kStart));
  EXPECT_FALSE(Enabled(page, kStop));
  // Unicast: both address fields show what the filter chose for it.
  Click(page, kMulticast);
  EXPECT_EQ(Shown(page, kAddress4), "0.0.0.0");
  EXPECT_EQ(Shown(page, kAddress6), "::");
  Click(page, kIpv6);
  BYTE mode = 0;
  ASSERT_EQ(receiver_->get_ReceiveMode(&mode), S_OK);
  // Mode 1 goes with the IPv6 switch. The enabled address field follows that switch too, while
  // multicast is already off.
  EXPECT_EQ(mode, 1);
  EXPECT_FALSE(Enabled(page, kAddress4));
  EXPECT_TRUE(Enabled(page, kAddress6));
}

TEST_P(RtpPage, AnInvalidIpv6AddressLeavesTheModesOwn) {
  lumora::PropertyFramePage& page = OpenRtp();
  Click(page, kIpv6);
  // Moving the focus to the port field is what hands the text over. A valid address goes in first,
  // so that the next check can tell a return to the mode's default from merely keeping the old
  // value.
  TypeAndLeave(page, kAddress6, "ff15::7", kPort);
  EXPECT_EQ(AddressOf(receiver_, true), "ff15::7");
  TypeAndLeave(page, kAddress6, "no address", kPort);
  EXPECT_EQ(AddressOf(receiver_, true), "ff02:0:0:0:0:0:0:1");
  Click(page, kMulticast);  // unicast
  TypeAndLeave(page, kAddress6, "::zz", kPort);
  EXPECT_EQ(AddressOf(receiver_, true), "::");
}

TEST_P(RtpPage, TypedAddressAndPortReachTheFilterAndTheButtonsStartAndStop) {
  lumora::PropertyFramePage& page = OpenRtp();
  TypeAndLeave(page, kAddress4, "239.4.5.6", kPort);
  EXPECT_EQ(AddressOf(receiver_, false), "239.4.5.6");
  // The typed group is checked before this click, because switching to unicast replaces the
  // addresses.
  Click(page, kMulticast);
  // The build's enum value spreads the ports: 47800 for the recorder, 47804 for the camera. Both
  // are even, and the gap leaves each build its own RTP and RTCP pair if the two run at once.
  const LONG port = 47800 + 4 * static_cast<LONG>(GetParam());
  TypeAndLeave(page, kPort, std::to_string(port), kAddress4);
  LONG stored = 0;
  ASSERT_EQ(receiver_->get_Port(&stored), S_OK);
  EXPECT_EQ(stored, port);
  Click(page, kStart);
  LONG receiving = 0;
  ASSERT_EQ(receiver_->get_Receiving(&receiving), S_OK);
  EXPECT_EQ(receiving, 1);
  // While receiving, all inputs and Start are locked and only Stop is left; the checks after Stop
  // see the lock lifted.
  for (int id : {kMulticast, kIpv6, kAddress4, kAddress6, kPort, kStart}) EXPECT_FALSE(Enabled(page, id)) << id;
  EXPECT_TRUE(Enabled(page, kStop));
  Click(page, kStop);
  ASSERT_EQ(receiver_->get_Receiving(&receiving), S_OK);
  EXPECT_EQ(receiving, 0);
  EXPECT_TRUE(Enabled(page, kStart));
  EXPECT_TRUE(Enabled(page, kAddress4));
  EXPECT_GT(page.dirty_count(), 0);
}

using RtcpPage = PageTest;

TEST_P(RtcpPage, ShowsTheBandwidthAndTakesANewOne) {
  lumora::PropertyFramePage& page = OpenRtcp();
  EXPECT_EQ(Shown(page, kBandwidth), "8000");
  EXPECT_EQ(Shown(page, kShownSsrc), "1000");
  TypeAndLeave(page, kBandwidth, "64000", kShownSsrc);
  LONG bandwidth = 0;
  ASSERT_EQ(receiver_->get_RtcpBandwidth(&bandwidth), S_OK);
  EXPECT_EQ(bandwidth, 64000);
  EXPECT_TRUE(page.Driver().ReadBack(kMembers)->items.empty()) << "no session: no members";
}

TEST_P(RtcpPage, ListsTheSessionsParticipantsAndTheirItems) {
  HRESULT hr = S_OK;
  // The partner is a recorder build whatever the parameter says. The cast goes through one
  // interface because the filter inherits IUnknown by several paths, and the AddRef gives the test
  // a reference of its own.
  auto* partner = new RecordingReceiver(Build::kRecorder, &hr);
  IUnknown* partnerUnknown = static_cast<IRTPReceiver*>(partner);
  partnerUnknown->AddRef();
  ASSERT_EQ(receiver_->put_Multicast(0), S_OK);
  // Set before the session starts, since the filter refuses a new port while a channel runs. The
  // ports are 47900 and 47904, clear of those in the RTP page's test.
  ASSERT_EQ(receiver_->put_Port(47900 + 4 * static_cast<LONG>(GetParam())), S_OK);
  ASSERT_EQ(receiver_->SetPartners(nullptr, partnerUnknown), S_OK);
  ASSERT_EQ(receiver_->StartSession(const_cast<char*>("page@lumora")), S_OK);
  // SDES item 6 is TOOL; the CNAME is the text given to StartSession.
  ASSERT_EQ(receiver_->put_SdesItem(6, const_cast<char*>("tool")), S_OK);
  DWORD local = 0;
  ASSERT_EQ(receiver_->get_LocalSSRC(&local), S_OK);
  // The session's threads enter the local participant once they run: a loaded machine may
  // take a while, so the page is opened once the session lists it (bounded).
  LONG members = 0;
  // At most 1000 waits of 10 ms, about 10 s. The count is reset on each pass, so a failed call
  // reads as no members; on a timeout the member count check below reports it.
  for (int i = 0; i < 1000 && members < 1; ++i) {
    DWORD* ssrcs = nullptr;
    members = 0;
    if (receiver_->GetMembers(&members, &ssrcs) != S_OK) members = 0;
    CoTaskMemFree(ssrcs);
    if (members < 1) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  lumora::PropertyFramePage& page = OpenRtcp();
  // The local participant counts as a member but not as a sender, as it has sent no RTP.
  EXPECT_EQ(Shown(page, kMemberCount), "1");
  EXPECT_EQ(Shown(page, kSenderCount), "0");
  EXPECT_EQ(page.Driver().ReadBack(kMembers)->items, std::vector<std::string>{std::to_string(local)});
  EXPECT_EQ(Shown(page, kShownSsrc), std::to_string(local));
  EXPECT_EQ(Shown(page, kCname), "page@lumora");
  EXPECT_EQ(Shown(page, kTool), "tool");
  // Another SSRC: its items (none here) leave the fields as they are.
  TypeAndLeave(page, kShownSsrc, "12345", kBandwidth);
  EXPECT_EQ(Shown(page, kCname), "page@lumora");
  frame_.Close();
  ASSERT_EQ(receiver_->put_LocalHoldFlag(0), S_OK);
  EXPECT_EQ(receiver_->EndSession(const_cast<char*>("")), S_OK);
  // Held until the session has ended, so the partner outlives its use there.
  partnerUnknown->Release();
}

using LogPage = PageTest;

TEST_P(LogPage, AModeWithoutAFileFallsBackToOff) {
  lumora::PropertyFramePage& page = OpenLog();
  EXPECT_EQ(Checked(page, kLogOff), BST_CHECKED);
  EXPECT_TRUE(Enabled(page, kLogFile));
  Click(page, kLogPackets);
  // 9 is no mode the tests know (0 off, 1 errors, 2 packets), so reading 0 proves that the filter
  // wrote it.
  LONG mode = 9;
  ASSERT_EQ(log_->get_Log(&mode), S_OK);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(Checked(page, kLogOff), BST_CHECKED);
  EXPECT_EQ(Checked(page, kLogPackets), BST_UNCHECKED);
}

TEST_P(LogPage, TheFileIsOpenedAsTheLogGoesOnAndIsFixedWhileOn) {
  lumora::PropertyFramePage& page = OpenLog();
  const std::string file = folder_.Child("receiver.log");
  TypeAndLeave(page, kLogFile, file, kLogOff);
  Click(page, kLogErrors);
  LONG mode = 0;
  ASSERT_EQ(log_->get_Log(&mode), S_OK);
  EXPECT_EQ(mode, 1);
  EXPECT_FALSE(Enabled(page, kLogFile));
  // Goes from errors straight to packets, without passing through off.
  Click(page, kLogPackets);
  ASSERT_EQ(log_->get_Log(&mode), S_OK);
  EXPECT_EQ(mode, 2);
  Click(page, kLogOff);
  ASSERT_EQ(log_->get_Log(&mode), S_OK);
  EXPECT_EQ(mode, 0);
  EXPECT_TRUE(Enabled(page, kLogFile));
  char name[256] = {};
  ASSERT_EQ(log_->get_LogFile(name), S_OK);
  EXPECT_EQ(std::string(name), file);
  // A second page shows what the filter holds.
  frame_.Close();
  lumora::PropertyFramePage& again = OpenLog();
  EXPECT_EQ(Shown(again, kLogFile), file);
}

// The three suite names are aliases of one fixture class, but gtest attaches parameters by suite
// name, so each needs its own line.
INSTANTIATE_TEST_SUITE_P(Builds, RtpPage, ::testing::Values(Build::kRecorder, Build::kCamera), BuildName);
INSTANTIATE_TEST_SUITE_P(Builds, RtcpPage, ::testing::Values(Build::kRecorder, Build::kCamera), BuildName);
INSTANTIATE_TEST_SUITE_P(Builds, LogPage, ::testing::Values(Build::kRecorder, Build::kCamera), BuildName);

}  // namespace
}  // namespace rtp_page_test
