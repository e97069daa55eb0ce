// The RTP receiver under load. A sender in a process of its own (sendmmsg with UDP segmentation
// offload) streams 1,200-byte RTP packets to loopback at a ladder of rates; each reader runs
// for RUN seconds per rate and the highest rate it took without losing a packet is its
// zero-loss rate: the module's receiver (counted at the sink behind its "RTP Packet" pin),
// GStreamer (udpsrc ! rtpjitterbuffer ! fakesink), ffmpeg (its RTP demuxer reading the same
// stream from an SDP), and the bare recvfrom and recvmmsg loops. Then the CPU each takes per
// packet at 20,000 packets/s, and 64 receivers in one process each taking a 4 Mbit/s H.264
// stream from the simulated camera (its own process): loss, CPU and memory per receiver.
// Printed, never asserted. LUMORA_RTP_BENCH_SECONDS sets RUN (default 3).
#include <dshow_pins.h>
#include <benchmark/benchmark.h>
#include <streams.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_process.h"
#include "devicesim/rtp_device.h"
#include "lumora/lumora.h"
#include "module/class_factories.h"
#include "rtp_load/udp_load.h"

namespace {

using bench::CpuSecondsOf;
using bench::CpuSecondsOfSelf;

using rtpbench::kPacketBytes;

int RunSeconds() {
  const char* setting = std::getenv("LUMORA_RTP_BENCH_SECONDS");
  const int seconds = setting != nullptr ? std::atoi(setting) : 0;
  return seconds > 0 ? seconds : 3;
}

std::string SelfPath() {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  return std::string(self, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string Folder() {
  const std::string self = SelfPath();
  return self.substr(0, self.find_last_of('/'));
}

// A process of the benchmark's: its standard output as lines.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv) {
    const int fd = bench::StartReading(argv, &pid_);
    if (fd >= 0) out_ = fdopen(fd, "r");
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ != nullptr) std::fclose(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // The next line, without its end ("" at the end of the output).
  std::string Line() {
    char text[512];
    if (out_ == nullptr || std::fgets(text, sizeof text, out_) == nullptr) return "";
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
  }
  pid_t Pid() const { return pid_; }
  void Signal(int signal) {
    if (pid_ > 0) kill(pid_, signal);
  }
  int Wait() {
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
};

// The sender, run as this program with --rtp-load-sender.
rtpbench::LoadResult Send(int port, double rate, double seconds) {
  Child sender({SelfPath(), "--rtp-load-sender", std::to_string(port), std::to_string(rate), std::to_string(seconds)});
  rtpbench::LoadResult result;
  const std::string line = sender.Line();
  unsigned long long sent = 0;
  if (std::sscanf(line.c_str(), "sent %llu seconds %lf", &sent, &result.seconds) == 2) result.sent = sent;
  sender.Wait();
  return result;
}

// The sink behind the receiver's pin: packets, and the gaps in their sequence numbers. A bare
// input pin that counts in Receive, so that the figures are the receiver's and not a renderer's.
class CountingSink : public CBaseFilter {
 public:
  CountingSink() : CBaseFilter(NAME("counting sink"), nullptr, &filterLock_, GUID_NULL), pin_(this, &filterLock_) {}
  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? &pin_ : nullptr; }
  uint64_t Packets() const { return packets_; }
  uint64_t Bytes() const { return bytes_; }
  long long Lost() const {
    std::lock_guard<std::mutex> guard(lock_);
    return started_ ? static_cast<long long>(highest_ - first_ + 1) - static_cast<long long>(packets_) : 0;
  }

 private:
  class Pin : public CBaseInputPin {
   public:
    Pin(CountingSink* sink, CCritSec* lock)
        : CBaseInputPin(NAME("counting sink input"), sink, lock, &hr_, u"In"), sink_(sink) {}
    HRESULT CheckMediaType(const CMediaType* type) override {
      return *type->Subtype() == MEDIASUBTYPE_RtpPacket ? S_OK : S_FALSE;
    }
    STDMETHODIMP Receive(IMediaSample* sample) override {
      sink_->Count(sample);
      return S_OK;
    }

   private:
    HRESULT hr_ = S_OK;
    CountingSink* sink_;
  };

  void Count(IMediaSample* sample) {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    if (data == nullptr || sample->GetActualDataLength() < 12) return;
    bytes_ += static_cast<uint64_t>(sample->GetActualDataLength());
    const unsigned sequence = (static_cast<unsigned>(data[2]) << 8) | data[3];
    std::lock_guard<std::mutex> guard(lock_);
    if (!started_) {
      started_ = true;
      first_ = highest_ = sequence;
    } else {
      const int step = static_cast<int16_t>(static_cast<uint16_t>(sequence - (highest_ & 0xFFFF)));
      if (step > 0) highest_ += static_cast<unsigned>(step);
    }
    ++packets_;
  }

  CCritSec filterLock_;
  Pin pin_;
  std::atomic<uint64_t> packets_{0};
  std::atomic<uint64_t> bytes_{0};
  mutable std::mutex lock_;
  bool started_ = false;
  uint64_t first_ = 0;
  uint64_t highest_ = 0;
};

// The module's receiver in a graph of its own with a counting sink.
class ModuleReceiver {
 public:
  // `camera` and `configure` for the simulator's streams; unicast on `port` otherwise.
  explicit ModuleReceiver(int port, bool camera = false,
                          const std::function<void(ILiveHTTP_Sender*)>& configure = nullptr) {
    HRESULT hr = S_OK;
    CUnknown* object = camera ? CreateRtpReceiverTrcam(nullptr, &hr) : CreateRtpReceiverQx(nullptr, &hr);
    if (FAILED(hr) || object == nullptr) return;
    object->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter_));
    filter_->QueryInterface(IID_IRTPReceiver, reinterpret_cast<void**>(&rtp_));
    filter_->QueryInterface(IID_ILiveHTTP_Sender, reinterpret_cast<void**>(&http_));
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, reinterpret_cast<void**>(&graph_));
    graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_));
    sink_ = new CountingSink();
    sink_->AddRef();
    graph_->AddFilter(filter_, u"receiver");
    graph_->AddFilter(sink_, u"sink");
    if (FAILED(lumora::ConnectFirstPins(graph_, filter_, sink_))) return;
    control_->Run();
    rtp_->put_Multicast(0);
    rtp_->put_Port(port);
    if (configure) configure(http_);
    ok_ = rtp_->StartReceive() == S_OK;
  }
  ~ModuleReceiver() {
    if (rtp_ != nullptr) rtp_->StopReceive();
    if (control_ != nullptr) control_->Stop();
    for (IUnknown* object : std::initializer_list<IUnknown*>{control_, graph_, http_, rtp_, filter_}) {
      if (object != nullptr) object->Release();
    }
    if (sink_ != nullptr) sink_->Release();
  }
  bool Ok() const { return ok_; }
  ILiveHTTP_Sender* Http() const { return http_; }
  const CountingSink& Sink() const { return *sink_; }

 private:
  bool ok_ = false;
  IBaseFilter* filter_ = nullptr;
  IRTPReceiver* rtp_ = nullptr;
  ILiveHTTP_Sender* http_ = nullptr;
  IGraphBuilder* graph_ = nullptr;
  IMediaControl* control_ = nullptr;
  CountingSink* sink_ = nullptr;
};

