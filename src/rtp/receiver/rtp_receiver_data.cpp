#include "rtp/receiver/rtp_receiver_data.h"

#include <new>

#include "common/device_account.h"
#include "rtp/receiver/rtp_http_client.h"
#include "rtp/session/ntp_time.h"
#include "rtp/session/session_random.h"

namespace {

BOOL MakeEvents(HANDLE* started, HANDLE* stop) {
  *started = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  *stop = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  return *started != nullptr && *stop != nullptr;
}

void CloseEvents(HANDLE started, HANDLE stop) {
  if (started != nullptr) CloseHandle(started);
  if (stop != nullptr) CloseHandle(stop);
}

}  // namespace

RtpReceiverData::RtpReceiverData(const RtpReceiverBuild& receiverBuild)
    : build(receiverBuild), session(&clock, &random) {
  rtp.kind = RtpChannelKind::kRtpReceive;
  rtp.firstPort = kRtpDefaultPort;
  rtp.secondPort = kRtpDefaultRemotePort;
  rtp.bandwidth = 64000.0;
  rtcpSend.kind = RtpChannelKind::kRtcpSend;
  rtcpSend.firstPort = kRtcpDefaultSendSourcePort;
  rtcpSend.secondPort = kRtcpDefaultPort;
  rtcpReceive.kind = RtpChannelKind::kRtcpReceive;
  rtcpReceive.firstPort = kRtcpDefaultPort;
  rtcpReceive.secondPort = kRtcpDefaultSendSourcePort;
  session.SetBandwidth(rtcpSend.bandwidth);
  session.SetNoticeSink(this);
  session.SetReportSource(this);

  http.userName = build.defaultUser;
  http.password = DefaultDeviceAccount().password;
  http.portParamName = build.defaultPortParameter;
  http.client.reset(new (std::nothrow) CRtpHttpClient());

  rtcpTimer = CreateUniqueNamedTimer("RECEIVER_TIMER_%X");
  http.keepAliveTimer = CreateUniqueNamedTimer("HTTP_KEEP_ALIVE_TIMER_%X");
  m_made = rtcpTimer != nullptr && http.keepAliveTimer != nullptr && http.client != nullptr &&
           MakeEvents(&rtp.startedEvent, &rtp.stopEvent) &&
           MakeEvents(&rtcpSend.startedEvent, &rtcpSend.stopEvent) &&
           MakeEvents(&rtcpReceive.startedEvent, &rtcpReceive.stopEvent) &&
           MakeEvents(&http.startedEvent, &http.stopEvent);
}

RtpReceiverData::~RtpReceiverData() {
  for (RtpChannel* channel : {&rtp, &rtcpSend, &rtcpReceive}) {
    CloseEvents(channel->startedEvent, channel->stopEvent);
    if (channel->thread != nullptr) CloseHandle(channel->thread);
  }
  CloseEvents(http.startedEvent, http.stopEvent);
  if (http.thread != nullptr) CloseHandle(http.thread);
  if (rtcpTimer != nullptr) CloseHandle(rtcpTimer);
  if (http.keepAliveTimer != nullptr) CloseHandle(http.keepAliveTimer);
  if (http.client != nullptr) CloseHttpSession(http.client.get());
  if (partnerSender != nullptr) partnerSender->Release();
  if (partnerReceiver != nullptr) partnerReceiver->Release();
  if (http.secure != nullptr && http.secureRelease != nullptr) http.secureRelease(http.secure);
  queue.RemoveAll();
}

BOOL RtpReceiverData::GetSenderInfo(RtcpSenderInfo* info) {
  if (!senderPartner || partnerSender == nullptr) return FALSE;
  RtpSenderInfoWords words{};
  if (FAILED(partnerSender->GetSenderInfo(&words))) return FALSE;
  *info = RtcpSenderInfo{words.ntpSeconds, words.ntpFraction, words.rtpTimestamp, words.packetCount, words.octetCount};
  return TRUE;
}

void RtpReceiverData::MakeReportBlock(const CRtpParticipant& source, DWORD lsr, DWORD dlsr, RtpSourceState* state,
                                      RtcpReportBlock* block) {
  if (!receiverPartner || partnerReceiver == nullptr) {
    BuildReportBlock(state, lsr, dlsr, block);
    return;
  }
  // The partner receiver builds the block's counts from the state; LSR and DLSR stay those of
  // this session, the delay since that SR arrived here (RFC 3550 6.4.1), on one clock.
  const RtcpSenderInfo& sr = source.lastSenderReport;
  RtpSenderInfoWords words{sr.ntpSeconds, sr.ntpFraction, sr.rtpTimestamp, sr.packetCount, sr.octetCount};
  RtpReportBlockWords built{};
  static_assert(sizeof(RtpSequenceWords) == sizeof(RtpSourceState), "the same ten words");
  partnerReceiver->BuildReportBlock(words, &built, reinterpret_cast<RtpSequenceWords*>(state));
  *block = RtcpReportBlock{built.ssrc, built.lost, built.extendedMax, built.jitter, lsr, dlsr};
}
