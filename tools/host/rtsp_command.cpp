/*
 * Plays a live RTSP stream for a set number of seconds through a DirectShow graph and writes its
 * video packets to a file. RunRtsp parses the command line, starts the simulated camera if asked
 * and splits the URL. Build then joins the receiver to two packet sinks, Configure sets the
 * receiver, and Run starts the live session once the graph is running. The sinks count the packets
 * behind the progress lines and the exit code. That code is 2 for a refused command line or URL, 1
 * for a failure or no video packet, 0 otherwise.
 */
#include "rtsp_command.h"

#include <objbase.h>
#include <streams.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "graph_helpers.h"
#include "lumora/lumora.h"
#include "module_handle.h"
#include "packet_file_sink.h"
#include "playback_notices.h"
#include "playback_output.h"
#include "rtspsim_process.h"

namespace {

struct RtspOptions {
  std::string url;
  std::string user;
  std::string password;
  std::string account = "basic";  // the simulated camera's account kind
  std::string out = "lumora-rtsp-video.rtp";
  std::string audioOut;
  bool tcp = false;
  bool tunnel = false;
  bool simulate = false;
  // 0 means not given; Configure then chooses the port.
  int httpPort = 0;
  int seconds = 10;
};

void Usage() {
  std::fprintf(stderr,
               "usage: lumora-host rtsp (--url rtsp://HOST[:PORT]/PATH | --simulate [--account basic|digest])\n"
               "         [--user U --password P] [--tcp | --tunnel [--http-port N]] [--seconds N]\n"
               "         [--out FILE] [--audio-out FILE]\n"
               "  UDP first, TCP interleaved when the camera refuses UDP; --tcp: TCP interleaved only;\n"
               "  --tunnel: RTSP over HTTP to the camera's HTTP port (default: the URL's port with\n"
               "  --simulate, else 80). --simulate runs lumora-rtspsim with the user and password as its\n"
               "  account. The video pin's packets go to FILE (default lumora-rtsp-video.rtp) as\n"
               "  [16-bit big-endian length][RTP packet] repeated.\n");
}

// Both maps hold pointers into *options, so a match writes the field directly. An option that
// lacks its value matches no branch and ends in the final `return false`, just as an unknown word
// does.
bool Parse(int argc, char** argv, RtspOptions* options) {
  const std::map<std::string, std::string*> texts = {
      {"--url", &options->url},         {"--user", &options->user},       {"--password", &options->password},
      {"--account", &options->account}, {"--out", &options->out},         {"--audio-out", &options->audioOut},
  };
  const std::map<std::string, bool*> switches = {
      {"--tcp", &options->tcp}, {"--tunnel", &options->tunnel}, {"--simulate", &options->simulate}};
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // The next word is the value whatever it looks like: "--url --tcp" makes "--tcp" the URL and
    // leaves the switch off.
    if (texts.count(arg) != 0 && hasValue) {
      *texts.at(arg) = argv[++i];
    } else if (switches.count(arg) != 0) {
      *switches.at(arg) = true;
    } else if (arg == "--seconds" && hasValue) {
      options->seconds = std::atoi(argv[++i]);
    } else if (arg == "--http-port" && hasValue) {
      options->httpPort = std::atoi(argv[++i]);
    } else {
      return false;
    }
  }
  // The URL may be missing with --simulate because RunRtsp fills it in from the camera. atoi
  // yields 0 for text that is no number, so "--seconds abc" is refused here too.
  return (options->simulate || !options->url.empty()) && options->seconds > 0 && !(options->tcp && options->tunnel);
}

// rtsp://HOST[:PORT]/PATH, HOST an IPv6 address in brackets or not; credentials in the URL
// are not taken (they belong in --user and --password).
struct RtspUrl {
  std::string host;
  int port = 554;
  std::string path = "/";
};

