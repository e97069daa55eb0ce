/*
 * Builds and runs an RTP receiving graph for a given number of seconds, prints figures about once
 * a second and returns an exit code. RunRtpGraph loads the module, Build makes and connects the
 * filters, UseSecureTransport is an optional step before login, and StartSession opens the RTP
 * session once the graph runs. The steps share one RtpGraph whose destructor cleans up whatever
 * exists so far, so a failing step simply returns. Packets end either in an RtpPacketSink or,
 * through a payload handler, in an elementary-stream sink.
 */
#include "rtp_graph.h"

#include <objbase.h>
#include <streams.h>

#include <dshow_pins.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "graph_helpers.h"
#include "lumora/lumora.h"
#include "module_handle.h"
#include "rtp_packet_sink.h"

namespace {

using S = ILiveHTTP_Sender;

void Configure(ILiveHTTP_Sender* http, const std::map<std::string, std::string>& device) {
  // Pairs each text setting's name with the member function that sets it, so a new text setting
  // needs only a new row here.
  static const std::pair<const char*, HRESULT (STDMETHODCALLTYPE S::*)(char*)> kTexts[] = {
      {"DeviceAddress", &S::put_DeviceAddress}, {"PortParamName", &S::put_PortParamName},
      {"UserName", &S::put_UserName},           {"Password", &S::put_Password},
      {"LoginPageUrl", &S::put_LoginPageUrl},   {"LoginUrl", &S::put_LoginUrl},
      {"ParameterUrl", &S::put_ParameterUrl},   {"DeviceInfoUrl1", &S::put_DeviceInfoUrl1},
      {"DeviceInfoUrl2", &S::put_DeviceInfoUrl2}, {"LiveStopUrl", &S::put_LiveStopUrl},
      {"KeepAlivePath", &S::put_KeepAlivePath}, {"LogoutUrl", &S::put_LogoutUrl},
  };
  for (const auto& [name, put] : kTexts) {
    auto it = device.find(name);
    // An absent or empty setting skips its setter, so the receiver keeps what it has.
    if (it == device.end() || it->second.empty()) continue;
    // The setters take a non-const char*, so each gets a copy and the caller's map stays
    // untouched.
    std::string value = it->second;
    (http->*put)(value.data());
  }
  auto port = device.find("HttpPort");
  // atoi turns text without a leading number into 0, and that 0 is passed on.
  if (port != device.end()) http->put_HttpPort(std::atoi(port->second.c_str()));
  http->put_ProxyMode(1);
  http->put_HttpTimeout(5);
  http->put_RetryCount(1);
  http->put_RetryInterval(1);
  http->put_KeepAliveInterval(5);
}

// Swaps the file name of the default module path: "/opt/a/b.so" gives "/opt/a/LumoraSecure.so".
// This relies on the path containing a slash.
std::string SecureModulePath() {
  const std::string filters = ModuleHandle::DefaultPath();
  return filters.substr(0, filters.find_last_of('/')) + "/LumoraSecure.so";
}

// Owns everything one run creates. Members stay null until their step succeeds, so the destructor
// can run after a failure at any point. Once Build succeeds, exactly one of sink and streamSink is
// set.
struct RtpGraph {
  HMODULE module = nullptr;
  HMODULE secure = nullptr;
  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  IBaseFilter* receiver = nullptr;
  IUnknown* partner = nullptr;
  IRTPReceiver* rtp = nullptr;
  ILiveHTTP_Sender* http = nullptr;
  RtpPacketSink* sink = nullptr;               // without a handler
  PayloadHandler handler;
  CElementaryStreamSink* streamSink = nullptr;  // with one

