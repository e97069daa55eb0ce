// The RTSP receiver against GStreamer's RTSP server (lumora-rtspsim in a process of its own,
// 1280x720 H.264 at 30 frames/s and 8 Mbit/s with mu-law): the time from StartLive to the
// first packet on the video pin, and over TCP interleaved the packets per second with the CPU
// time per packet (and the client library's share of it, the library alone with a callback
// that only counts). Beside it GStreamer (rtspsrc latency=0) and ffmpeg (-rtsp_transport tcp
// -c copy) against the same server, measured the same way: their first packet is the first
// byte they write (their start as a process included), their packets are those the server's
// packet log counts while they run, their CPU is their process's. Printed, never asserted.
#include <benchmark/benchmark.h>
#include <streams.h>

#include <dshow_sinks.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lumora/lumora.h"
#include "bench_process.h"
#include "rtp/rtsp/rtsp_config_blocks.h"
#include "rtp/rtsp/rtsp_library.h"
#include "rtp/rtsp/rtsp_receiver.h"
#include "rtspsim_launch.h"

namespace {

// Length of the measured window only; the wait for the first packet comes before it, so a whole
// run takes longer.
constexpr int kRunSeconds = 5;
// An odd count lets Median return the true middle: with 5 rounds it takes index 2 of the sorted
// times.
constexpr int kFirstPacketRounds = 5;

// The steady clock does not jump when the system time is set, so differences between two readings
// are real elapsed time.
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The early returns fill ran and why by position, so these two must stay first and in this order.
// A firstPacketMs of 0 means that it was not measured.
struct Result {
  bool ran = false;
  std::string why;
  double firstPacketMs = 0;  // median of the rounds
  double packetsPerSecond = 0;
  double cpuUsPerPacket = 0;
};
// Report stores successful runs only, and PrintRatios reads them once the benchmarks are done. A
// missing name therefore means a run that failed or was filtered out.
std::map<std::string, Result> g_results;

// The server, and the lines of its packet log (one per RTP packet sent).
class Server {
 public:
  Server() {
    // mkdtemp writes the folder's final name over the X's, so this must be a writable array. If it
    // fails, url_ stays empty and Ready reports false.
    char folder[] = "/tmp/lumora-rtsp-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    folder_ = folder;
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    // readlink adds no terminator, hence the explicit length. The simulator is looked for beside
    // this executable: "/a/b/bench" gives "/a/b/". If readlink fails the string is empty, npos + 1
    // wraps to 0 and the bare program name is left.
    const std::string program = std::string(self, n > 0 ? static_cast<size_t>(n) : 0);
    const rtspsim::Launched launched =
        rtspsim::Launch(program.substr(0, program.find_last_of('/') + 1) + "lumora-rtspsim",
                        {"--width", "1280", "--height", "720", "--fps", "30", "--bitrate", "8000", "--packet-log",
                         folder_ + "/packets.log"},
                        {}, folder_ + "/stderr.log");
    pid_ = launched.pid;
    url_ = launched.url;
  }
  ~Server() {
    // The guard matters because kill with -1 would signal every process this user may reach. The
    // server is reaped before its folder is deleted, so it no longer writes the log there.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (!folder_.empty()) std::system(("rm -rf " + folder_).c_str());
  }
  bool Ready() const { return !url_.empty(); }
  const std::string& Url() const { return url_; }
  int Port() const { return rtspsim::PortOf(url_); }
  // Counts newlines from the start of the file at each call, so a line still being written is not
  // counted yet and a missing log gives 0. The callers use differences between two calls, since
  // the log also holds the packets of earlier runs.
  long PacketsLogged() const {
    std::ifstream log(folder_ + "/packets.log");
    return static_cast<long>(std::count(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>(), '\n'));
  }

