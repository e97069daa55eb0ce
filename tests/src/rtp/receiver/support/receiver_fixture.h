// What the receiver tests share: a receiver of either build made from the module's class
// factory, a graph of receiver -> capture sink, UDP senders on loopback, free port pairs and
// bounded waits.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <dshow_sinks.h>

#include <functional>
#include <string>
#include <vector>

#include "lumora/rtp_receiver.h"
#include "rtp/receiver/rtp_receiver.h"

namespace rtp_receiver_test {

enum class Build { kRecorder, kCamera };
std::string BuildName(const ::testing::TestParamInfo<Build>& info);

using Bytes = std::vector<BYTE>;

// Polls `done` every 10 ms until it holds or `timeoutMs` passed.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);

// Runs the current test again inside a network namespace of its own (see network_namespace.h):
// true in the process inside, where the body runs. Outside, the inside run has been judged (or
// *skipped says why no namespace could be made) and the body must return.
bool InsideNetworkNamespace(std::string* skipped);

// An even port whose pair (port, port + 1) is free for UDP on both families right now.
LONG FreePortPair();

// A UDP socket that sends to loopback (127.0.0.1 or ::1) and can receive on a port of its own.
class UdpPeer {
 public:
  explicit UdpPeer(int family = AF_INET, WORD bindPort = 0, const char* bindAddress = nullptr);
  ~UdpPeer();
  UdpPeer(const UdpPeer&) = delete;
  UdpPeer& operator=(const UdpPeer&) = delete;

  bool SendTo(WORD port, const Bytes& datagram, const char* address = nullptr);
  // The next datagram within `timeoutMs`; false on time-out. *from gets the source port.
  bool Receive(Bytes* datagram, DWORD timeoutMs, WORD* fromPort = nullptr);
  WORD Port() const;
  SOCKET Socket() const { return socket_; }

 private:
  int family_;
  SOCKET socket_ = INVALID_SOCKET;
};

// A filter-graph event as the host's graph heard it.
struct RaisedEvent {
  LONG code;
  LONG_PTR param1;
  LONG_PTR param2;
};

class ReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void MakeReceiver(Build build);
  void BuildGraph();
  void Run();
  void StopGraph();
  void ReleaseGraph();

  // Unicast reception on a free port pair, started (StartReceive).
  void StartUnicast(LONG port);
  LONG Port();
  // The multicast switch and the IPv4 group as the receiver reports them (-1 and "<failed>"
  // when it refuses).
  LONG Multicast();
  std::string MulticastAddress();

  // The graph's events so far (kept across calls).
  const std::vector<RaisedEvent>& Events();
  int CountEvents(LONG code);

  // The payloads of what reached the sink, each sample's bytes whole.
  std::vector<Bytes> Delivered() const;

  void PutText(HRESULT (STDMETHODCALLTYPE ILiveHTTP_Sender::*put)(char*), const std::string& text);
  std::string GetText(HRESULT (STDMETHODCALLTYPE ILiveHTTP_Sender::*get)(char*));

  CRtpReceiverFilter* filter_ = nullptr;  // no reference of its own: filterUnknown_ holds it
  IUnknown* filterUnknown_ = nullptr;
  IRTPReceiver* receiver_ = nullptr;
  ILiveHTTP_Sender* http_ = nullptr;
  IDOVLRTPReceiverLog* log_ = nullptr;
  IGraphBuilder* graph_ = nullptr;
  IMediaControl* control_ = nullptr;
  lumora::sinks::CaptureSink* sink_ = nullptr;
  IMediaEvent* mediaEvent_ = nullptr;
  std::vector<RaisedEvent> events_;
};


}  // namespace rtp_receiver_test
