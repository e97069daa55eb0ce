// A graph of sound into the network, through the public interfaces only: push source (G.726 or
// mu-law samples) -> "G726 RTP SPH Filter" (one packet per sample) -> "DOVL RTP Sender", with
// the input played at the pace of live sound. Its translation units stay free of the
// platform's socket headers, so that tests can use the system's own beside it.
#pragma once

#include <streams.h>

#include <string>
#include <vector>

#include "lumora/g726_rtp_sph.h"
#include "lumora/rtp_sender.h"
#include "push_source.h"
#include "rtp_graph.h"

namespace rtp_sender_test {

std::string SoundFixture(const std::string& name);
// The SSRCs of the session's members (empty while it does not run), a participant's SDES item
// (empty when it has none).
std::vector<DWORD> MembersOf(IDOVLSend_DOVLRTPSender* sender);
std::string SdesItemOf(IDOVLSend_DOVLRTPSender* sender, DWORD ssrc, LONG type);
// The host's part of a BYE event (EC_USER+4): its reason text is the host's to free.
void FreeByeReasons(const std::vector<rtp_test::GraphEvent>& events);
std::vector<BYTE> ReadFileBytes(const std::string& path);

class SoundGraph : public rtp_test::RtpGraphTest {
 protected:
  void TearDown() override;

  // The filters connected and the graph running; nothing sent yet.
  void BuildSound(bool muLaw, LONG payloadType);
  // Samples of `chunk` bytes every 20 ms; true once the sender sent every one.
  bool Play(const std::vector<BYTE>& input, size_t chunk);
  DOVLSendSenderInfo SenderInfo();
  std::vector<DWORD> Members() { return MembersOf(sender_); }
  std::string SdesItem(DWORD ssrc, LONG type) { return SdesItemOf(sender_, ssrc, type); }

  rtp_test::PushSource* source_ = nullptr;
  IG726RTPSPH* packetiser_ = nullptr;
  IDOVLSend_DOVLRTPSender* sender_ = nullptr;
  IUnknown* senderObject_ = nullptr;  // for SetPartners with the sender itself
};

}  // namespace rtp_sender_test
