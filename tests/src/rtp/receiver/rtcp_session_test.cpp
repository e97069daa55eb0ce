// The RTCP session of a receiver with its partners: the partner rules, the session against a
// device on loopback (its RTP and its sender reports read into the table, its BYE), the
// host's reads of members, senders, reports and SDES items, ending with a BYE, and the bounds
// of StartSession.
#include <cstring>
#include <thread>

#include "common/byte_order.h"
#include "packets.h"
#include "partner_doubles.h"
#include "receiver_fixture.h"

namespace rtp_receiver_test {
namespace {

using rtp_session_test::RtpPacket;

// The top bit is set, so the value turns negative in a signed 32-bit type; comparisons with event
// parameters have to cast back to DWORD.
constexpr DWORD kDevice = 0xCA11CAFE;

// Appends in network byte order, whatever the order of the machine.
void Put32(Bytes* out, DWORD value) {
  BYTE word[4];
  WriteBigEndian32(word, value);
  out->insert(out->end(), word, word + 4);
}

// RFC 3550 6.4.1 and 6.5, written out.
Bytes SenderReport(DWORD ssrc, const RtpSenderInfoWords& info) {
  // 0x80 is version 2 without padding or report blocks, and 200 marks a sender report. The length
  // counts 32-bit words less one: 4 bytes of header, 4 of SSRC and 20 of sender information make
  // 28 bytes, or 7 words, hence 6.
  Bytes out = {0x80, 200, 0, 6};
  Put32(&out, ssrc);
  for (DWORD word : {info.ntpSeconds, info.ntpFraction, info.rtpTimestamp, info.packetCount, info.octetCount}) {
    Put32(&out, word);
  }
  return out;
}

Bytes ReceiverReport(DWORD ssrc) {
  // Eight bytes are two words, so the length field is 1; 201 marks a receiver report.
  Bytes out = {0x80, 201, 0, 1};
  Put32(&out, ssrc);
  return out;
}

Bytes Sdes(DWORD ssrc, const std::string& cname) {
  Bytes chunk;
  Put32(&chunk, ssrc);
  // Item type 1 is the CNAME, followed by its length in one byte.
  chunk.push_back(1);
  chunk.push_back(static_cast<BYTE>(cname.size()));
  chunk.insert(chunk.end(), cname.begin(), cname.end());
  // The item list needs at least one zero byte, so the loop runs once even at a word boundary.
  // "cam" makes 9 bytes and gets 3 zeros; "rx" makes 8 and gets 4. Both end at 12.
  do {
    chunk.push_back(0);
  } while (chunk.size() % 4 != 0);
  // 0x81 announces one chunk. The chunk's word count is the length field as it stands, because the
  // header word is the one left out: 12 bytes give 3.
  Bytes out = {0x81, 202, 0, static_cast<BYTE>(chunk.size() / 4)};
  out.insert(out.end(), chunk.begin(), chunk.end());
  return out;
}

Bytes Bye(DWORD ssrc, const std::string& reason) {
  Bytes body;
  Put32(&body, ssrc);
  // The reason carries its length in front and needs no closing zero, so padding is added just
  // when the size is uneven: "bye" fills 4 + 1 + 3 = 8 bytes and gets none.
  body.push_back(static_cast<BYTE>(reason.size()));
  body.insert(body.end(), reason.begin(), reason.end());
  while (body.size() % 4 != 0) body.push_back(0);
  Bytes out = {0x81, 203, 0, static_cast<BYTE>(body.size() / 4)};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Join(std::initializer_list<Bytes> packets) {
  // The packets follow one another without gaps, as a compound travels in one datagram. The order
  // is the caller's, and a valid compound starts with a report.
  Bytes out;
  for (const Bytes& packet : packets) out.insert(out.end(), packet.begin(), packet.end());
  return out;
}

std::vector<DWORD> Take(LONG count, DWORD* array) {
  // Copies the values before the array is freed. The filter allocates it with the task allocator
  // and the caller has to release it.
  std::vector<DWORD> out(array, array + count);
  CoTaskMemFree(array);
  return out;
}

class RtcpSession : public ReceiverTest, public ::testing::WithParamInterface<Build> {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    MakePartner();
    MakeReceiver(GetParam());
    BuildGraph();
    // The graph runs before any session starts, so that the events raised later reach the test.
    Run();
    ASSERT_EQ(receiver_->put_Multicast(0), S_OK);
    port_ = FreePortPair();
    ASSERT_EQ(receiver_->put_Port(port_), S_OK);
  }
  void TearDown() override {
    // The base teardown comes first, so that calls it causes are still counted in strayCalls and
    // the partner outlives it.
    ReceiverTest::TearDown();
    EXPECT_EQ(sender_.strayCalls, 0) << "a call through slot " << sender_.lastStraySlot;
    if (partnerUnknown_ != nullptr) partnerUnknown_->Release();
  }
  void MakePartner() {
    HRESULT hr = S_OK;
    partnerObject_ = new PartnerReceiverDouble(&hr);
    ASSERT_EQ(hr, S_OK);
    // This reference keeps the double alive and is the one TearDown gives back. partnerObject_
    // points to the same object and holds none.
    partnerObject_->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(&partnerUnknown_));
  }
  PartnerReceiverDouble& Partner() { return *partnerObject_; }