bool SplitUrl(const std::string& url, RtspUrl* out) {
  constexpr char kScheme[] = "rtsp://";
  if (url.rfind(kScheme, 0) != 0) return false;
  const std::string rest = url.substr(sizeof kScheme - 1);
  const size_t slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  if (slash != std::string::npos) out->path = rest.substr(slash);
  if (authority.find('@') != std::string::npos) return false;
  // "[v6]:port", "name:port", or a bare IPv6 address (several colons) without a port.
  size_t colon = std::string::npos;
  // `colon` ends in one of three states: npos for no port, the index of the port's colon, or
  // authority.size() as the mark of a bad address. "[::1]:8554" has its bracket at 4 and so colon
  // 5, host "[::1]" with the brackets kept, port 8554. "[::1]x" gets the mark and is refused.
  if (authority.front() == '[') {
    const size_t bracket = authority.find(']');
    if (bracket == std::string::npos) return false;
    if (bracket + 1 < authority.size()) colon = authority[bracket + 1] == ':' ? bracket + 1 : authority.size();
  } else if (authority.find(':') == authority.rfind(':')) {
    // Reached with one colon or none. Without one, find returns npos, which is the "no port" state
    // already; with several, the text is taken whole as an IPv6 host.
    colon = authority.find(':');
  }
  if (colon == authority.size()) return false;
  out->host = authority.substr(0, colon);
  // An empty port such as "cam:" turns into 0 and fails the range test below.
  if (colon != std::string::npos) out->port = std::atoi(authority.c_str() + colon + 1);
  return !out->host.empty() && out->port > 0 && out->port < 65536;
}

struct RtspGraph {
  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  IBaseFilter* receiver = nullptr;
  IRTSPReceiver* settings = nullptr;
  PacketFileSink* video = nullptr;
  PacketFileSink* audio = nullptr;

  // Also runs after a Build that stopped halfway, hence the null tests. The graph is stopped
  // before the references go, so that no filter is still streaming while it is taken apart.
  ~RtspGraph() {
    if (control != nullptr) control->Stop();
    Release(control);
    Release(graph);
    Release(settings);
    Release(receiver);
    if (video != nullptr) video->Release();
    if (audio != nullptr) audio->Release();
  }
};

// The pin comes back with a reference that the caller must release; it is null when the filter has
// no pin of that name.
IPin* PinNamed(IBaseFilter* filter, const char16_t* name) {
  IPin* pin = nullptr;
  filter->FindPin(name, &pin);
  return pin;
}

// Fills `g` step by step and returns false at the first failure without undoing anything; the
// destructor of `g` in RunRtsp releases whatever was obtained so far.
bool Build(RtspGraph& g, const ModuleHandle& module, const RtspOptions& options) {
  IUnknown* object = nullptr;
  if (FAILED(module.Create(CLSID_RtspReceiver, &object)) || object == nullptr) {
    std::fprintf(stderr, "lumora-host: the module does not serve the RTSP receiver\n");
    return false;
  }
  object->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&g.receiver));
  object->QueryInterface(IID_IRTSPReceiver, reinterpret_cast<void**>(&g.settings));
  // The two queried interfaces hold references of their own, so the one from Create can go.
  object->Release();
  g.video = new PacketFileSink(options.out);
  g.audio = new PacketFileSink(options.audioOut);
  // `g` keeps its own reference to each sink beside the graph's, since RunRtsp reads the counters
  // through these pointers and the destructor gives the references back.
  g.video->AddRef();
  g.audio->AddRef();
  if (!g.video->Opened() || !g.audio->Opened()) {
    std::fprintf(stderr, "lumora-host: cannot write %s\n", (g.video->Opened() ? options.audioOut : options.out).c_str());
    return false;
  }
  if (g.receiver == nullptr || g.settings == nullptr ||
      FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&g.graph))))
    return false;
  g.graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&g.control));
  g.graph->AddFilter(g.receiver, u"RTSP Receiver");
  g.graph->AddFilter(g.video, u"Video packets");
  g.graph->AddFilter(g.audio, u"Audio packets");
  IPin* video = PinNamed(g.receiver, u"RTP Video");
  IPin* audio = PinNamed(g.receiver, u"RTP Audio");
  // The && chain stops at the first missing piece, so a null pin does not reach ConnectDirect.
  // Both pins have to connect, even when no audio file was asked for.
  const bool connected = video != nullptr && audio != nullptr && g.control != nullptr &&
                         SUCCEEDED(g.graph->ConnectDirect(video, g.video->InputPin(), nullptr)) &&
                         SUCCEEDED(g.graph->ConnectDirect(audio, g.audio->InputPin(), nullptr));
  Release(video);
  Release(audio);
  if (!connected) std::fprintf(stderr, "lumora-host: the receiver's pins do not connect\n");
  return connected;
}

