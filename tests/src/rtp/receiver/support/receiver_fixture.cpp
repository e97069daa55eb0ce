/*
 * Lets tests send UDP datagrams to a real receiver filter and look at what comes out of a
 * DirectShow graph. MakeReceiver must come before BuildGraph, which needs filter_, and Run needs
 * the control_ that BuildGraph obtains. Data goes from a UdpPeer's socket through the receiver to
 * the capture sink, where Delivered reads it, while Events drains the graph's event queue into
 * events_. ReleaseGraph gives up the graph and the sink but keeps the receiver, which TearDown
 * releases.
 */
#include "receiver_fixture.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "module/class_factories.h"
#include "network_namespace.h"

namespace rtp_receiver_test {

std::string BuildName(const ::testing::TestParamInfo<Build>& info) {
  return info.param == Build::kRecorder ? "Recorder" : "Camera";
}

// The condition is tested before the deadline, so it is evaluated at least once even with a
// timeout of 0. The clock is read only between polls, so a slow condition can overrun the timeout.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

namespace {

// Tries a real bind on the wildcard address, which the zeroed storage stands for. The probe socket
// is closed again, so a true answer holds only for that moment and reserves nothing.
bool Bindable(int family, WORD port) {
  SOCKET s = socket(family, SOCK_DGRAM, 0);
  if (s == INVALID_SOCKET) return false;
  SOCKADDR_STORAGE any{};
  int length = 0;
  if (family == AF_INET) {
    auto* in = reinterpret_cast<SOCKADDR_IN*>(&any);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    length = sizeof(SOCKADDR_IN);
  } else {
    auto* in6 = reinterpret_cast<SOCKADDR_IN6*>(&any);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(port);
    length = sizeof(SOCKADDR_IN6);
  }
  const bool bound = bind(s, reinterpret_cast<SOCKADDR*>(&any), length) == 0;
  closesocket(s);
  return bound;
}

}  // namespace

// Needs a running test, since current_test_info() is null outside one. The suite and test name
// tell which test to run again inside. A failed inside run is reported as a failure of the outer
// test, with the inner output attached.
bool InsideNetworkNamespace(std::string* skipped) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const winsock_test::NamespaceResult result =
      winsock_test::RunInNetworkNamespace(std::string(info->test_suite_name()) + "." + info->name());
  if (result.run == winsock_test::NamespaceRun::Unavailable) {
    *skipped = result.output;
    return false;
  }
  if (result.run == winsock_test::NamespaceRun::Finished) {
    EXPECT_TRUE(result.passed) << "inside the network namespace:\n" << result.output;
    return false;
  }
  return true;
}

LONG FreePortPair() {
  // Starts at an even port from 20000 to 39998 that depends on the process id, so that test
  // processes running side by side tend to probe different ports. Id 123 gives 11931 % 10000 =
  // 1931, so next starts at 23862 and the first pair tried is 23864 and 23865. Being static, it
  // moves on with each call.
  static LONG next = 20000 + 2 * ((GetCurrentProcessId() * 97) % 10000);
  // The range 20000 to 59998 holds 20000 even ports, so one call tries each of them once before
  // giving up with 0.
  for (int tries = 0; tries < 20000; ++tries) {
    next += 2;
    if (next >= 60000) next = 20000;
    const WORD port = static_cast<WORD>(next);
    if (Bindable(AF_INET, port) && Bindable(AF_INET, port + 1) && Bindable(AF_INET6, port) &&
        Bindable(AF_INET6, port + 1)) {
      return next;
    }
  }
  return 0;
}

// With bindPort 0 the system picks a free port at bind, which Port() can then report. A null
// bindAddress means the loopback address of the family.
UdpPeer::UdpPeer(int family, WORD bindPort, const char* bindAddress) : family_(family) {
  socket_ = socket(family, SOCK_DGRAM, 0);
  SOCKADDR_STORAGE local{};
  int length = 0;
  if (family == AF_INET) {
    auto* in = reinterpret_cast<SOCKADDR_IN*>(&local);
    in->sin_family = AF_INET;
    in->sin_port = htons(bindPort);
    inet_pton(AF_INET, bindAddress != nullptr ? bindAddress : "127.0.0.1", &in->sin_addr);
    length = sizeof(SOCKADDR_IN);
  } else {
    auto* in6 = reinterpret_cast<SOCKADDR_IN6*>(&local);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(bindPort);
    inet_pton(AF_INET6, bindAddress != nullptr ? bindAddress : "::1", &in6->sin6_addr);
    length = sizeof(SOCKADDR_IN6);
  }
  bind(socket_, reinterpret_cast<SOCKADDR*>(&local), length);
}

