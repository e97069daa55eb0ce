/*
 * Creates the sender under test, puts it behind a push source in a running graph, and gives tests
 * loopback sockets to exchange datagrams with it. SetUp takes one reference through each interface
 * and ReleaseSender gives them back, so the last count tells whether anything else still holds the
 * object. BuildGraph and SendTo are separate steps, and neither starts the sending: that is left
 * to the test.
 */
#include "sender_fixture.h"

#include <dshow_pins.h>

#include <algorithm>

#include "lumora/media_types.h"
#include "packets.h"
#include "sound_graph.h"

namespace rtp_sender_test {

namespace {

// Tests a port by binding to it on the wildcard address and closing the socket at once, so the
// answer holds only for that moment.
bool PortFree(int family, int type, WORD port) {
  SOCKET s = ::socket(family, type, 0);
  if (s == INVALID_SOCKET) return false;
  SOCKADDR_STORAGE any{};
  any.ss_family = static_cast<ADDRESS_FAMILY>(family);
  int length = family == AF_INET6 ? sizeof(SOCKADDR_IN6) : sizeof(SOCKADDR_IN);
  if (family == AF_INET6) {
    reinterpret_cast<SOCKADDR_IN6*>(&any)->sin6_port = htons(port);
  } else {
    reinterpret_cast<SOCKADDR_IN*>(&any)->sin_port = htons(port);
  }
  const bool free = bind(s, reinterpret_cast<SOCKADDR*>(&any), length) == 0;
  closesocket(s);
  return free;
}

// Without an address it uses the family's loopback. A given address must be numeric and of the
// same family, because inet_pton looks up no names.
SOCKADDR_STORAGE LoopbackAt(int family, WORD port, const char* address, int* length) {
  SOCKADDR_STORAGE out{};
  const char* text = address != nullptr ? address : family == AF_INET6 ? "::1" : "127.0.0.1";
  if (family == AF_INET6) {
    auto* in6 = reinterpret_cast<SOCKADDR_IN6*>(&out);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(port);
    inet_pton(AF_INET6, text, &in6->sin6_addr);
    *length = sizeof(SOCKADDR_IN6);
  } else {
    auto* in = reinterpret_cast<SOCKADDR_IN*>(&out);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    inet_pton(AF_INET, text, &in->sin_addr);
    *length = sizeof(SOCKADDR_IN);
  }
  return out;
}

}  // namespace

WORD FreePortPair() {
  // The start depends on the process id, so that test processes running side by side tend to
  // search different ranges: id 4321 gives 20000 + 321 * 8 = 22568, and 22570 is tried first.
  // Being static, it moves on with each call, so a pair just handed out is not offered again until
  // the search wraps.
  static WORD next = static_cast<WORD>(20000 + (GetCurrentProcessId() % 2000) * 8);
  for (int attempt = 0; attempt < 4000; ++attempt) {
    next = static_cast<WORD>(next + 2);
    // Both bounds are even and the step is 2, so the result stays even and the port after it can
    // serve as the pair's second.
    if (next < 20000 || next > 60000) next = 20000;
    bool free = true;
    for (int family : {AF_INET, AF_INET6}) {
      free = free && PortFree(family, SOCK_DGRAM, next) && PortFree(family, SOCK_DGRAM, static_cast<WORD>(next + 1));
    }
    if (free) return next;
  }
  // No pair was free in 4000 attempts; 0 is never a valid result otherwise.
  return 0;
}

Bytes Packet(WORD sequence, DWORD timestamp, DWORD ssrc, BYTE payloadType, size_t payload, BYTE fill, BYTE firstByte) {
  Bytes out = rtp_session_test::RtpPacket(sequence, timestamp, ssrc, payloadType, payload);
  std::fill(out.begin() + 12, out.end(), fill);
  // Only the byte changes: flags set here, such as padding or an extension, do not add the bytes
  // they announce.
  out[0] = firstByte;
  return out;
}

WORD SequenceOf(const Bytes& p) { return static_cast<WORD>((p[2] << 8) | p[3]); }
// Each byte is widened to DWORD before the shift, so a top byte of 0x80 or more does not run into
// the sign bit of an int. The packet must hold the full 12-byte header.
DWORD TimestampOf(const Bytes& p) { return (DWORD{p[4]} << 24) | (DWORD{p[5]} << 16) | (DWORD{p[6]} << 8) | p[7]; }
DWORD SsrcOf(const Bytes& p) { return (DWORD{p[8]} << 24) | (DWORD{p[9]} << 16) | (DWORD{p[10]} << 8) | p[11]; }

UdpPeer::UdpPeer(int family, WORD port, const char* address) : family_(family) {
  socket_ = ::socket(family, SOCK_DGRAM, 0);
  if (socket_ == INVALID_SOCKET) return;
  int length = 0;
  const SOCKADDR_STORAGE local = LoopbackAt(family, port, address, &length);
  if (bind(socket_, reinterpret_cast<const SOCKADDR*>(&local), length) != 0) {
    closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }
}

UdpPeer::~UdpPeer() {
  if (socket_ != INVALID_SOCKET) closesocket(socket_);
}

// Asks the socket instead of keeping the constructor's argument, since port 0 there means the
// system picked one.
WORD UdpPeer::Port() const {
  SOCKADDR_STORAGE local{};
  int length = sizeof local;
  getsockname(socket_, reinterpret_cast<SOCKADDR*>(&local), &length);
  return family_ == AF_INET6 ? ntohs(reinterpret_cast<SOCKADDR_IN6*>(&local)->sin6_port)
                             : ntohs(reinterpret_cast<SOCKADDR_IN*>(&local)->sin_port);
}

bool UdpPeer::SendTo(WORD port, const Bytes& datagram, const char* address) {
  int length = 0;
  const SOCKADDR_STORAGE to = LoopbackAt(family_, port, address, &length);
  return sendto(socket_, reinterpret_cast<const char*>(datagram.data()), static_cast<int>(datagram.size()), 0,
                reinterpret_cast<const SOCKADDR*>(&to), length) == static_cast<int>(datagram.size());
}

bool UdpPeer::Receive(Bytes* datagram, DWORD timeoutMs, WORD* fromPort) {
  fd_set read;
  FD_ZERO(&read);
  FD_SET(socket_, &read);
  // 1500 ms becomes 1 s and 500000 us.
  timeval wait{static_cast<long>(timeoutMs / 1000), static_cast<long>((timeoutMs % 1000) * 1000)};
  if (select(0, &read, nullptr, nullptr, &wait) != 1) return false;
  datagram->assign(65536, 0);
  SOCKADDR_STORAGE from{};
  int fromLength = sizeof from;
  const int got = recvfrom(socket_, reinterpret_cast<char*>(datagram->data()), static_cast<int>(datagram->size()), 0,
                           reinterpret_cast<SOCKADDR*>(&from), &fromLength);
  if (got < 0) return false;
  datagram->resize(static_cast<size_t>(got));
  if (fromPort != nullptr) {
    *fromPort = family_ == AF_INET6 ? ntohs(reinterpret_cast<SOCKADDR_IN6*>(&from)->sin6_port)
                                    : ntohs(reinterpret_cast<SOCKADDR_IN*>(&from)->sin_port);
  }
  return true;
}

// The wait starts anew after each datagram, so this returns only once the socket has been silent
// for quietMs.
std::vector<Bytes> UdpPeer::Drain(DWORD quietMs) {
  std::vector<Bytes> out;
  Bytes datagram;
  while (Receive(&datagram, quietMs)) out.push_back(datagram);
  return out;
}

void SenderTest::SetUp() {
  RtpGraphTest::SetUp();
  HRESULT hr = E_FAIL;
  CUnknown* object = cDOVLSend_core_main::CreateInstance(nullptr, &hr);
  ASSERT_EQ(hr, S_OK);
  core_ = static_cast<cDOVLSend_core_main*>(object);
  unknown_ = object->NonDelegatingUnknown();
  // A new CUnknown object starts with a count of zero, so this reference is the one that keeps it
  // alive.
  unknown_->AddRef();
  ASSERT_EQ(S_OK, unknown_->QueryInterface(IID_IDOVLSend_DOVLRTPSender, reinterpret_cast<void**>(&sender_)));
  ASSERT_EQ(S_OK, unknown_->QueryInterface(IID_IDOVLRTPSenderLog, reinterpret_cast<void**>(&log_)));
  ASSERT_EQ(S_OK, unknown_->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter_)));
}