 private:
  pid_t pid_ = -1;
  std::string url_;
  std::string folder_;
};

// Points at the Server on main's stack. It is set before the benchmarks run, because Report takes
// plain functions without arguments.
Server* g_server = nullptr;

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values (index 2 of 4).
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Counts what reaches it as it arrives, and notes when the first packet came: a plain input
// pin with nothing behind it, as fakesink and ffmpeg's null output are.
class CountingSink : public CBaseFilter {
 public:
  CountingSink() : CBaseFilter(NAME("counting sink"), nullptr, &lock_, GUID_NULL) {
    HRESULT hr = S_OK;
    pin_ = std::make_unique<Pin>(this, &hr);
  }
  long Packets() const { return packets_.load(); }
  int64_t FirstNs() const { return first_.load(); }
  IPin* InputPin() const { return pin_.get(); }
  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? pin_.get() : nullptr; }

 private:
  class Pin : public CBaseInputPin {
   public:
    Pin(CountingSink* sink, HRESULT* phr) : CBaseInputPin(NAME("in"), sink, &sink->lock_, phr, u"in"), sink_(sink) {}
    HRESULT CheckMediaType(const CMediaType* type) override {
      // Accepts only RTP packets as a stream; S_FALSE is not S_OK, so the base class refuses the
      // connection for other types.
      return *type->Type() == MEDIATYPE_Stream && *type->Subtype() == MEDIASUBTYPE_RtpPacket ? S_OK : S_FALSE;
    }
    STDMETHODIMP Receive(IMediaSample* sample) override {
      // The base class goes first because it turns samples away while the pin is flushing or
      // stopped, and its result must go back to the sender. Samples below 12 bytes, the size of
      // RTP's fixed header, are accepted but not counted; CountPacket draws the same line.
      const HRESULT hr = CBaseInputPin::Receive(sample);
      if (hr != S_OK || sample->GetActualDataLength() < 12) return hr;
      // The exchange succeeds only while first_ is still 0, so later packets leave the first time
      // in place. A failed exchange overwrites this variable with the stored time, so it has to
      // start at 0 on each call.
      int64_t none = 0;
      sink_->first_.compare_exchange_strong(none, NowNs());
      ++sink_->packets_;
      return S_OK;
    }

   private:
    CountingSink* sink_;
  };

  // Declared before pin_ so that it is destroyed after the pin, which holds a pointer to it.
  CCritSec lock_;
  std::unique_ptr<Pin> pin_;
  std::atomic<long> packets_{0};
  std::atomic<int64_t> first_{0};
};

// The receiver's graph: both pins on counting sinks.
struct LumoraGraph {
  CRTSPReceiver* filter = nullptr;
  CountingSink* video = new CountingSink();
  CountingSink* audio = new CountingSink();
  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  bool built = false;

  explicit LumoraGraph(LONG transportMode) {
    // The base classes start an object's count at zero, so this takes the graph struct's own
    // reference. It keeps the sinks readable whatever the filter graph does with its references.
    video->AddRef();
    audio->AddRef();
    HRESULT hr = S_OK;
    filter = static_cast<CRTSPReceiver*>(CRTSPReceiver::CreateInstance(nullptr, &hr));
    if (filter == nullptr) return;
    static_cast<IBaseFilter*>(filter)->AddRef();
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, reinterpret_cast<void**>(&graph));
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
    graph->AddFilter(filter, u"receiver");
    graph->AddFilter(video, u"video");
    graph->AddFilter(audio, u"audio");
    built = SUCCEEDED(graph->ConnectDirect(filter->VideoPin(), video->InputPin(), nullptr)) &&
            SUCCEEDED(graph->ConnectDirect(filter->AudioPin(), audio->InputPin(), nullptr));
    char address[] = "127.0.0.1";
    char path[] = "/test";
    // The settings are made after the pins are connected and before the caller's StartLive.
    filter->put_ServerAddress(address);
    filter->put_RtspPort(g_server->Port());
    filter->put_RtspPath(path);
    filter->put_TransportMode(transportMode);
    filter->put_RtspRetryCount(0);
  }
  ~LumoraGraph() {
    // Delivery is stopped first, then the graph, and only then are the references dropped. The
    // null checks cover a constructor that returned early.
    if (filter != nullptr) filter->StopLive();
    if (control != nullptr) {
      control->Stop();
      control->Release();
    }
    if (graph != nullptr) graph->Release();
    if (filter != nullptr) static_cast<IBaseFilter*>(filter)->Release();
    video->Release();
    audio->Release();
  }
};

