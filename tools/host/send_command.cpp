/*
 * Sends a WAV file or a tone as G.726 over RTP and reports the progress every second. RunSend
 * opens the sound first, then loads the module, and Build connects the host's own source to the
 * packetiser and the sender. StartSending sets the destination and tries RTP with RTCP before
 * falling back to RTP alone; which of the two it got decides how RunSend ends the transmission.
 * The SDP file is written once the sender has started, and only then does the graph run. The loop
 * ends with the sound, the time limit or Ctrl-C.
 */
#include "send_command.h"

#include <objbase.h>
#include <streams.h>

#include <dshow_pins.h>
#include <evcode.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "graph_helpers.h"
#include "lumora/lumora.h"
#include "module_handle.h"
#include "sound_source.h"

namespace {

// From the dynamic range of RTP payload types (96 to 127), so the number means nothing until the
// SDP maps it. Build gives it to the packetiser and WriteSdp to the listeners; both must use the
// same value.
constexpr LONG kPayloadType = 97;

struct SendOptions {
  std::string host;
  int port = 0;
  bool multicast = false;
  std::string wav;
  double frequency = 440;
  int seconds = -1;  // -1: the WAV's length, or 10 s of tone
  int ttl = 16;
  std::string cname = "lumora-host";
  std::string sdp = "lumora-send.sdp";
  bool rtpOnly = false;
  std::string module;
};

// Written by the SIGINT handler and read by the loop in RunSend. volatile sig_atomic_t is the type
// that the language lets a handler write.
volatile std::sig_atomic_t g_interrupted = 0;

void Usage() {
  std::fprintf(stderr,
               "usage: lumora-host send --to HOST:PORT [--multicast] [--wav FILE | --tone [--frequency HZ]]\n"
               "         [--seconds N] [--ttl N] [--cname TEXT] [--sdp FILE] [--rtp-only] [--module PATH]\n"
               "  HOST is a name, an IPv4 address or an IPv6 address in brackets ([ff15::1]:5004); PORT is even\n"
               "  (RTCP goes to PORT + 1). The WAV file is 8 kHz mono 16-bit PCM. --seconds 0 sends until Ctrl-C.\n");
}

// "host:port", "[v6]:port".
bool SplitDestination(const std::string& text, std::string* host, int* port) {
  // Brackets are stripped from the host: "[ff15::1]:5004" has its closing bracket at 8, so the
  // host is "ff15::1" and the port text starts at 10.
  size_t colon = std::string::npos;
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
    *host = text.substr(1, close - 1);
    colon = close + 1;
  } else {
    // The last colon separates the port, so an IPv6 address without brackets loses its last group
    // to the port: "ff15::1:5004" becomes "ff15::1" and 5004.
    colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    *host = text.substr(0, colon);
  }
  *port = std::atoi(text.c_str() + colon + 1);
  // Port text that is no number turns into 0 and is refused. Whether the port is even is not
  // tested here.
  return !host->empty() && *port > 0 && *port < 65536;
}

// An option that lacks its value falls through to the final else and is refused like an unknown
// word. The numbers are not checked at this point.
bool Parse(int argc, char** argv, SendOptions* options) {
  // Serves only to refuse --tone together with --wav; a tone is what RunSend makes whenever no WAV
  // file is named.
  bool tone = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--to" && hasValue) {
      if (!SplitDestination(argv[++i], &options->host, &options->port)) return false;
    } else if (arg == "--multicast") {
      options->multicast = true;
    } else if (arg == "--wav" && hasValue) {
      options->wav = argv[++i];
    } else if (arg == "--tone") {
      tone = true;
    } else if (arg == "--frequency" && hasValue) {
      options->frequency = std::atof(argv[++i]);
    } else if (arg == "--seconds" && hasValue) {
      options->seconds = std::atoi(argv[++i]);
    } else if (arg == "--ttl" && hasValue) {
      options->ttl = std::atoi(argv[++i]);
    } else if (arg == "--cname" && hasValue) {
      options->cname = argv[++i];
    } else if (arg == "--sdp" && hasValue) {
      options->sdp = argv[++i];
    } else if (arg == "--rtp-only") {
      options->rtpOnly = true;
    } else if (arg == "--module" && hasValue) {
      options->module = argv[++i];
    } else {
      return false;
    }
  }
  return !options->host.empty() && !(tone && !options->wav.empty());
}

