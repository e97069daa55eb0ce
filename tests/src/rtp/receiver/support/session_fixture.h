// A running RTCP session of a receiver whose reports carry report blocks (it has a receiver
// partner, another receiver of the module, which builds them as RFC 3550 A.3 says), and the
// reads of its table the tests make.
#pragma once

#include <string>
#include <vector>

#include "receiver_fixture.h"

namespace rtp_receiver_test {

class SessionWithPartner : public ReceiverTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The build of the receiver under test (its partner is a recorder's receiver either way).
  virtual Build ReceiverBuild() const { return Build::kRecorder; }
  // Unicast on `port` (or multicast to `group` when given), RTCP running.
  void StartSession(LONG port, const char* group = nullptr, BOOL ipv6 = FALSE);
  void EndSession();
  DWORD LocalSsrc();
  std::vector<DWORD> Senders();
  // The last block our reports carried about `ssrc`.
  bool OurBlockAbout(DWORD ssrc, RtpReportBlockWords* found);

  IUnknown* partnerUnknown_ = nullptr;
};

}  // namespace rtp_receiver_test