Result RunLumora() {
  Result result;
  std::vector<double> firsts;
  for (int round = 0; round < kFirstPacketRounds; ++round) {
    // A new graph each round gives new sinks, whose first_ is 0 again, and a new session to time.
    LumoraGraph g(2);
    if (!g.built) return Result{false, "the graph did not connect"};
    g.control->Run();
    // Taken after Run, so starting the graph is not part of the first packet time.
    const int64_t start = NowNs();
    g.filter->StartLive();
    while (g.video->FirstNs() == 0 && NowNs() - start < 20'000'000'000LL) std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (g.video->FirstNs() == 0) return Result{false, "no packet within 20 s"};
    // Uses the time the sink noted, so the 200 microsecond polling adds nothing. A start of
    // 1,000,000,000 ns and a first packet at 1,045,000,000 ns give 45 ms.
    firsts.push_back((g.video->FirstNs() - start) / 1e6);
  }
  result.firstPacketMs = Median(firsts);
  LumoraGraph g(2);
  g.control->Run();
  g.filter->StartLive();
  while (g.video->Packets() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Sampled once video has arrived, which leaves the session's set-up out of the rate and the CPU
  // time. Both pins count, as the server's log covers both streams for the other tools.
  const long packetsAtStart = g.video->Packets() + g.audio->Packets();
  const double cpuStart = bench::CpuSecondsOfSelf();
  const int64_t startNs = NowNs();
  std::this_thread::sleep_for(std::chrono::seconds(kRunSeconds));
  const long packets = g.video->Packets() + g.audio->Packets() - packetsAtStart;
  const double cpu = bench::CpuSecondsOfSelf() - cpuStart;
  // Divides by the time that really passed, since a sleep may run over. With 5000 packets in 5 s
  // and 0.1 s of CPU, this gives 1000 packets/s and 20 us per packet.
  result.packetsPerSecond = packets / ((NowNs() - startNs) / 1e9);
  result.cpuUsPerPacket = packets > 0 ? cpu * 1e6 / packets : 0;
  result.ran = packets > 0;
  return result;
}

// The client library alone, its packets counted by a callback that takes them and nothing
// more: the share of the receiver's CPU that is the library's.
LONG CountPacket(LONG, LONG, LONG length, const BYTE*, void* context) {
  // The context is the counter RunLibraryAlone registered; it is atomic because that function
  // polls it while packets come in.
  if (length >= 12) ++*static_cast<std::atomic<long>*>(context);
  return 0;
}

Result RunLibraryAlone() {
  CRtspLibraryModule module;
  if (!module.Loaded()) return Result{false, "LumoraRtsp.so not loaded"};
  const RtspLibraryCalls& calls = module.Calls();
  RtspReceiverShared settings;
  std::strcpy(settings.serverAddress, "127.0.0.1");
  std::strcpy(settings.requestPath, "/test");
  settings.rtspPort = g_server->Port();
  // The same mode RunLumora passes to its graph, so that the two CPU figures can be set against
  // each other.
  settings.transportMode = 2;
  CRtspStartConfig config;
  config.Fill(settings, 0);
  std::atomic<long> packets{0};
  LONG session = 0;
  calls.Initialize(&session);
  calls.SetCallbackListener(&session, CountPacket, &packets);
  calls.SetConfigExt(&session, &config.block1, &config.block2, &config.block3);
  Result result;
  // Zero means started. firstPacketMs is left at 0 here, so Report shows no first packet figure
  // for the library.
  if (calls.StartDelivery(&session, &config.delivery1, &config.delivery2) == 0) {
    while (packets.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const long atStart = packets.load();
    const double cpuStart = bench::CpuSecondsOfSelf();
    const int64_t startNs = NowNs();
    std::this_thread::sleep_for(std::chrono::seconds(kRunSeconds));
    const long counted = packets.load() - atStart;
    const double cpu = bench::CpuSecondsOfSelf() - cpuStart;
    result.packetsPerSecond = counted / ((NowNs() - startNs) / 1e9);
    result.cpuUsPerPacket = counted > 0 ? cpu * 1e6 / counted : 0;
    result.ran = counted > 0;
  } else {
    result.why = "the library did not start";
  }
  calls.StopDelivery(&session);
  calls.Finalize(&session);
  return result;
}

// The time from the tool's start to its first byte out, in ms (0 when none came in 20 s).
double FirstByteMs(const std::vector<std::string>& arguments) {
  pid_t pid = -1;
  // Read before the process is launched, so its loading and start-up count towards the result.
  const int64_t start = NowNs();
  const int out = bench::StartReading(arguments, &pid);
  if (out < 0) return 0;
  pollfd readable{out, POLLIN, 0};
  double ms = 0;
  if (poll(&readable, 1, 20000) > 0) ms = (NowNs() - start) / 1e6;
  bench::EndChild(pid, out);
  return ms;
}

// Packets per second (from the server's log) and CPU per packet of a tool that reads the
// stream for kRunSeconds after its first byte.
Result RunTool(const std::vector<std::string>& firstByte, const std::vector<std::string>& streaming) {
  Result result;
  std::vector<double> firsts;
  for (int round = 0; round < kFirstPacketRounds; ++round) {
    const double ms = FirstByteMs(firstByte);
    if (ms <= 0) return Result{false, firstByte[0] + " wrote nothing"};
    firsts.push_back(ms);
  }
  result.firstPacketMs = Median(firsts);
  pid_t pid = -1;
  const int out = bench::StartReading(streaming, &pid);
  if (out < 0) return Result{false, streaming[0] + " did not start"};
  // Keeps emptying the tool's output; a full pipe would block the tool and slow its reading of the
  // stream. The loop ends when the write end closes.
  std::thread drain([out] {
    char buffer[65536];
    while (read(out, buffer, sizeof buffer) > 0) {
    }
  });
  // The session is up once the server sends.
  const long before = g_server->PacketsLogged();
  // Waits up to 400 x 50 ms = 20 s. If nothing is sent by then, the run goes on and ends with a
  // count of 0, reported as received nothing.
  for (int i = 0; i < 400 && g_server->PacketsLogged() == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long packetsAtStart = g_server->PacketsLogged();
  const double cpuStart = bench::CpuSecondsOf(pid);
  const int64_t startNs = NowNs();
  std::this_thread::sleep_for(std::chrono::seconds(kRunSeconds));
  const long packets = g_server->PacketsLogged() - packetsAtStart;
  // Read while the process is still alive, so it must come before the kill below.
  const double cpu = bench::CpuSecondsOf(pid) - cpuStart;
  result.packetsPerSecond = packets / ((NowNs() - startNs) / 1e9);
  kill(pid, SIGTERM);
  // The kill closes the pipe's write end and so ends the drain. Joining before EndChild keeps the
  // thread from reading a descriptor that has been handed over.
  drain.join();
  bench::EndChild(pid, out);
  result.cpuUsPerPacket = packets > 0 ? cpu * 1e6 / packets : 0;
  result.ran = packets > 0;
  if (!result.ran) result.why = streaming[0] + " received nothing";
  return result;
}

Result RunGstreamer() {
  // The -q in both commands keeps gst-launch's status messages off standard output, where they
  // would pass for the first byte.
  const std::string location = "location=" + g_server->Url();
  // The first byte of a video packet, as the receiver's first is one on its video pin.
  return RunTool({"gst-launch-1.0", "-q", "rtspsrc", location, "latency=0", "protocols=tcp", "!",
                  "application/x-rtp,media=video", "!", "fdsink", "fd=1"},
                 {"gst-launch-1.0", "-q", "rtspsrc", location, "latency=0", "protocols=tcp", "!", "fakesink"});
}

Result RunFfmpeg() {
  const std::vector<std::string> input = {"ffmpeg", "-nostdin", "-loglevel", "error", "-rtsp_transport", "tcp", "-i",
                                          g_server->Url(), "-c", "copy"};
  std::vector<std::string> firstByte = input;
  firstByte.insert(firstByte.end(), {"-f", "mpegts", "pipe:1"});
  std::vector<std::string> streaming = input;
  // The null muxer discards the packets, so the streaming run measures receiving and copying
  // without an output format's cost.
  streaming.insert(streaming.end(), {"-f", "null", "-"});
  return RunTool(firstByte, streaming);
}

void Report(benchmark::State& state, const std::string& name, Result (*run)()) {
  Result result;
  for (auto _ : state) result = run();
  if (!result.ran) {
    state.SkipWithError((name + ": " + result.why).c_str());
    return;
  }
  // A zero would look like an instant first packet, so the counter is left out instead.
  if (result.firstPacketMs > 0) state.counters["first_packet_ms"] = result.firstPacketMs;
  state.counters["packets_per_s"] = result.packetsPerSecond;
  state.counters["cpu_us_per_packet"] = result.cpuUsPerPacket;
  g_results[name] = result;
}

void BM_LumoraRtspReceiverTcp(benchmark::State& state) { Report(state, "lumora", RunLumora); }
void BM_ClientLibraryAloneTcp(benchmark::State& state) { Report(state, "library", RunLibraryAlone); }
void BM_GStreamerRtspsrcTcp(benchmark::State& state) { Report(state, "gstreamer", RunGstreamer); }
void BM_FfmpegRtspTcp(benchmark::State& state) { Report(state, "ffmpeg", RunFfmpeg); }

// One iteration is enough, as each run repeats its own rounds and window. Real time is shown
// because the runs mostly sleep.
BENCHMARK(BM_LumoraRtspReceiverTcp)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ClientLibraryAloneTcp)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_GStreamerRtspsrcTcp)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FfmpegRtspTcp)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void PrintRatios() {
  auto ours = g_results.find("lumora");
  if (ours == g_results.end()) return;
  std::printf("\nlumora against the others (above 1 is better for lumora)\n");
  std::printf("  %-10s %14s %14s %16s\n", "client", "first packet", "packets/s", "cpu per packet");
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  for (const char* other : {"gstreamer", "ffmpeg"}) {
    auto it = g_results.find(other);
    if (it == g_results.end()) continue;
    const Result& o = it->second;
    const Result& l = ours->second;
    // Times and CPU are the other's over lumora's, the rate is lumora's over the other's, so above
    // 1 favours lumora throughout. First packets of 60 ms against 40 ms print 1.50; a zero divisor
    // prints 0.00.
    std::printf("  %-10s %14.2f %14.2f %16.2f\n", other, ratio(o.firstPacketMs, l.firstPacketMs),
                ratio(l.packetsPerSecond, o.packetsPerSecond), ratio(o.cpuUsPerPacket, l.cpuUsPerPacket));
  }
  auto library = g_results.find("library");
  if (library != g_results.end())
    std::printf("  of lumora's %.1f us per packet, %.1f are the client library's (its callback taking each packet)\n",
                ours->second.cpuUsPerPacket, library->second.cpuUsPerPacket);
}

}  // namespace

int main(int argc, char** argv) {
  // Writing to a pipe or socket whose reader has gone then returns an error instead of ending the
  // benchmark.
  signal(SIGPIPE, SIG_IGN);
  CoInitialize(nullptr);
  Server server;
  if (!server.Ready()) {
    std::fprintf(stderr, "rtsp_receiver_bench: lumora-rtspsim did not start\n");
    return 1;
  }
  g_server = &server;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios();
  g_server = nullptr;
  CoUninitialize();
  return 0;
}
