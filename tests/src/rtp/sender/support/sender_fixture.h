// What the RTP sender tests share: a sender made by its creation function in a graph behind a
// push source of RTP packets, UDP peers on loopback, free port pairs, and the packets the
// tests send.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumora/rtp_sender.h"
#include "push_source.h"
#include "rtp/sender/rtp_sender.h"
#include "rtp_graph.h"

namespace rtp_sender_test {

using Bytes = std::vector<BYTE>;

// An even port P for which P and P + 1 are free for UDP on both families right now.
WORD FreePortPair();

// An RTP packet: 12-byte header (first byte as given) and `payload` bytes of `fill`.
Bytes Packet(WORD sequence, DWORD timestamp, DWORD ssrc = 0x11223344, BYTE payloadType = 97, size_t payload = 160,
             BYTE fill = 0x55, BYTE firstByte = 0x80);
WORD SequenceOf(const Bytes& packet);
DWORD TimestampOf(const Bytes& packet);
DWORD SsrcOf(const Bytes& packet);

// A UDP socket bound to loopback (or `address`) of its family at `port` (0: any port).
class UdpPeer {
 public:
  explicit UdpPeer(int family = AF_INET, WORD port = 0, const char* address = nullptr);
  ~UdpPeer();
  UdpPeer(const UdpPeer&) = delete;
  UdpPeer& operator=(const UdpPeer&) = delete;

  bool Ok() const { return socket_ != INVALID_SOCKET; }
  WORD Port() const;
  bool SendTo(WORD port, const Bytes& datagram, const char* address = nullptr);
  // The next datagram within `timeoutMs`; false on time-out.
  bool Receive(Bytes* datagram, DWORD timeoutMs, WORD* fromPort = nullptr);
  // Every datagram that arrives within `quietMs` of the one before.
  std::vector<Bytes> Drain(DWORD quietMs);

 private:
  int family_;
  SOCKET socket_ = INVALID_SOCKET;
};

class SenderTest : public rtp_test::RtpGraphTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The graph push source -> sender, running.
  void BuildGraph();
  // Unicast to loopback of the family at `port`.
  void SendTo(int family, WORD port);
  void Push(const Bytes& packet) { ASSERT_EQ(S_OK, source_->Push(packet)); }
  DWORD PacketsSent();
  // Releases the sender; true when the object was destroyed (nothing else held it).
  bool ReleaseSender();
  // Takes the sender out of the graph and releases it (the graph and its events stay).
  bool RemoveAndReleaseSender();

  cDOVLSend_core_main* core_ = nullptr;  // held through unknown_
  IUnknown* unknown_ = nullptr;
  IDOVLSend_DOVLRTPSender* sender_ = nullptr;
  IDOVLRTPSenderLog* log_ = nullptr;
  IBaseFilter* filter_ = nullptr;
  rtp_test::PushSource* source_ = nullptr;
};

}  // namespace rtp_sender_test