  std::vector<DWORD> Members() {
    LONG count = 0;
    DWORD* array = nullptr;
    // A refusal and an empty table both give an empty vector; tests that need to tell them apart
    // call the interface directly.
    if (receiver_->GetMembers(&count, &array) != S_OK) return {};
    return Take(count, array);
  }
  std::vector<DWORD> Senders() {
    LONG count = 0;
    DWORD* array = nullptr;
    if (receiver_->GetSenders(&count, &array) != S_OK) return {};
    return Take(count, array);
  }
  std::string SdesItem(DWORD ssrc, LONG type) {
    char* text = nullptr;
    // The marker keeps a refused read distinct from an item with an empty text.
    if (receiver_->GetSdesItem(ssrc, type, &text) != S_OK) return "<none>";
    std::string out = text;
    CoTaskMemFree(text);
    return out;
  }
  DWORD LocalSsrc() {
    DWORD ssrc = 0;
    receiver_->get_LocalSSRC(&ssrc);
    return ssrc;
  }
  // The device's stream: `count` sequential packets to the RTP port.
  void Stream(UdpPeer& device, WORD first, int count) {
    for (int i = 0; i < count; ++i) {
      // The sequence number wraps through the cast to WORD, and the timestamp grows by 3600 with
      // each packet. Port() is read each time because the bound port may differ from port_.
      ASSERT_TRUE(device.SendTo(static_cast<WORD>(Port()), RtpPacket(static_cast<WORD>(first + i), 3600u * i, kDevice)));
    }
  }

