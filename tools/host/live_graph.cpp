/*
 * Builds a chain of receiver, byte counter, decoder and renderer, logs in to a device, takes live
 * pictures for a set time and turns the number of written frames into the exit code. RunLiveGraph
 * drives it: Build creates and connects the filters and hands over the options, UseSecureTransport
 * adds the TLS instances when asked, then login, graph run and live start follow in that order.
 * LiveGraph holds the object references and LoadedModules the libraries, so the graph has to be
 * gone before the libraries are unloaded.
 */
#include <dshow_pins.h>
#include "live_graph.h"

#include <objbase.h>
#include <streams.h>

#include <dshow_sinks.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <initguid.h>  // this file defines the interface identifiers it asks for

#include "graph_helpers.h"
#include "lumora/lumora.h"
#include "byte_counter.h"
#include "module_handle.h"

namespace {

// The module and, for TLS, the secure transport module, loaded as a host loads them.
struct LoadedModules {
  HMODULE filters = nullptr;
  HMODULE secure = nullptr;
  // Either handle may still be null, because RunLiveGraph can return before the second or even the
  // first library is loaded.
  ~LoadedModules() {
    if (secure != nullptr) FreeLibrary(secure);
    if (filters != nullptr) FreeLibrary(filters);
  }
};

HRESULT Connect(IGraphBuilder* graph, IBaseFilter* from, IBaseFilter* to) {
  return lumora::ConnectFirstPins(graph, from, to);
}

// Takes the setter as a member pointer so that one helper serves every text option. An empty
// option makes no call, which leaves the receiver's own value in place.
void Put(IJpegHttpSender* sender, HRESULT (STDMETHODCALLTYPE IJpegHttpSender::*put)(char*), const std::string& text) {
  if (text.empty()) return;
  // The setters take a writable char*, so they get a private copy that lives until the call
  // returns, not the caller's const string.
  std::string copy = text;
  (sender->*put)(copy.data());
}

std::string SecureModulePath() {
  const std::string filters = ModuleHandle::DefaultPath();
  // Swaps the file name and keeps the folder: "/x/bin/../lib/LumoraDsFilters.so" gives
  // "/x/bin/../lib/LumoraSecure.so". DefaultPath always puts a slash before the file name, so the
  // search cannot fail.
  return filters.substr(0, filters.find_last_of('/')) + "/LumoraSecure.so";
}

// The receiver's settings from the options.
void Configure(IJpegHttpSender* sender, const LiveGraphOptions& options) {
  sender->put_HttpPort(options.port);
  sender->put_ProxyMode(1);
  sender->put_RetryInterval(1);
  sender->put_HttpTimeout(5);
  Put(sender, &IJpegHttpSender::put_UserName, options.user);
  Put(sender, &IJpegHttpSender::put_Password, options.password);
  Put(sender, &IJpegHttpSender::put_LiveStreamUrl, options.liveStreamUrl);
  Put(sender, &IJpegHttpSender::put_LiveStartUrl, options.liveStartUrl);
  Put(sender, &IJpegHttpSender::put_LiveStopUrl, options.liveStopUrl);
  Put(sender, &IJpegHttpSender::put_SettingsUrl, options.settingsUrl);
  Put(sender, &IJpegHttpSender::put_LoginPageUrl, options.loginPageUrl);
  Put(sender, &IJpegHttpSender::put_LoginUrl, options.loginUrl);
  Put(sender, &IJpegHttpSender::put_LogoutUrl, options.logoutUrl);
}

// Owns one reference to each object that was created. The pointers start as null so that the
// destructor can clean up after Build has stopped at any step.
struct LiveGraph {
  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  IBaseFilter* receiver = nullptr;
  IBaseFilter* decoder = nullptr;
  lumora::sinks::VideoRenderer* renderer = nullptr;
  ByteCounter* counter = nullptr;  // between the receiver and the decoder
  IJpegHttpSender* sender = nullptr;
  IJpegHttpReceiver* live = nullptr;
  ISecureTransport* secure[2] = {nullptr, nullptr};
  SecureReleaseInstanceFunction releaseSecure = nullptr;