// Waits until `count` stops growing for 300 ms.
template <class Count>
uint64_t Settled(Count count) {
  uint64_t last = count();
  for (int quiet = 0; quiet < 3;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const uint64_t now = count();
    quiet = now == last ? quiet + 1 : 0;
    last = now;
  }
  return last;
}

// One reader at one rate: what arrived of what was sent, and the reader's CPU seconds.
struct Run {
  bool ran = false;
  uint64_t sent = 0;
  double sentRate = 0;
  uint64_t received = 0;
  double cpuSeconds = 0;
};

// A run that took place, with what the sender achieved.
Run Finished(Run run, const rtpbench::LoadResult& sent) {
  run.sent = sent.sent;
  run.sentRate = sent.seconds > 0 ? sent.sent / sent.seconds : 0;
  run.ran = true;
  return run;
}

int g_port = 30000 + getpid() % 10000 * 2;
int NextPort() {
  g_port += 2;
  if (g_port > 64000) g_port = 30000;
  return g_port;
}

Run ModuleRun(double rate, double seconds) {
  Run run;
  const int port = NextPort();
  ModuleReceiver receiver(port);
  if (!receiver.Ok()) return run;
  const double before = CpuSecondsOfSelf();
  const rtpbench::LoadResult sent = Send(port, rate, seconds);
  run.received = Settled([&] { return receiver.Sink().Packets(); });
  run.cpuSeconds = CpuSecondsOfSelf() - before;
  return Finished(run, sent);
}