// An SDP of the stream, for ffplay -protocol_whitelist file,udp,rtp -i FILE.
void WriteSdp(const SendOptions& options) {
  // A colon can only come from an IPv6 address, as SplitDestination has cut off the port and the
  // brackets.
  const bool v6 = options.host.find(':') != std::string::npos;
  std::ofstream sdp(options.sdp);
  sdp << "v=0\r\no=- 0 0 IN " << (v6 ? "IP6 " : "IP4 ") << options.host << "\r\ns=lumora-host send\r\n"
      << "c=IN " << (v6 ? "IP6 " : "IP4 ") << options.host << (options.multicast && !v6 ? "/" + std::to_string(options.ttl) : "")
      << "\r\nt=0 0\r\nm=audio " << options.port << " RTP/AVP " << kPayloadType << "\r\na=rtpmap:" << kPayloadType
      << " G726-32/8000\r\n";
}

template <class T>
T* Query(IUnknown* object, REFIID iid) {
  // Stays null for a null object or an interface that it does not have, so Build can make all its
  // queries first and test the results together.
  T* out = nullptr;
  if (object != nullptr) object->QueryInterface(iid, reinterpret_cast<void**>(&out));
  return out;
}

struct SendGraph {
  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  IMediaEvent* events = nullptr;
  CSoundSource* source = nullptr;
  // The objects as the module created them, kept beside the interfaces queried from them;
  // StartSending passes senderObject to SetPartners.
  IUnknown* packetiserObject = nullptr;
  IUnknown* senderObject = nullptr;
  IBaseFilter* packetiser = nullptr;
  IBaseFilter* sender = nullptr;
  IG726RTPSPH* packing = nullptr;
  IDOVLSend_DOVLRTPSender* rtp = nullptr;

  // Also cleans up after a Build that failed halfway. Stopping comes first, so that the source's
  // thread no longer delivers samples while the references are dropped.
  ~SendGraph() {
    if (control != nullptr) control->Stop();
    Release(control);
    Release(events);
    Release(graph);
    Release(packing);
    Release(rtp);
    Release(packetiser);
    Release(sender);
    Release(packetiserObject);
    Release(senderObject);
    if (source != nullptr) source->Release();
  }
};

// Takes over the sound. On false, `g` is left partly filled for its destructor to release.
bool Build(SendGraph& g, const ModuleHandle& module, std::unique_ptr<PcmSource> pcm) {
  HRESULT hr = S_OK;
  g.source = new CSoundSource(std::move(pcm), &hr);
  // CSoundSource starts with no reference. Without this one, the graph's release of the filter
  // would be the last and delete it, while RunSend still asks it whether the sound has ended.
  g.source->AddRef();
  module.Create(CLSID_G726RtpSphFilter, &g.packetiserObject);
  module.Create(CLSID_DovlRtpSender, &g.senderObject);
  g.packetiser = Query<IBaseFilter>(g.packetiserObject, IID_IBaseFilter);
  g.sender = Query<IBaseFilter>(g.senderObject, IID_IBaseFilter);
  g.packing = Query<IG726RTPSPH>(g.packetiserObject, IID_IG726RTPSPH);
  g.rtp = Query<IDOVLSend_DOVLRTPSender>(g.senderObject, IID_IDOVLSend_DOVLRTPSender);
  // Covers the failures of all the calls above: a Create that delivered nothing leaves its object
  // null, and Query turns that into a null interface.
  if (FAILED(hr) || g.packetiser == nullptr || g.sender == nullptr || g.packing == nullptr || g.rtp == nullptr) {
    std::fprintf(stderr, "lumora-host: the module does not serve the packetiser or the sender\n");
    return false;
  }
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&g.graph)))) {
    return false;
  }
  g.control = Query<IMediaControl>(g.graph, IID_IMediaControl);
  g.events = Query<IMediaEvent>(g.graph, IID_IMediaEvent);
  g.graph->AddFilter(g.source, u"Sound");
  g.graph->AddFilter(g.packetiser, u"G726 RTP SPH Filter");
  g.graph->AddFilter(g.sender, u"DOVL RTP Sender");
  if (FAILED(lumora::ConnectFirstPins(g.graph, g.source, g.packetiser)) ||
      FAILED(lumora::ConnectFirstPins(g.graph, g.packetiser, g.sender))) {
    std::fprintf(stderr, "lumora-host: the filters do not connect\n");
    return false;
  }
  g.packing->put_PacketSize(0);
  g.packing->put_PayloadType(kPayloadType);
  return true;
}