  ~LiveGraph() {
    // Streaming is stopped before any reference is dropped, so that no filter is let go while the
    // graph is still running.
    if (control != nullptr) control->Stop();
    Release(control);
    Release(graph);
    Release(live);
    Release(sender);
    Release(decoder);
    Release(receiver);
    if (renderer != nullptr) renderer->Release();
    if (counter != nullptr) counter->Release();
    // The transports go after the receiver, which was given their raw pointers. They return
    // through the secure module's own release function, so that module must still be loaded here.
    for (ISecureTransport* instance : secure) {
      if (instance != nullptr && releaseSecure != nullptr) releaseSecure(instance);
    }
  }
};

bool Build(LiveGraph& g, LoadedModules& modules, const LiveGraphOptions& options) {
  // The camera flag picks the class here and the matching interface identifiers below; the three
  // choices have to stay in step, as each build has its own.
  const CLSID& receiverClass = options.camera ? CLSID_JpegHttpReceiverQxcam : CLSID_JpegHttpReceiverQxko;
  g.receiver = CreateFromModule<IBaseFilter>(modules.filters, receiverClass, IID_IBaseFilter);
  g.decoder = CreateFromModule<IBaseFilter>(modules.filters, CLSID_JpegDecoderQxko, IID_IBaseFilter);
  if (g.receiver == nullptr || g.decoder == nullptr) {
    std::fprintf(stderr, "lumora-host: the module does not serve the receiver or the decoder\n");
    return false;
  }
  // A failed query leaves the pointer null; both are tested together with the graph's creation
  // further down.
  g.receiver->QueryInterface(options.camera ? IID_IJpegHttpSenderQxcam : IID_IJpegHttpSenderQxko,
                             reinterpret_cast<void**>(&g.sender));
  g.receiver->QueryInterface(options.camera ? IID_IJpegHttpReceiverQxcam : IID_IJpegHttpReceiverQxko,
                             reinterpret_cast<void**>(&g.live));
  IJPEGDecoder* settings = nullptr;
  // Size and orientation are set before the pins are connected. A decoder without this interface
  // is still used, with its own settings.
  if (SUCCEEDED(g.decoder->QueryInterface(IID_IJPEGDecoder, reinterpret_cast<void**>(&settings)))) {
    settings->put_OutputSize(options.width, options.height);
    // The renderer's frames are bottom-up DIBs: the decoder stores the top row last.
    settings->put_FlipVertical(1);
    settings->Release();
  }
  g.renderer = new lumora::sinks::VideoRenderer();
  // This is the reference that ~LiveGraph gives back, separate from whatever the graph holds once
  // the filter is added.
  g.renderer->AddRef();
  // Every decoded frame is written, however its time stamp (a frame counter) compares with
  // the graph clock.
  g.renderer->SetSynchronized(false);
  g.renderer->SetLateLimit(-1);
  g.renderer->SetOutputFolder(options.outputFolder, lumora::sinks::ImageFormat::Png);
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&g.graph))) ||
      g.sender == nullptr || g.live == nullptr) {
    return false;
  }
  g.graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&g.control));
  g.counter = new ByteCounter();
  g.counter->AddRef();
  g.graph->AddFilter(g.receiver, u"JPEG HTTP Receiver");
  g.graph->AddFilter(g.counter, u"Byte counter");
  g.graph->AddFilter(g.decoder, u"JPEG Decoder QXKO");
  g.graph->AddFilter(g.renderer, u"Video Renderer");
  // Connects from the source downwards, and the first failure skips the remaining links. The
  // counter sits ahead of the decoder, so it sees the compressed data and not the decoded frames.
  if (FAILED(Connect(g.graph, g.receiver, g.counter)) || FAILED(Connect(g.graph, g.counter, g.decoder)) ||
      FAILED(Connect(g.graph, g.decoder, g.renderer))) {
    std::fprintf(stderr, "lumora-host: the filters do not connect\n");
    return false;
  }
  Configure(g.sender, options);
  return true;
}