  // The port the test asked for; a started session may have moved on to another, which Port()
  // reports.
  LONG port_ = 0;
  PartnerSenderDouble sender_;
  PartnerReceiverDouble* partnerObject_ = nullptr;
  IUnknown* partnerUnknown_ = nullptr;
};

TEST(PartnerInterfaces, SitAtTheSlotsThePartnersHave) {
  // Partners call each other through the position in the method table, so inserting, removing or
  // moving a method shifts what existing callers reach. Slots count from 0, and IUnknown takes the
  // first three.
  EXPECT_EQ(SlotOf(&IRtpPartnerSender::get_Port), 10);
  EXPECT_EQ(SlotOf(&IRtpPartnerSender::get_SSRC), 16);
  EXPECT_EQ(SlotOf(&IRtpPartnerSender::GetSenderInfo), 39);
  EXPECT_EQ(SlotOf(&IRtpPartnerSender::put_SSRC), 40);
  EXPECT_EQ(SlotOf(&IRTPReceiver::get_Port), 8);
  EXPECT_EQ(SlotOf(&IRTPReceiver::BuildReportBlock), 24);
  EXPECT_EQ(SlotOf(&IRTPReceiver::SendNotification), 40);
  EXPECT_EQ(SlotOf(&ILiveHTTP_Sender::put_SecureMode), 115);
  EXPECT_EQ(SlotOf(&IDOVLRTPReceiverLog::get_LogFile), 6);
}

TEST_P(RtcpSession, PartnerRulesAndTheSlotsTheyAreCalledThrough) {
  EXPECT_EQ(receiver_->SetPartners(nullptr, nullptr), E_FAIL);
  // A sender alone is refused, and leaves no partners.
  EXPECT_EQ(receiver_->SetPartners(sender_.Unknown(), nullptr), E_FAIL);
  EXPECT_EQ(receiver_->StartSession(const_cast<char*>("rx")), E_FAIL);
  // Back to one reference: the refused call kept none.
  EXPECT_EQ(sender_.References(), 1);
  // A receiver alone: the RTCP destination port is its RTP port + 1.
  ASSERT_EQ(receiver_->SetPartners(nullptr, Partner().Unknown()), S_OK);
  EXPECT_EQ(Partner().portCalls, 1);
  // The destination is derived from the port the partner reported when it was set, before anything
  // is received.
  EXPECT_EQ(filter_->Data().rtcpSend.secondPort.load(), PartnerReceiverDouble::kPort + 1);
  EXPECT_EQ(receiver_->StartReceive(), E_FAIL);  // with partners only a session starts
  // Both: the sender's SSRC becomes the local one, its port + 1 the destination port.
  ASSERT_EQ(receiver_->SetPartners(sender_.Unknown(), Partner().Unknown()), S_OK);
  EXPECT_EQ(sender_.ssrcCalls, 1);
  EXPECT_EQ(sender_.portCalls, 1);
  EXPECT_EQ(LocalSsrc(), sender_.ssrc);
  EXPECT_EQ(filter_->Data().rtcpSend.secondPort.load(), static_cast<LONG>(sender_.port) + 1);
  // The session draws its own SSRC and gives it to the partner sender.
  ASSERT_EQ(receiver_->StartSession(const_cast<char*>("rx@lumora")), S_OK);
  EXPECT_EQ(sender_.ssrcSets, 1);
  EXPECT_EQ(sender_.ssrcGiven.load(), LocalSsrc());
  // The SSRC taken over from the sender a moment ago is replaced, not kept.
  EXPECT_NE(LocalSsrc(), sender_.ssrc);
  // The RTCP ports follow the bound RTP port.
  EXPECT_EQ(filter_->Data().rtcpSend.secondPort.load(), Port() + 1);
  EXPECT_EQ(filter_->Data().rtcpReceive.firstPort.load(), Port() + 1);
  EXPECT_EQ(receiver_->SetPartners(sender_.Unknown(), Partner().Unknown()), E_FAIL);  // not while running
  ASSERT_EQ(receiver_->EndSession(const_cast<char*>("over")), S_OK);
  // EndSession lets go of both.
  EXPECT_EQ(sender_.References(), 1);
}

TEST_P(RtcpSession, ReadsTheDeviceIntoTheTableAndForgetsItAtItsBye) {
  ASSERT_EQ(receiver_->GetMembers(nullptr, nullptr), E_POINTER);
  LONG count = 0;
  DWORD* array = nullptr;
  EXPECT_EQ(receiver_->GetSenders(&count, &array), E_FAIL);  // no session yet
  ASSERT_EQ(receiver_->SetPartners(nullptr, Partner().Unknown()), S_OK);
  ASSERT_EQ(receiver_->StartSession(const_cast<char*>("rx@lumora")), S_OK);
  // Item 1 is the CNAME, which is the text given to StartSession.
  EXPECT_EQ(SdesItem(LocalSsrc(), 1), "rx@lumora");
  ASSERT_EQ(receiver_->put_SdesItem(6, const_cast<char*>("lumora test")), S_OK);
  EXPECT_EQ(SdesItem(LocalSsrc(), 6), "lumora test");
  // Type 7 is the last of the plain text items; 8 is the private extension, which has a layout of
  // its own and is refused.
  EXPECT_EQ(receiver_->put_SdesItem(8, const_cast<char*>("x")), E_FAIL);

  UdpPeer device;
  // Sequence numbers 100 to 109 in order, enough to bring the source out of probation.
  Stream(device, 100, 10);
  const RtpSenderInfoWords info{0xE1234567, 0x89ABCDEF, 36000, 10, 120};
  // The reports come from a socket of their own, so they share the host and the SSRC with the
  // stream but not the port.
  UdpPeer deviceRtcp;
  ASSERT_TRUE(deviceRtcp.SendTo(static_cast<WORD>(Port() + 1), Join({SenderReport(kDevice, info), Sdes(kDevice, "cam")})));
  RtpSenderInfoWords read{};
  // The datagram is read on another thread, so the test polls until all five words match.
  ASSERT_TRUE(WaitUntil([&] {
    return receiver_->GetSourceInfo(kDevice, &read) == S_OK && std::memcmp(&read, &info, sizeof info) == 0;
  }));
  const auto senders = Senders();
  const auto members = Members();
  EXPECT_NE(std::find(senders.begin(), senders.end(), kDevice), senders.end());
  EXPECT_NE(std::find(members.begin(), members.end(), kDevice), members.end());
  EXPECT_EQ(SdesItem(kDevice, 1), "cam");
  EXPECT_EQ(receiver_->GetSourceInfo(0x1111, &read), E_FAIL);
  // This event goes with an accepted compound; the test of invalid compounds expects none of it.
  ASSERT_TRUE(WaitUntil([&] { return CountEvents(EC_USER + 5) >= 1; }));

  // The first report goes out after the initial interval; its blocks were made by the partner.
  ASSERT_TRUE(WaitUntil([&] { return filter_->Data().sentCompounds.load() >= 1; }, 15000));
  EXPECT_GE(Partner().blockCalls, 1);
  {
    // The session calls the partner from its own thread while the test reads, hence the lock.
    std::lock_guard<std::mutex> guard(Partner().lock);
    EXPECT_EQ(Partner().lastSequence.words[5], 9u) << "received: ten packets, the first one in probation";
  }
  RtpReportBlockWords* blocks = nullptr;
  ASSERT_EQ(receiver_->GetReportBlocks(LocalSsrc(), &count, &blocks), S_OK);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(blocks[0].ssrc, kDevice);
  // The mark is a constant of the partner double, which proves that the block came from the
  // partner and was not computed by the filter.
  EXPECT_EQ(blocks[0].jitter, PartnerReceiverDouble::kMarkJitter);
  // LSR is the middle 32 bits of the NTP time: the low half of the seconds, 0x4567, and the high
  // half of the fraction, 0x89AB, give 0x456789AB.
  EXPECT_EQ(blocks[0].lsr, (info.ntpSeconds << 16) | (info.ntpFraction >> 16));
  CoTaskMemFree(blocks);

  // A BYE may not open a compound, so an empty receiver report goes first.
  ASSERT_TRUE(deviceRtcp.SendTo(static_cast<WORD>(Port() + 1), Join({ReceiverReport(kDevice), Bye(kDevice, "bye")})));
  ASSERT_TRUE(WaitUntil([&] { return CountEvents(EC_USER + 4) == 1; }));
  for (const RaisedEvent& event : Events()) {
    if (event.code == EC_USER + 4) {
      // The cast drops the sign extension that the SSRC may get in the event parameter.
      EXPECT_EQ(static_cast<DWORD>(event.param1), kDevice);
    }
  }
  const auto left = Members();
  EXPECT_EQ(std::find(left.begin(), left.end(), kDevice), left.end());
  ASSERT_EQ(receiver_->EndSession(const_cast<char*>("done")), S_OK);
  EXPECT_EQ(receiver_->GetSenders(&count, &array), E_FAIL);
  LONG receiving = 1;
  ASSERT_EQ(receiver_->get_Receiving(&receiving), S_OK);
  EXPECT_EQ(receiving, 0);
}

TEST_P(RtcpSession, InvalidCompoundsAreReportedAndDropped) {
  ASSERT_EQ(receiver_->SetPartners(nullptr, Partner().Unknown()), S_OK);
  ASSERT_EQ(receiver_->StartSession(const_cast<char*>("rx")), S_OK);
  UdpPeer device;
  const RtpSenderInfoWords info{1, 2, 3, 4, 5};
  Bytes padded = SenderReport(kDevice, info);
  // Sets the padding bit, which is not allowed in the first packet of a compound.
  padded[0] |= 0x20;
  Bytes shortLength = Join({ReceiverReport(kDevice), Sdes(kDevice, "cam")});
  shortLength.insert(shortLength.end(), 4, 0);  // four bytes past the last packet
  // Four ways to be invalid: no report at the head, padding in the first packet, lengths that do
  // not add up to the datagram, and a header cut off after two bytes.
  const Bytes invalid[] = {Sdes(kDevice, "cam"), padded, shortLength, {0x80, 201}};
  for (const Bytes& compound : invalid) ASSERT_TRUE(device.SendTo(static_cast<WORD>(Port() + 1), compound));
  ASSERT_TRUE(WaitUntil([&] {
    int invalidNotices = 0;
    // Each match adds 1, since the condition converts to an integer. The parameter 1 tells these
    // notices from others under the same event code.
    for (const RaisedEvent& event : Events()) invalidNotices += event.code == EC_USER + 3 && event.param1 == 1;
    return invalidNotices == 4;
  }));
  EXPECT_EQ(CountEvents(EC_USER + 5), 0);
  EXPECT_EQ(filter_->Data().receivedCompounds.load(), 0u);
  // Our own SSRC at the head (a report looped back) is ignored without a notice.
  ASSERT_TRUE(device.SendTo(static_cast<WORD>(Port() + 1), ReceiverReport(LocalSsrc())));
  // This report comes from the device and is valid, so it is the one that should bring the count
  // to 1.
  ASSERT_TRUE(device.SendTo(static_cast<WORD>(Port() + 1), ReceiverReport(kDevice)));
  ASSERT_TRUE(WaitUntil([&] { return filter_->Data().receivedCompounds.load() == 1; }));
  ASSERT_EQ(receiver_->EndSession(const_cast<char*>("")), S_OK);
}

TEST_P(RtcpSession, EndSessionRulesAndTheHostsHold) {
  ASSERT_EQ(receiver_->SetPartners(nullptr, Partner().Unknown()), S_OK);
  EXPECT_EQ(receiver_->EndSession(const_cast<char*>("x")), E_FAIL) << "nothing runs";
  ASSERT_EQ(receiver_->put_LocalHoldFlag(1), S_OK);
  ASSERT_EQ(receiver_->StartSession(const_cast<char*>("rx")), S_OK);
  // Held, before its first report: refused.
  EXPECT_EQ(receiver_->EndSession(const_cast<char*>("early")), E_FAIL);
  // Refused twice over: the hold still stands, and the reason is too long.
  EXPECT_EQ(receiver_->EndSession(const_cast<char*>(std::string(300, 'r').c_str())), E_FAIL);
  ASSERT_EQ(receiver_->put_LocalHoldFlag(0), S_OK);
  const std::string longest(300, 'r');
  // The hold is gone, so the length alone decides. A BYE stores the length of its reason in one
  // byte, which ends at 255.
  EXPECT_EQ(receiver_->EndSession(const_cast<char*>(longest.c_str())), E_FAIL);
  LONG receiving = 0;
  ASSERT_EQ(receiver_->get_Receiving(&receiving), S_OK);
  EXPECT_EQ(receiving, 1) << "a refused EndSession stops nothing";
  EXPECT_EQ(receiver_->EndSession(const_cast<char*>("released")), S_OK);
  EXPECT_EQ(receiver_->StopReceive(), E_FAIL);
}

TEST_P(RtcpSession, StartSessionGivesUpWhenTheRtcpPortsStayTaken) {
  ASSERT_EQ(receiver_->SetPartners(nullptr, Partner().Unknown()), S_OK);
  std::vector<std::unique_ptr<UdpPeer>> squatters;
  for (int i = 0; i < CRtpReceiverFilter::kSessionStartAttempts + 1; ++i) {
    // Takes every odd port from port_ + 1 upwards, one more than there are attempts. Each try that
    // moves on to the next even RTP port finds its RTCP port in use.
    squatters.push_back(std::make_unique<UdpPeer>(AF_INET, static_cast<WORD>(port_ + 1 + 2 * i), "0.0.0.0"));
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(FAILED(receiver_->StartSession(const_cast<char*>("rx"))));
  // A generous bound that shows that the search ends at all.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_FALSE(filter_->Data().AnyChannelRunning());
  // The partners stay for another try, which succeeds once a port pair is free.
  squatters.clear();
  // Returns to the first pair, whatever port the failed tries ended on.
  ASSERT_EQ(receiver_->put_Port(port_), S_OK);
  EXPECT_EQ(receiver_->StartSession(const_cast<char*>("rx")), S_OK);
  // The failed start cleared the table, which holds the end until the first report.
  EXPECT_EQ(receiver_->EndSession(const_cast<char*>("")), E_FAIL);
  // Clearing the flag by hand stands in for the first report, which this test does not wait for.
  ASSERT_EQ(receiver_->put_LocalHoldFlag(0), S_OK);
  EXPECT_EQ(receiver_->EndSession(const_cast<char*>("")), S_OK);
}

TEST_P(RtcpSession, OnlyTheDeviceSetsTheUnicastReportDestination) {
  ASSERT_EQ(receiver_->SetPartners(nullptr, Partner().Unknown()), S_OK);
  ASSERT_EQ(receiver_->StartSession(const_cast<char*>("rx")), S_OK);
  auto destination = [&] {
    // The receiving threads change the destination under this lock. It is held until the returned
    // text has been made.
    CAutoLock list(&filter_->Data().listLock);
    return filter_->Data().destination.Text();
  };
  EXPECT_EQ(destination(), "") << "unicast without a device address: nobody yet";
  UdpPeer device(AF_INET, 0, "127.0.0.3");
  // Five packets in sequence validate the source; until then its address may not be used.
  Stream(device, 1, 5);
  ASSERT_TRUE(WaitUntil([&] { return destination() == "127.0.0.3"; }));
  // Another host's valid stream and compounds do not take the reports away.
  UdpPeer stray(AF_INET, 0, "127.0.0.9");
  for (int i = 0; i < 5; ++i) {
    // A stream that passes validation as well, but under another SSRC and after the device was
    // heard.
    ASSERT_TRUE(stray.SendTo(static_cast<WORD>(Port()), RtpPacket(static_cast<WORD>(500 + i), 0, 0x0BADF00D)));
  }
  ASSERT_TRUE(stray.SendTo(static_cast<WORD>(Port() + 1), ReceiverReport(0x0BADF00D)));
  // The harder case: the right SSRC from the wrong host must not redirect the reports either.
  ASSERT_TRUE(stray.SendTo(static_cast<WORD>(Port() + 1), ReceiverReport(kDevice)));
  // Waiting until both compounds are counted makes sure that they were processed; an earlier check
  // could pass merely because nothing had arrived.
  ASSERT_TRUE(WaitUntil([&] { return filter_->Data().receivedCompounds.load() == 2; }));
  EXPECT_EQ(destination(), "127.0.0.3");
  ASSERT_EQ(receiver_->EndSession(const_cast<char*>("")), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Builds, RtcpSession, ::testing::Values(Build::kRecorder, Build::kCamera), BuildName);

}  // namespace
}  // namespace rtp_receiver_test
