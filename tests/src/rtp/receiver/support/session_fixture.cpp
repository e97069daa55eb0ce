/*
 * Puts a receiver in a running graph next to a second receiver that serves as its partner, and
 * wraps the receiver's session calls for tests. SetUp leaves the graph running without a session;
 * StartSession configures the receiver, hands it the partner and only then starts, and EndSession
 * closes the session again.
 */
#include "session_fixture.h"

#include "module/class_factories.h"

namespace rtp_receiver_test {

void SessionWithPartner::SetUp() {
  ReceiverTest::SetUp();
  HRESULT hr = S_OK;
  CUnknown* partner = CreateRtpReceiverQx(nullptr, &hr);
  ASSERT_EQ(hr, S_OK);
  partner->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(&partnerUnknown_));
  MakeReceiver(ReceiverBuild());
  BuildGraph();
  Run();
}

void SessionWithPartner::TearDown() {
  ReceiverTest::TearDown();
  // Released after the base teardown, so the fixture's hold on the partner outlasts its hold on
  // the receiver that was given it.
  if (partnerUnknown_ != nullptr) partnerUnknown_->Release();
}

void SessionWithPartner::StartSession(LONG port, const char* group, BOOL ipv6) {
  ASSERT_EQ(receiver_->put_ReceiveMode(ipv6 ? 1 : 0), S_OK);
  ASSERT_EQ(receiver_->put_Multicast(group != nullptr ? 1 : 0), S_OK);
  if (group != nullptr) {
    const HRESULT set = ipv6 ? receiver_->put_MulticastAddressV6(const_cast<char*>(group))
                             : receiver_->put_MulticastAddress(const_cast<char*>(group));
    ASSERT_EQ(set, S_OK) << group;
  }
  ASSERT_EQ(receiver_->put_Port(port), S_OK);
  ASSERT_EQ(receiver_->SetPartners(nullptr, partnerUnknown_), S_OK);
  ASSERT_EQ(receiver_->StartSession(const_cast<char*>("receiver@lumora")), S_OK);
}

void SessionWithPartner::EndSession() {
  ASSERT_EQ(receiver_->put_LocalHoldFlag(0), S_OK);
  ASSERT_EQ(receiver_->EndSession(const_cast<char*>("test over")), S_OK);
}

DWORD SessionWithPartner::LocalSsrc() {
  DWORD ssrc = 0;
  receiver_->get_LocalSSRC(&ssrc);
  return ssrc;
}

std::vector<DWORD> SessionWithPartner::Senders() {
  LONG count = 0;
  DWORD* array = nullptr;
  if (receiver_->GetSenders(&count, &array) != S_OK) return {};
  // Copied out so that the array, which the caller has to free, does not leave this method.
  std::vector<DWORD> out(array, array + count);
  CoTaskMemFree(array);
  return out;
}

bool SessionWithPartner::OurBlockAbout(DWORD ssrc, RtpReportBlockWords* found) {
  LONG count = 0;
  RtpReportBlockWords* blocks = nullptr;
  if (receiver_->GetReportBlocks(LocalSsrc(), &count, &blocks) != S_OK) return false;
  bool seen = false;
  // The loop runs to the end, so the last matching block wins, and *found stays untouched when
  // none matches.
  for (LONG i = 0; i < count; ++i) {
    if (blocks[i].ssrc == ssrc) {
      *found = blocks[i];
      seen = true;
    }
  }
  CoTaskMemFree(blocks);
  return seen;
}

}  // namespace rtp_receiver_test