// Loads the second module and gives the receiver two transport instances. It runs after Build,
// which supplies g.live, and before Login.
bool UseSecureTransport(LiveGraph& g, LoadedModules& modules, const LiveGraphOptions& options) {
  modules.secure = LoadLibraryA(SecureModulePath().c_str());
  auto create = modules.secure == nullptr ? nullptr
                                          : reinterpret_cast<SecureCreateInstanceFunction>(
                                                GetProcAddress(modules.secure, SECURE_CREATE_INSTANCE_EXPORT));
  g.releaseSecure = modules.secure == nullptr ? nullptr
                                              : reinterpret_cast<SecureReleaseInstanceFunction>(
                                                    GetProcAddress(modules.secure, SECURE_RELEASE_INSTANCE_EXPORT));
  // Both exports are required before anything is created, since an instance without the release
  // function could not be handed back.
  if (create == nullptr || g.releaseSecure == nullptr) {
    std::fprintf(stderr, "lumora-host: cannot load the secure transport module %s\n", SecureModulePath().c_str());
    return false;
  }
  // Set before the instances are created, so the variable is in place when the module's code first
  // makes one. The final 1 replaces an inherited value; an empty option leaves the environment as
  // it is.
  if (!options.trustStore.empty()) setenv("LUMORA_SECURE_TRUST_STORE", options.trustStore.c_str(), 1);
  g.secure[0] = create();
  g.secure[1] = create();
  g.live->put_SecureInstance(g.secure[0], g.secure[1]);
  g.live->put_SecureMode(1);
  return true;
}

void PrintProgress(LiveGraph& g, const LiveGraphOptions& options, double elapsed) {
  // Zeros are printed if the call fills nothing in; only the rate is used, the other two just
  // satisfy the signature.
  float rate = 0;
  float reserved = 0;
  LONG queued = 0;
  g.live->get_FrameRate(&rate, &reserved, &queued);
  // What reached the graph, not what a device says it sent.
  const unsigned long long bytes = g.counter->Bytes();
  // The carriage return redraws the same line, and without a newline the flush is needed to show
  // it. Megabytes are decimal: 2500000 bytes print as 2.50.
  std::printf("\r  %5.1f s  frames %6d  %5.1f frames/s  %8.2f MB received", elapsed, g.renderer->FramesWritten(),
              static_cast<double>(rate), bytes / 1e6);
  std::fflush(stdout);
}

}  // namespace

int PortOfUrl(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t pathStart = url.find('/', hostStart);
  const std::string host = url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
  const size_t bracket = host.rfind(']');
  const size_t colon = host.rfind(':');
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) return std::atoi(host.c_str() + colon + 1);
  return url.rfind("https://", 0) == 0 ? 443 : 80;
}

int RunLiveGraph(const LiveGraphOptions& options) {
  std::error_code ignored;
  // The error code overload reports a failure without a filesystem exception, and the run goes on
  // regardless.
  std::filesystem::create_directories(options.outputFolder, ignored);
  LoadedModules modules;
  modules.filters = LoadLibraryA(ModuleHandle::DefaultPath().c_str());
  if (modules.filters == nullptr) {
    std::fprintf(stderr, "lumora-host: cannot load %s\n", ModuleHandle::DefaultPath().c_str());
    return 1;
  }
  int result = 1;
  {
    // Declared after modules, so on every way out, early returns included, the filters are
    // released while their code is still loaded.
    LiveGraph g;
    if (!Build(g, modules, options)) return 1;
    if (options.secure && !UseSecureTransport(g, modules, options)) return 1;
    // S_FALSE is also a success here, meaning there was no settings page; only a failure code ends
    // the run.
    const HRESULT login = g.sender->Login();
    std::printf("  login            %s\n", login == S_OK ? "ok" : login == S_FALSE ? "ok (no settings page)" : "FAILED");
    if (FAILED(login)) return 1;
    // The graph is running before live view is requested, so the filters are ready when pictures
    // arrive.
    g.control->Run();
    const HRESULT started = g.live->StartLive();
    // Stricter than the login check: any code other than S_OK, S_FALSE included, counts as not
    // started.
    if (started != S_OK) {
      std::fprintf(stderr, "lumora-host: live view did not start (0x%08x)\n", static_cast<unsigned>(started));
      return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    // Progress is printed before the time is tested, so the last line shows the final state and a
    // time of 0 still prints once. The quarter-second sleep means the run can exceed the requested
    // time by about that much.
    for (;;) {
      const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      PrintProgress(g, options, elapsed);
      if (elapsed >= options.seconds) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    std::printf("\n");
    // Undoes the start in reverse: live view, then the graph, then the session.
    g.live->StopLive();
    g.control->Stop();
    g.sender->Logout();
    const int frames = g.renderer->FramesWritten();
    std::printf("  frames written   %d PNG files in %s\n", frames,
                std::filesystem::absolute(options.outputFolder).string().c_str());
    // A run that connected and logged in but wrote no picture still counts as failed.
    result = frames > 0 ? 0 : 1;
  }
  return result;
}