void SenderTest::TearDown() {
  // Events have to be taken while the graph still exists, hence before the base class's TearDown.
  if (graph_ != nullptr) FreeByeReasons(TakeEvents());
  RtpGraphTest::TearDown();
  ReleaseSender();
}

bool SenderTest::ReleaseSender() {
  if (unknown_ == nullptr) return true;
  if (sender_ != nullptr) sender_->Release();
  if (log_ != nullptr) log_->Release();
  if (filter_ != nullptr) filter_->Release();
  sender_ = nullptr;
  log_ = nullptr;
  filter_ = nullptr;
  // The interface references are gone by now, so anything above 0 belongs to another holder. A
  // second call finds unknown_ null and returns true.
  const ULONG left = unknown_->Release();
  unknown_ = nullptr;
  core_ = nullptr;
  return left == 0;
}

bool SenderTest::RemoveAndReleaseSender() {
  for (auto at = kept_.begin(); at != kept_.end(); ++at) {
    if (*at != filter_) continue;
    Stop();  // pins disconnect only in a stopped graph
    graph_->RemoveFilter(filter_);
    // Gives up the reference that goes with the kept_ entry; ReleaseSender then releases the
    // fixture's own. The loop must end after the erase, which invalidates the iterator.
    filter_->Release();
    kept_.erase(at);
    break;
  }
  return ReleaseSender();
}

void SenderTest::BuildGraph() {
  CMediaType type;
  type.SetType(&MEDIATYPE_Stream);
  type.SetSubtype(&MEDIASUBTYPE_RtpPacket);
  source_ = new rtp_test::PushSource(type, 80000);
  Add(source_, u"Source");
  Add(filter_, u"Sender");
  ASSERT_EQ(S_OK, Connect(source_, filter_));
  ASSERT_EQ(S_OK, Run());
}

void SenderTest::SendTo(int family, WORD port) {
  ASSERT_EQ(S_OK, sender_->put_Multicast(0));
  ASSERT_EQ(S_OK, sender_->put_Address(family == AF_INET6 ? "::1" : "127.0.0.1"));
  ASSERT_EQ(S_OK, sender_->put_Port(port));
}

DWORD SenderTest::PacketsSent() {
  // Zeroed first, so the count reads 0 if the call fills in nothing.
  DOVLSendSenderInfo info{};
  sender_->GetSenderInfo(&info);
  return info.packetCount;
}

}  // namespace rtp_sender_test