void Configure(IRTSPReceiver* r, const RtspUrl& url, const RtspOptions& options, HWND notices) {
  // The receiver's setters are handed writable character pointers, which a const string's data()
  // does not give; hence the local copies here and for the account below.
  std::string host = url.host;
  std::string path = url.path;
  r->put_ServerAddress(host.data());
  r->put_RtspPort(url.port);
  r->put_RtspPath(path.data());
  // A tunnel shares the transport mode of --tcp; the connection type on the next line is what
  // tells the two apart.
  r->put_TransportMode(options.tcp || options.tunnel ? 2 : 1);
  r->put_ConnectionType(options.tunnel ? 4 : 3);
  // An explicit --http-port wins. Otherwise a simulated camera at port 8554 is tunnelled through
  // 8554 as well, and a real one through 80.
  r->put_TunnelHttpPort(options.httpPort != 0 ? options.httpPort : options.simulate ? url.port : 80);
  r->put_Timeout(10);
  r->put_RtspRetryCount(2);
  r->put_RtspRetryInterval(2);
  r->put_HealthCheckInterval(5);
  if (notices != nullptr) r->put_RtspNotifyWindow(notices);
  // A user without a password, or the reverse, sets no account at all.
  if (!options.user.empty() && !options.password.empty()) {
    std::string user = options.user;
    std::string password = options.password;
    r->put_Account(user.data(), password.data(), 1);
  }
}

// Expects a graph that is already running, and blocks for about options.seconds while printing one
// line of counters per second.
int Run(RtspGraph& g, const RtspOptions& options) {
  const HRESULT started = g.settings->StartLive();
  // Stricter than FAILED: a success code other than S_OK, such as S_FALSE, counts as a refusal
  // too.
  if (started != S_OK) {
    PrintLine("StartLive refused: %ld", static_cast<long>(started));
    return 1;
  }
  for (int second = 1; second <= options.seconds; ++second) {
    Sleep(1000);
    PrintLine("  %3d s  video %7ld packets %10lld bytes   audio %6ld packets", second, g.video->Packets(),
              g.video->Bytes(), g.audio->Packets());
  }
  // The live session ends first, while the graph still runs; the filters are stopped after it.
  g.settings->StopLive();
  g.control->Stop();
  return 0;
}

}  // namespace

int RunRtsp(int argc, char** argv) {
  RtspOptions options;
  if (!Parse(argc, argv, &options)) {
    Usage();
    return 2;
  }
  // Declared ahead of the module, the notice window and the graph, so it is destroyed after them:
  // the camera process outlives the receiver that talks to it.
  std::unique_ptr<RtspSimProcess> camera;
  if (options.simulate) {
    std::vector<std::string> arguments;
    // The simulator takes the account as one word, KIND:USER:PASSWORD, for instance "basic:U:P".
    // Without both user and password it is started with no account.
    if (!options.user.empty() && !options.password.empty())
      arguments = {"--account", options.account + ":" + options.user + ":" + options.password};
    camera = std::make_unique<RtspSimProcess>(arguments);
    if (camera->Url().empty()) {
      std::fprintf(stderr, "lumora-host: the simulated camera (lumora-rtspsim) did not start\n");
      return 1;
    }
    // Replaces a URL given with --url: --simulate takes precedence.
    options.url = camera->Url();
  }
  RtspUrl url;
  if (!SplitUrl(options.url, &url)) {
    std::fprintf(stderr, "lumora-host: not an RTSP URL without credentials: %s\n", options.url.c_str());
    return 2;
  }
  // The order of these three matters, as they are destroyed in reverse: the graph goes first,
  // while the module's code is still loaded and the notice window still exists.
  ModuleHandle module("");
  NoticeWindow notices;
  RtspGraph g;
  if (!module.Loaded() || !Build(g, module, options)) return 1;
  Configure(g.settings, url, options, notices.Handle());
  PrintLine("lumora rtsp: %s, %s%s", options.url.c_str(),
            options.tunnel ? "tunnelled through HTTP" : options.tcp ? "TCP interleaved" : "UDP, then TCP interleaved",
            options.user.empty() ? "" : ", with the account");
  if (FAILED(g.control->Run())) {
    std::fprintf(stderr, "lumora-host: the graph does not run\n");
    return 1;
  }
  Run(g, options);
  const long packets = g.video->Packets();
  PrintLine("video: %ld packets (%lld bytes) written to %s as [16-bit big-endian length][RTP packet]", packets,
            g.video->Bytes(), options.out.c_str());
  PrintLine("audio: %ld packets%s%s", g.audio->Packets(), options.audioOut.empty() ? "" : " written to ",
            options.audioOut.c_str());
  PrintLine("(no H.264 payload handler in this build: the packets are as the camera sent them)");
  // Success is judged by the video packets alone; a session that brought only audio ends with 1.
  return packets > 0 ? 0 : 1;
}