Run BareRun(rtpbench::BareLoop loop, double rate, double seconds) {
  Run run;
  const int port = NextPort();
  rtpbench::BareReceiver receiver(loop, port);
  if (!receiver.Ok()) return run;
  const rtpbench::LoadResult sent = Send(port, rate, seconds);
  run.received = Settled([&] { return receiver.Packets(); });
  receiver.Stop();
  run.cpuSeconds = receiver.CpuSeconds();
  return Finished(run, sent);
}

Run GStreamerRun(double rate, double seconds) {
  Run run;
  const int port = NextPort();
  Child gst({"/usr/bin/python3", LUMORA_RTP_BENCH_GST_SCRIPT, std::to_string(port), "1.0"});
  if (gst.Line() != "ready") return run;
  const rtpbench::LoadResult sent = Send(port, rate, seconds);
  unsigned long long received = 0;
  if (std::sscanf(gst.Line().c_str(), "received %llu cpu %lf", &received, &run.cpuSeconds) != 2) return run;
  gst.Wait();
  run.received = received;
  return Finished(run, sent);
}

Run FfmpegRun(double rate, double seconds) {
  Run run;
  const int port = NextPort();
  const std::string sdp = "/tmp/lumora-rtp-bench-" + std::to_string(getpid()) + ".sdp";
  const std::string out = "/tmp/lumora-rtp-bench-" + std::to_string(getpid()) + ".ulaw";
  FILE* file = std::fopen(sdp.c_str(), "w");
  if (file == nullptr) return run;
  std::fprintf(file, "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=load\nc=IN IP4 127.0.0.1\nt=0 0\nm=audio %d RTP/AVP 0\n"
               "a=rtpmap:0 PCMU/8000\n", port);
  std::fclose(file);
  Child ffmpeg({"ffmpeg", "-nostdin", "-v", "error", "-y", "-protocol_whitelist", "file,udp,rtp", "-i", sdp, "-c", "copy",
                "-f", "mulaw", out});
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // it opens its sockets
  const double before = CpuSecondsOf(ffmpeg.Pid());
  const rtpbench::LoadResult sent = Send(port, rate, seconds);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  run.cpuSeconds = CpuSecondsOf(ffmpeg.Pid()) - before;
  ffmpeg.Signal(SIGINT);
  ffmpeg.Wait();
  struct stat info {};
  if (stat(out.c_str(), &info) == 0) run.received = static_cast<uint64_t>(info.st_size) / (kPacketBytes - 12);
  unlink(sdp.c_str());
  unlink(out.c_str());
  return Finished(run, sent);
}

struct Reader {
  const char* name;
  std::function<Run(double, double)> run;
  std::vector<double> ladder;
  // Filled in.
  double zeroLossRate = 0;
  double zeroLossSent = 0;
  double firstLossRate = 0;
  double lossAtFirst = 0;
  double usPerPacket = 0;
  double packetsAt20k = 0;
};

std::vector<Reader> g_readers;

void FindZeroLossRate(Reader& reader) {
  const double seconds = RunSeconds();
  for (double rate : reader.ladder) {
    const Run run = reader.run(rate, seconds);
    if (!run.ran || run.sent == 0) break;
    const double lost = static_cast<double>(run.sent) - static_cast<double>(run.received);
    std::printf("  %-10s %8.0f packets/s asked, %8.0f sent: %llu of %llu received\n", reader.name, rate, run.sentRate,
                static_cast<unsigned long long>(run.received), static_cast<unsigned long long>(run.sent));
    std::fflush(stdout);
    if (lost > 0) {
      reader.firstLossRate = run.sentRate;
      reader.lossAtFirst = lost / run.sent;
      break;
    }
    reader.zeroLossRate = rate;
    reader.zeroLossSent = run.sentRate;
  }
}

void MeasureCpu(Reader& reader) {
  const Run run = reader.run(20000, 5);
  if (!run.ran || run.received == 0) return;
  reader.usPerPacket = run.cpuSeconds * 1e6 / static_cast<double>(run.received);
  reader.packetsAt20k = static_cast<double>(run.received);
}

void BM_ZeroLossRate(benchmark::State& state) {
  for (auto _ : state) {
    for (Reader& reader : g_readers) FindZeroLossRate(reader);
  }
}

void BM_CpuPerPacketAt20k(benchmark::State& state) {
  for (auto _ : state) {
    for (Reader& reader : g_readers) MeasureCpu(reader);
  }
}