// Own RTCP, or RTP alone when asked or when the RTCP port cannot be had (a listener on this
// machine holds it).
bool StartSending(SendGraph& g, const SendOptions& options, bool* withRtcp) {
  // The destination is set before either way of starting. On success *withRtcp tells the caller
  // which way was taken, and so whether EndSession or StopSend has to end it.
  IDOVLSend_DOVLRTPSender* rtp = g.rtp;
  if (FAILED(rtp->put_Multicast(options.multicast ? 1 : 0)) || FAILED(rtp->put_Address(options.host.c_str())) ||
      FAILED(rtp->put_Port(static_cast<ULONG>(options.port))) || FAILED(rtp->put_TTL(static_cast<ULONG>(options.ttl)))) {
    std::fprintf(stderr, "lumora-host: the sender refuses %s port %d (a port is even, a time to live 0 to 127)\n",
                 options.host.c_str(), options.port);
    return false;
  }
  *withRtcp = false;
  // The sender itself is named as the partner for RTCP. If that is refused, the code goes on to
  // plain RTP without a message.
  if (!options.rtpOnly && SUCCEEDED(rtp->SetPartners(g.senderObject, nullptr))) {
    *withRtcp = SUCCEEDED(rtp->StartSession(options.cname.c_str()));
    if (!*withRtcp) {
      std::printf("  RTCP             port %d cannot be had here; RTP only\n", options.port + 1);
      // Takes back the half-started session and the partner before StartSend below tries again
      // without RTCP.
      rtp->EndSession("");
      rtp->SetPartners(nullptr, nullptr);
    }
  }
  if (*withRtcp) return true;
  if (FAILED(rtp->StartSend())) {
    std::fprintf(stderr, "lumora-host: sending could not start\n");
    return false;
  }
  return true;
}

void PrintProgress(SendGraph& g, int second, bool withRtcp) {
  DOVLSendSenderInfo info{};
  g.rtp->GetSenderInfo(&info);
  std::printf("  %4d s  packets %6u  bytes %8u", second, static_cast<unsigned>(info.packetCount),
              static_cast<unsigned>(info.octetCount));
  LONG count = 0;
  DWORD* members = nullptr;
  // GetMembers is skipped without a session. A member whose name is not known yet is printed as
  // its bare SSRC in hex, a named one as SSRC=name.
  if (withRtcp && SUCCEEDED(g.rtp->GetMembers(&count, &members))) {
    std::printf("  RTCP members %ld:", static_cast<long>(count));
    for (LONG i = 0; i < count; ++i) {
      char* cname = nullptr;
      // Item 1 is the CNAME in RTCP's source descriptions. The text is allocated for the caller,
      // as is the member array, so both are freed with CoTaskMemFree.
      const bool named = SUCCEEDED(g.rtp->GetSdesItem(members[i], 1, &cname));
      std::printf(" %08x%s%s", static_cast<unsigned>(members[i]), named ? "=" : "", named ? cname : "");
      if (named) CoTaskMemFree(cname);
    }
    CoTaskMemFree(members);
  }
  std::printf("\n");
  // Shows the line at once even when the output goes to a pipe or a file, where stdout is buffered
  // in blocks.
  std::fflush(stdout);
}

}  // namespace

