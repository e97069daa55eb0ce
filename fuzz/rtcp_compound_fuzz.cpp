// The RTCP compound checks and reader over arbitrary datagrams, each applied to a running
// session as the RTCP receive channel applies it; the session's timer is driven between them,
// and every compound it builds from what it took in must pass the same checks. Datagrams whose
// second octet is not an RTCP type (RFC 5761 4) go in as RTP, so that the reports carry blocks.
#include <cstdlib>

#include "rtp/session/rtp_header.h"
#include "rtp_session_fuzz_input.h"

namespace {

bool Inside(const uint8_t* p, size_t length, const uint8_t* begin, size_t size) {
  return p >= begin && p + length <= begin + size;
}

// Everything the reader hands out lies inside the datagram.
void CheckView(const uint8_t* datagram, size_t length) {
  RtcpCompoundView view;
  if (ParseRtcpCompound(datagram, length, &view) != RtcpCompoundCheck::kValid) return;
  if (view.blockCount < 0 || view.blockCount > kRtcpMaxBlocksPerReport) std::abort();
  for (const RtcpSdesItemView& item : view.sdesItems) {
    if (!Inside(item.text, item.length, datagram, length)) std::abort();
  }
  for (const RtcpAppView& app : view.apps) {
    if (!Inside(app.data, app.length, datagram, length)) std::abort();
  }
  if (view.byeReason != nullptr && !Inside(view.byeReason, view.byeReasonLength, datagram, length)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rtp_session_fuzz;
  Clock clock;
  Random random;
  Sink sink;
  CReceiverRtcpSession session(&clock, &random, 64);
  session.SetNoticeSink(&sink);
  session.Table().SetLocalSsrc(0x10C41000);
  session.Table().Local().PutSdesItem(kSdesCname, "fuzz@host", 9);
  session.Start();
  std::vector<BYTE> compound;
  ForEachDatagram(data, size, [&](const uint8_t* datagram, size_t length) {
    RtpHeaderView rtp{};
    if (length >= 2 && (datagram[1] < 192 || datagram[1] > 223)) {
      if (CheckRtpHeader(datagram, length, &rtp) == RtpHeaderCheck::kOk) session.OnRtpPacket(rtp);
    } else {
      CheckView(datagram, length);
      session.OnRtcpCompound(datagram, length);
    }
    // A datagram's length steers the clock and, now and then, the session's end.
    clock.tick += (length & 7) * 700;
    if (length % 97 == 13) session.Leave("fuzz");
    if (session.Started() && session.OnTimer(&compound) != RtcpTimerAction::kWait &&
        ValidateRtcpCompound(compound.data(), compound.size()) != RtcpCompoundCheck::kValid) {
      std::abort();
    }
    CheckBuilt(session);
  });
  return 0;
}