// ---- 64 receivers against the simulated camera ----------------------------------------------

struct ManyResult {
  bool ran = false;
  std::string why;
  int receivers = 0;
  int receiving = 0;
  uint64_t packets = 0;
  long long lost = 0;
  double seconds = 0;
  double megabitsPerReceiver = 0;
  double cpuPercentPerReceiver = 0;
  double usPerPacket = 0;
  double kilobytesPerReceiver = 0;
};
ManyResult g_many;

void BM_SixtyFourReceivers(benchmark::State& state) {
  for (auto _ : state) {
    constexpr int kReceivers = 64;
    const std::string media = devicesim::DefaultRtpMediaFolder() + "/h264_high.h264";
    struct stat info {};
    if (stat(media.c_str(), &info) != 0) {
      g_many.why = "no " + media;
      return;
    }
    // The stream is 2 s of video: 4 Mbit/s at this speed.
    const double bitrate = static_cast<double>(info.st_size) * 8 / 2.0;
    const double speed = 4e6 / bitrate;
    const int httpPort = NextPort();
    Child device({Folder() + "/lumora-devicesim", "--rtp", "--camera", "--codec", "h264", "--media", media, "--port",
                  std::to_string(httpPort), "--speed", std::to_string(speed)});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::string base = "http://127.0.0.1:" + std::to_string(httpPort);
    auto configure = [&](ILiveHTTP_Sender* http) {
      auto put = [](ILiveHTTP_Sender* h, HRESULT (STDMETHODCALLTYPE ILiveHTTP_Sender::*setter)(char*), std::string text) {
        (h->*setter)(text.data());
      };
      http->put_HttpPort(httpPort);
      http->put_ProxyMode(1);
      put(http, &ILiveHTTP_Sender::put_ParameterUrl, base + devicesim::DevicePaths::kSettings);
      put(http, &ILiveHTTP_Sender::put_DeviceInfoUrl1, base + devicesim::RtpPaths::kSetup);
      put(http, &ILiveHTTP_Sender::put_DeviceInfoUrl2, base + devicesim::RtpPaths::kStart);
    };
    const double memoryBefore = static_cast<double>(bench::ResidentBytesOfSelf());
    std::vector<std::unique_ptr<ModuleReceiver>> receivers;
    for (int i = 0; i < kReceivers; ++i) {
      receivers.push_back(std::make_unique<ModuleReceiver>(NextPort(), true, configure));
      if (receivers.back()->Ok() && receivers.back()->Http()->Login() == S_OK &&
          receivers.back()->Http()->GetDeviceInfo() == S_OK) {
        ++g_many.receiving;
      }
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // every stream under way
    const double cpuBefore = CpuSecondsOfSelf();
    uint64_t packetsBefore = 0;
    uint64_t bytesBefore = 0;
    for (const auto& r : receivers) {
      packetsBefore += r->Sink().Packets();
      bytesBefore += r->Sink().Bytes();
    }
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(RunSeconds() * 3));
    g_many.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = CpuSecondsOfSelf() - cpuBefore;
    const double memoryDuring = static_cast<double>(bench::ResidentBytesOfSelf());
    uint64_t bytes = 0;
    for (const auto& r : receivers) {
      g_many.packets += r->Sink().Packets();
      g_many.lost += r->Sink().Lost();
      bytes += r->Sink().Bytes();
    }
    g_many.packets -= packetsBefore;
    g_many.receivers = kReceivers;
    g_many.ran = g_many.packets > 0;
    g_many.megabitsPerReceiver = static_cast<double>(bytes - bytesBefore) * 8 / g_many.seconds / 1e6 / kReceivers;
    g_many.cpuPercentPerReceiver = cpu / g_many.seconds * 100 / kReceivers;
    g_many.usPerPacket = g_many.packets > 0 ? cpu * 1e6 / static_cast<double>(g_many.packets) : 0;
    g_many.kilobytesPerReceiver = (memoryDuring - memoryBefore) / 1024 / kReceivers;
    receivers.clear();
    device.Signal(SIGINT);
    device.Wait();
  }
}