UdpPeer::~UdpPeer() {
  if (socket_ != INVALID_SOCKET) closesocket(socket_);
}

bool UdpPeer::SendTo(WORD port, const Bytes& datagram, const char* address) {
  SOCKADDR_STORAGE to{};
  int length = 0;
  if (family_ == AF_INET) {
    auto* in = reinterpret_cast<SOCKADDR_IN*>(&to);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    inet_pton(AF_INET, address != nullptr ? address : "127.0.0.1", &in->sin_addr);
    length = sizeof(SOCKADDR_IN);
  } else {
    auto* in6 = reinterpret_cast<SOCKADDR_IN6*>(&to);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(port);
    inet_pton(AF_INET6, address != nullptr ? address : "::1", &in6->sin6_addr);
    length = sizeof(SOCKADDR_IN6);
  }
  const int sent = sendto(socket_, reinterpret_cast<const char*>(datagram.data()), static_cast<int>(datagram.size()), 0,
                          reinterpret_cast<SOCKADDR*>(&to), length);
  return sent == static_cast<int>(datagram.size());
}

bool UdpPeer::Receive(Bytes* datagram, DWORD timeoutMs, WORD* fromPort) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(socket_, &readable);
  // Whole seconds, then the rest in microseconds: 1500 ms becomes 1 s and 500000 us. Winsock
  // ignores select's first argument, hence the 0.
  timeval wait{static_cast<long>(timeoutMs / 1000), static_cast<long>((timeoutMs % 1000) * 1000)};
  if (select(0, &readable, nullptr, nullptr, &wait) <= 0) return false;
  // Large enough for any ordinary UDP payload, then cut to the received size. An empty datagram
  // returns true with an empty vector.
  datagram->assign(65536, 0);
  SOCKADDR_STORAGE from{};
  int length = sizeof from;
  const int got = recvfrom(socket_, reinterpret_cast<char*>(datagram->data()), 65536, 0,
                           reinterpret_cast<SOCKADDR*>(&from), &length);
  if (got < 0) return false;
  datagram->resize(static_cast<size_t>(got));
  if (fromPort != nullptr) {
    *fromPort = ntohs(from.ss_family == AF_INET ? reinterpret_cast<SOCKADDR_IN&>(from).sin_port
                                                : reinterpret_cast<SOCKADDR_IN6&>(from).sin6_port);
  }
  return true;
}

WORD UdpPeer::Port() const {
  SOCKADDR_STORAGE local{};
  int length = sizeof local;
  getsockname(socket_, reinterpret_cast<SOCKADDR*>(&local), &length);
  return ntohs(local.ss_family == AF_INET ? reinterpret_cast<SOCKADDR_IN&>(local).sin_port
                                          : reinterpret_cast<SOCKADDR_IN6&>(local).sin6_port);
}

void ReceiverTest::SetUp() { CoInitialize(nullptr); }

// The graph goes first, because it holds the filter, and CoUninitialize comes last, after the
// interfaces are released. The null checks let this run after a setup that stopped halfway at a
// failed ASSERT. filter_ is only cleared, as it owns no reference.
void ReceiverTest::TearDown() {
  ReleaseGraph();
  if (log_ != nullptr) log_->Release();
  if (http_ != nullptr) http_->Release();
  if (receiver_ != nullptr) receiver_->Release();
  if (filterUnknown_ != nullptr) filterUnknown_->Release();
  log_ = nullptr;
  http_ = nullptr;
  receiver_ = nullptr;
  filterUnknown_ = nullptr;
  filter_ = nullptr;
  CoUninitialize();
}

void ReceiverTest::MakeReceiver(Build build) {
  HRESULT hr = S_OK;
  CUnknown* object = build == Build::kRecorder ? CreateRtpReceiverQx(nullptr, &hr) : CreateRtpReceiverTrcam(nullptr, &hr);
  ASSERT_EQ(hr, S_OK);
  ASSERT_NE(object, nullptr);
  filter_ = dynamic_cast<CRtpReceiverFilter*>(object);
  ASSERT_NE(filter_, nullptr);
  // The non-delegating query returns the object's own IUnknown and takes the reference that keeps
  // filter_ alive.
  ASSERT_EQ(object->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(&filterUnknown_)), S_OK);
  ASSERT_EQ(filterUnknown_->QueryInterface(IID_IRTPReceiver, reinterpret_cast<void**>(&receiver_)), S_OK);
  ASSERT_EQ(filterUnknown_->QueryInterface(IID_ILiveHTTP_Sender, reinterpret_cast<void**>(&http_)), S_OK);
  ASSERT_EQ(filterUnknown_->QueryInterface(IID_IDOVLRTPReceiverLog, reinterpret_cast<void**>(&log_)), S_OK);
}

