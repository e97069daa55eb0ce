// The RTP fixed-header check over arbitrary datagrams, and the participant table fed with the
// packets that pass, as the receive channel feeds it (sequence validation, jitter, counts).
#include <cstdlib>

#include "rtp/session/rtp_header.h"
#include "rtp_session_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rtp_session_fuzz;
  Clock clock;
  Random random;
  CReceiverRtcpSession session(&clock, &random, 64);
  int packets = 0;
  ForEachDatagram(data, size, [&](const uint8_t* datagram, size_t length) {
    RtpHeaderView view{};
    clock.tick += length % 64;
    if (CheckRtpHeader(datagram, length, &view) != RtpHeaderCheck::kOk) return;
    if (view.payloadOffset + view.payloadLength + view.paddingLength != length) std::abort();
    if (view.payloadOffset < kRtpFixedHeaderBytes + 4u * view.csrcCount + view.extensionLength) std::abort();
    session.OnRtpPacket(view);
    if (++packets % 16 == 0) {
      session.ExpireMembers();
      CheckBuilt(session);
    }
  });
  CheckBuilt(session);
  return 0;
}