  ~RtpGraph() {
    // Streaming stops before any filter is released.
    if (control != nullptr) control->Stop();
    Release(control);
    Release(graph);
    Release(http);
    Release(rtp);
    Release(receiver);
    Release(partner);
    if (sink != nullptr) sink->Release();
    if (streamSink != nullptr) streamSink->Release();
    handler.Reset();
    // The libraries go last because the objects released above run code inside them; unloading
    // earlier would leave those Release calls without code.
    if (secure != nullptr) FreeLibrary(secure);
    if (module != nullptr) FreeLibrary(module);
  }
};

bool Build(RtpGraph& g, const RtpGraphOptions& options) {
  const CLSID& receiverClass = options.camera ? CLSID_RtpReceiverTrcam : CLSID_RtpReceiverQx;
  g.receiver = CreateFromModule<IBaseFilter>(g.module, receiverClass, IID_IBaseFilter);
  // A second instance of the same receiver class. It is never added to the graph and only serves
  // StartSession, which hands it to SetPartners.
  g.partner = CreateFromModule<IUnknown>(g.module, receiverClass, IID_IUnknown);
  if (g.receiver == nullptr || g.partner == nullptr) {
    std::fprintf(stderr, "lumora-host: the module does not serve the RTP receiver\n");
    return false;
  }
  // These two results are checked further down, together with the creation of the filter graph.
  g.receiver->QueryInterface(IID_IRTPReceiver, reinterpret_cast<void**>(&g.rtp));
  g.receiver->QueryInterface(IID_ILiveHTTP_Sender, reinterpret_cast<void**>(&g.http));
  IBaseFilter* end = nullptr;
  std::string error;
  if (options.handler.empty()) {
    g.sink = new RtpPacketSink();
    // The host's own reference, given back in ~RtpGraph, so the sink does not depend on the
    // graph's references.
    g.sink->AddRef();
    if (!g.sink->WriteTo(options.outputFile)) error = "cannot write " + options.outputFile;
    end = g.sink;
  } else if (g.handler.Make(g.module, options.handler, options.handlerOptions, &error)) {
    g.streamSink = g.handler.NewSink(options.quiet);
    if (!g.streamSink->WriteTo(options.outputFile)) error = "cannot write " + options.outputFile;
    end = g.streamSink;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "lumora-host: %s\n", error.c_str());
    return false;
  }
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&g.graph))) ||
      g.rtp == nullptr || g.http == nullptr) {
    return false;
  }
  g.graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&g.control));
  g.graph->AddFilter(g.receiver, u"RTP Receiver");
  g.graph->AddFilter(end, u"Sink");
  // Null here means no handler, and the receiver then connects straight to the sink. Otherwise two
  // connections are made: receiver to handler, then handler to sink.
  IBaseFilter* handler = g.handler.Filter();
  if (handler != nullptr) g.graph->AddFilter(handler, u"Payload handler");
  if (FAILED(lumora::ConnectFirstPins(g.graph, g.receiver, handler != nullptr ? handler : end)) ||
      (handler != nullptr && FAILED(lumora::ConnectFirstPins(g.graph, handler, end)))) {
    std::fprintf(stderr, "lumora-host: the receiver does not connect to the %s\n",
                 handler != nullptr ? "payload handler and its sink" : "sink");
    return false;
  }
  Configure(g.http, options.device);
  // The setter takes a pointer, and the options are const, hence the local copy.
  LONG codec = options.streamCodec;
  g.rtp->put_StreamCodec(&codec);
  return true;
}

bool UseSecureTransport(RtpGraph& g, const RtpGraphOptions& options) {
  // Set before the library loads, so the value is in place even if it is read during loading. The
  // final 1 overwrites a value already in the environment; an empty option leaves that value
  // alone.
  if (!options.trustStore.empty()) setenv("LUMORA_SECURE_TRUST_STORE", options.trustStore.c_str(), 1);
  g.secure = LoadLibraryA(SecureModulePath().c_str());
  if (g.secure == nullptr || g.http->put_SecureHandle(g.secure) != S_OK || g.http->put_SecureMode(1) != S_OK) {
    std::fprintf(stderr, "lumora-host: cannot use the secure transport module %s\n", SecureModulePath().c_str());
    return false;
  }
  return true;
}

// Receive mode, multicast group, port and partner are all set before StartSession is called on the
// receiver. A refused group or port ends the run instead of falling back to another.
bool StartSession(RtpGraph& g, const RtpGraphOptions& options) {
  g.rtp->put_ReceiveMode(options.ipv6 ? 1 : 0);
  g.rtp->put_Multicast(options.group.empty() ? 0 : 1);
  if (!options.group.empty()) {
    std::string group = options.group;
    const HRESULT set = options.ipv6 ? g.rtp->put_MulticastAddressV6(group.data()) : g.rtp->put_MulticastAddress(group.data());
    if (FAILED(set)) {
      std::fprintf(stderr, "lumora-host: %s is no group address\n", options.group.c_str());
      return false;
    }
  }
  // Port 0 skips the call and leaves the filter's own default in force.
  if (options.port != 0 && FAILED(g.rtp->put_Port(options.port))) {
    std::fprintf(stderr, "lumora-host: %d is no even port\n", options.port);
    return false;
  }
  if (FAILED(g.rtp->SetPartners(nullptr, g.partner))) return false;
  std::string cname = "lumora-host@lumora";
  const HRESULT started = g.rtp->StartSession(cname.data());
  if (started != S_OK) {
    std::fprintf(stderr, "lumora-host: the RTP session did not start (0x%08x)\n", static_cast<unsigned>(started));
    return false;
  }
  // The host's own reports are sent from the first report on; an early end is not held.
  g.rtp->put_LocalHoldFlag(0);
  return true;
}

// Copies the member list into a vector and frees the array the receiver allocated. Any result
// other than S_OK gives an empty list.
std::vector<DWORD> Members(IRTPReceiver* rtp) {
  LONG count = 0;
  DWORD* array = nullptr;
  if (rtp->GetMembers(&count, &array) != S_OK) return {};
  std::vector<DWORD> out(array, array + count);
  CoTaskMemFree(array);
  return out;
}