BENCHMARK(BM_ZeroLossRate)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CpuPerPacketAt20k)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SixtyFourReceivers)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void PrintRatios(const Reader& module, const Reader* gstreamer, const Reader* ffmpeg, const Reader* bare) {
  if (gstreamer != nullptr && gstreamer->zeroLossRate > 0) {
    std::printf("  module / GStreamer: %.2f x the zero-loss rate, %.2f x the CPU per packet\n",
                module.zeroLossRate / gstreamer->zeroLossRate,
                gstreamer->usPerPacket > 0 ? module.usPerPacket / gstreamer->usPerPacket : 0);
  }
  if (ffmpeg != nullptr && ffmpeg->zeroLossRate > 0) {
    std::printf("  module / ffmpeg:    %.2f x the zero-loss rate, %.2f x the CPU per packet\n",
                module.zeroLossRate / ffmpeg->zeroLossRate, ffmpeg->usPerPacket > 0 ? module.usPerPacket / ffmpeg->usPerPacket : 0);
  }
  if (bare != nullptr && bare->usPerPacket > 0) {
    std::printf("  module / recvfrom:  %.2f x the CPU per packet\n", module.usPerPacket / bare->usPerPacket);
  }
}

void PrintSummary() {
  const Reader* gstreamer = nullptr;
  const Reader* ffmpeg = nullptr;
  const Reader* bare = nullptr;
  for (const Reader& reader : g_readers) {
    if (std::strcmp(reader.name, "GStreamer") == 0) gstreamer = &reader;
    if (std::strcmp(reader.name, "ffmpeg") == 0) ffmpeg = &reader;
    if (std::strcmp(reader.name, "recvfrom") == 0) bare = &reader;
  }
  std::printf("\nRTP receive, 1,200-byte packets on loopback, %d s per rate\n", RunSeconds());
  std::printf("  %-10s %16s %16s %18s %14s\n", "reader", "zero-loss rate", "(sender made)", "first loss at", "us/packet@20k");
  for (const Reader& reader : g_readers) {
    std::printf("  %-10s %14.0f/s %14.0f/s %11.0f/s %4.1f%% %14.2f\n", reader.name, reader.zeroLossRate,
                reader.zeroLossSent, reader.firstLossRate, reader.lossAtFirst * 100, reader.usPerPacket);
  }
  const Reader* module = !g_readers.empty() && std::strcmp(g_readers.front().name, "module") == 0 ? &g_readers.front() : nullptr;
  if (module != nullptr) PrintRatios(*module, gstreamer, ffmpeg, bare);
  if (g_many.ran) {
    std::printf("\n%d receivers, H.264 from the simulated camera, %.1f s: %d streams received, %.2f Mbit/s each\n",
                g_many.receivers, g_many.seconds, g_many.receiving, g_many.megabitsPerReceiver);
    std::printf("  packets %llu, lost %lld; per receiver %.2f %% of a CPU, %.2f us per packet, %.0f KiB resident\n",
                static_cast<unsigned long long>(g_many.packets), g_many.lost, g_many.cpuPercentPerReceiver,
                g_many.usPerPacket, g_many.kilobytesPerReceiver);
  } else if (!g_many.why.empty()) {
    std::printf("\n64 receivers: not run (%s)\n", g_many.why.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--rtp-load-sender") == 0) {
    const rtpbench::LoadResult result = rtpbench::SendLoad(std::atoi(argv[2]), std::atof(argv[3]), std::atof(argv[4]));
    std::printf("sent %llu seconds %.6f\n", static_cast<unsigned long long>(result.sent), result.seconds);
    return 0;
  }
  CoInitialize(nullptr);
  const std::vector<double> high = {100000, 150000, 200000, 240000, 280000, 350000, 450000, 550000, 700000};
  const std::vector<double> low = {30000, 50000, 70000, 85000, 100000, 150000, 200000, 280000};
  g_readers = {
      {"module", ModuleRun, high},
      {"GStreamer", GStreamerRun, low},
      {"ffmpeg", FfmpegRun, low},
      {"recvfrom", [](double r, double s) { return BareRun(rtpbench::BareLoop::kRecvfrom, r, s); }, high},
      {"recvmmsg", [](double r, double s) { return BareRun(rtpbench::BareLoop::kRecvmmsg, r, s); }, high},
  };
  // LUMORA_RTP_BENCH_READERS=module,recvfrom (say) runs only those readers.
  if (const char* only = std::getenv("LUMORA_RTP_BENCH_READERS")) {
    const std::string list = std::string(",") + only + ",";
    std::vector<Reader> chosen;
    for (const Reader& reader : g_readers) {
      if (list.find(std::string(",") + reader.name + ",") != std::string::npos) chosen.push_back(reader);
    }
    g_readers = chosen;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  CoUninitialize();
  return 0;
}