void ReceiverTest::BuildGraph() {
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void**>(&graph_)),
            S_OK);
  ASSERT_EQ(graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_)), S_OK);
  ASSERT_EQ(graph_->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&mediaEvent_)), S_OK);
  ASSERT_EQ(graph_->AddFilter(static_cast<IBaseFilter*>(filter_), u"receiver"), S_OK);
  sink_ = new lumora::sinks::CaptureSink();
  // A reference of the fixture's own, so the sink and its samples stay readable until
  // ReleaseGraph.
  sink_->AddRef();
  sink_->AcceptAnyMediaType();
  ASSERT_EQ(graph_->AddFilter(sink_, u"sink"), S_OK);
  ASSERT_EQ(graph_->ConnectDirect(filter_->GetPin(0), sink_->InputPin(), nullptr), S_OK);
}

void ReceiverTest::Run() { ASSERT_TRUE(SUCCEEDED(control_->Run())); }

void ReceiverTest::StopGraph() {
  if (control_ != nullptr) control_->Stop();
}

void ReceiverTest::ReleaseGraph() {
  StopGraph();
  if (control_ != nullptr) control_->Release();
  control_ = nullptr;
  if (mediaEvent_ != nullptr) mediaEvent_->Release();
  mediaEvent_ = nullptr;
  if (graph_ != nullptr) graph_->Release();
  graph_ = nullptr;
  if (sink_ != nullptr) sink_->Release();
  sink_ = nullptr;
}

void ReceiverTest::StartUnicast(LONG port) {
  ASSERT_EQ(receiver_->put_Multicast(0), S_OK);
  ASSERT_EQ(receiver_->put_Port(port), S_OK);
  ASSERT_EQ(receiver_->StartReceive(), S_OK);
}

LONG ReceiverTest::Port() {
  LONG port = 0;
  receiver_->get_Port(&port);
  return port;
}

LONG ReceiverTest::Multicast() {
  LONG multicast = -1;
  return receiver_->get_Multicast(&multicast) == S_OK ? multicast : -1;
}

std::string ReceiverTest::MulticastAddress() {
  char address[256] = {};
  return receiver_->get_MulticastAddress(address) == S_OK ? std::string(address) : "<failed>";
}

const std::vector<RaisedEvent>& ReceiverTest::Events() {
  if (mediaEvent_ == nullptr) return events_;
  LONG code = 0;
  LONG_PTR param1 = 0;
  LONG_PTR param2 = 0;
  // A timeout of 0 takes only what is already queued. The parameters are freed once copied as
  // plain numbers, so a stored one that was a pointer or BSTR must not be dereferenced.
  while (mediaEvent_->GetEvent(&code, &param1, &param2, 0) == S_OK) {
    events_.push_back({code, param1, param2});
    mediaEvent_->FreeEventParams(code, param1, param2);
  }
  return events_;
}

int ReceiverTest::CountEvents(LONG code) {
  int count = 0;
  for (const RaisedEvent& event : Events()) count += event.code == code;
  return count;
}

// Needs sink_, so call it between BuildGraph and ReleaseGraph. Samples without bytes are left out.
std::vector<Bytes> ReceiverTest::Delivered() const {
  std::vector<Bytes> out;
  for (const auto& sample : sink_->Samples()) {
    if (!sample.data.empty()) out.push_back(sample.data);
  }
  return out;
}

void ReceiverTest::PutText(HRESULT (STDMETHODCALLTYPE ILiveHTTP_Sender::*put)(char*), const std::string& text) {
  // The setters take a writable char*, which the const text cannot give.
  std::string copy = text;
  ASSERT_EQ((http_->*put)(copy.data()), S_OK) << text;
}

std::string ReceiverTest::GetText(HRESULT (STDMETHODCALLTYPE ILiveHTTP_Sender::*get)(char*)) {
  char text[256] = {};
  (http_->*get)(text);
  return text;
}

}  // namespace rtp_receiver_test