// Loss and jitter of the stream from the last report the receiver sent about it.
bool LastBlock(IRTPReceiver* rtp, RtpReportBlockWords* block) {
  // Asking with the receiver's own SSRC selects the blocks it sent rather than those of another
  // member.
  DWORD local = 0;
  rtp->get_LocalSSRC(&local);
  LONG count = 0;
  RtpReportBlockWords* blocks = nullptr;
  if (rtp->GetReportBlocks(local, &count, &blocks) != S_OK) return false;
  // A successful call may still return no blocks; the caller's block is then left as it was. Of
  // several blocks only the first is used.
  const bool found = count > 0;
  if (found) *block = blocks[0];
  CoTaskMemFree(blocks);
  return found;
}

void PrintProgress(RtpGraph& g, double elapsed, double jitterClock) {
  RtpReportBlockWords block{};
  const bool reported = LastBlock(g.rtp, &block);
  LONG cumulative = static_cast<LONG>(block.lost >> 8);
  // The count is a signed 24-bit number, so bit 23 is extended by hand: 0xFFFFFF becomes -1, while
  // 0x000005 stays 5.
  if (cumulative & 0x800000) cumulative |= static_cast<LONG>(0xFF000000u);
  const std::vector<DWORD> members = Members(g.rtp);
  if (g.sink != nullptr) {
    std::printf("  %5.1f s  packets %7llu  %8.2f MB  lost %lld", elapsed, g.sink->Packets(), g.sink->Bytes() / 1e6,
                g.sink->Lost());
  } else {
    std::printf("  %5.1f s  %s  %.2f MB", elapsed, g.streamSink->Figures().c_str(), g.streamSink->Bytes() / 1e6);
  }
  if (reported) {
    // Jitter arrives in RTP clock ticks: 450 ticks at 90000 Hz are 450 * 1000 / 90000 = 5 ms.
    std::printf("  reported lost %d  jitter %.2f ms", static_cast<int>(cumulative), block.jitter * 1000.0 / jitterClock);
  }
  std::printf("  members %zu", members.size());
  for (DWORD ssrc : members) std::printf(" %08X", static_cast<unsigned>(ssrc));
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int RunRtpGraph(const RtpGraphOptions& options) {
  RtpGraph g;
  g.module = LoadLibraryA(ModuleHandle::DefaultPath().c_str());
  if (g.module == nullptr) {
    std::fprintf(stderr, "lumora-host: cannot load %s\n", ModuleHandle::DefaultPath().c_str());
    return 1;
  }
  if (!Build(g, options)) return 1;
  if (options.secure && !UseSecureTransport(g, options)) return 1;
  const HRESULT login = g.http->Login();
  std::printf("  login            %s\n", login == S_OK ? "ok" : "FAILED");
  if (login != S_OK) return 1;
  g.control->Run();
  if (!StartSession(g, options)) return 1;
  LONG port = 0;
  // Read back after the session has started, since the port in use may differ from the one
  // requested.
  g.rtp->get_Port(&port);
  // The result is only printed; even a failure here lets the run go on.
  const HRESULT told = g.http->GetDeviceInfo();
  std::printf("  receiving on     %s port %d, device told: %s\n", options.group.empty() ? "unicast" : options.group.c_str(),
              static_cast<int>(port), told == S_OK ? "ok" : told == S_FALSE ? "not asked (the channel's codec)" : "FAILED");
  g.http->put_HttpSender(1);
  const auto start = std::chrono::steady_clock::now();
  int second = 0;
  for (;;) {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Prints once when the whole second changes. A slow pass that jumps from 2.9 to 5.1 prints a
    // single line, and everySecond gets 5, so callbacks can skip numbers.
    if (static_cast<int>(elapsed) > second) {
      second = static_cast<int>(elapsed);
      PrintProgress(g, elapsed, options.clockRate);
      if (options.everySecond) options.everySecond(second);
    }
    // Tested after the printing, so a 10 second run still prints its line for second 10.
    if (elapsed >= options.seconds) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The figures end here: the graph stops before the session says goodbye.
  g.http->put_HttpSender(0);
  g.http->SendLiveStop();
  g.control->Stop();
  std::string reason = "host done";
  g.rtp->EndSession(reason.data());
  // Logout follows the live stop, so that request still goes out within the login.
  g.http->Logout();
  if (g.streamSink != nullptr) {
    // Closed before the final figures are printed and the exit code is chosen from the frame
    // count.
    g.streamSink->Close();
    std::printf("  written          %s, %lld bytes to %s\n  play it          %s\n", g.streamSink->Figures().c_str(),
                static_cast<long long>(g.streamSink->Bytes()), options.outputFile.c_str(),
                g.streamSink->PlayCommand(options.outputFile).c_str());
    return g.streamSink->Frames() > 0 ? 0 : 1;
  }
  const unsigned long long packets = g.sink->Packets();
  std::printf("  packets written  %llu (%.2f MB) to %s\n", packets, g.sink->Bytes() / 1e6,
              options.outputFile.empty() ? "nowhere" : options.outputFile.c_str());
  return packets > 0 ? 0 : 1;
}