int RunSend(int argc, char** argv) {
  SendOptions options;
  if (!Parse(argc, argv, &options)) {
    Usage();
    return 2;
  }
  std::unique_ptr<PcmSource> pcm;
  if (!options.wav.empty()) {
    std::string error;
    pcm = OpenWav(options.wav, &error);
    if (pcm == nullptr) {
      std::fprintf(stderr, "lumora-host: %s\n", error.c_str());
      return 1;
    }
  } else {
    // Only the default of -1 or another negative number becomes 10 s. 0 is passed on and makes a
    // tone without end.
    pcm = MakeTone(options.frequency, options.seconds < 0 ? 10 : options.seconds);
  }
  // Declared before the graph and so destroyed after it: the filters are released while their
  // module is still loaded.
  ModuleHandle module(options.module);
  if (!module.Loaded()) {
    std::fprintf(stderr, "lumora-host: cannot load %s\n", module.Path().c_str());
    return 1;
  }
  SendGraph g;
  if (!Build(g, module, std::move(pcm))) return 1;
  std::printf("lumora send: %s to %s port %d%s\n", options.wav.empty() ? "tone" : options.wav.c_str(),
              options.host.c_str(), options.port, options.multicast ? " (multicast)" : "");
  std::printf("  graph            sound (G.726 by spandsp) -> G726 RTP SPH Filter -> DOVL RTP Sender\n");
  bool withRtcp = false;
  if (!StartSending(g, options, &withRtcp)) return 1;
  WriteSdp(options);
  std::printf("  listen with      ffplay -protocol_whitelist file,udp,rtp -i %s\n", options.sdp.c_str());
  ULONG ssrc = 0;
  g.rtp->get_SSRC(&ssrc);
  std::printf("  SSRC             %08x%s\n", static_cast<unsigned>(ssrc), withRtcp ? ", with RTCP" : "");
  // The handler does nothing but set the flag. Ctrl-C then leads through the normal end below,
  // which closes the session and prints the last counters.
  std::signal(SIGINT, [](int) { g_interrupted = 1; });
  if (FAILED(g.control->Run())) {
    std::fprintf(stderr, "lumora-host: the graph does not run\n");
    return 1;
  }
  int second = 0;
  // 0 means no limit here, for --seconds 0 as well as for the default; the sound's own end or
  // Ctrl-C then finishes the loop.
  const int limit = options.seconds > 0 ? options.seconds : 0;
  while (!g_interrupted && !g.source->Ended()) {
    LONG code = 0;
    LONG_PTR one = 0, two = 0;
    // With a timeout of 0 this takes the events already queued and does not wait for more; the
    // pace of the loop comes from Sleep.
    while (g.events->GetEvent(&code, &one, &two, 0) == S_OK) {
      if (code == EC_USER + 4) CoTaskMemFree(reinterpret_cast<void*>(two));  // a BYE's reason is ours
    }
    Sleep(1000);
    PrintProgress(g, ++second, withRtcp);
    // With --seconds 3 the loop leaves after its third progress line, even in the middle of a
    // longer WAV file.
    if (limit != 0 && second >= limit) break;
  }
  const HRESULT ended = withRtcp ? g.rtp->EndSession("lumora-host done") : g.rtp->StopSend();
  // Final counters, without the member list, as the session has just been ended.
  PrintProgress(g, second, false);
  std::printf("lumora send: %s\n", SUCCEEDED(ended) ? "ended" : "ended (the last report was still due)");
  return 0;
}
