// N camera receivers, each with its JPEG decoder and a sink, in this one process (N = 1, 8,
// 32, 64), against simulated cameras in a process of their own streaming 640x480 pictures at
// 25 a second to every receiver. Per N: the frames decoded in the measured window, the
// pictures lost on the way (the sinks read each picture's number from its pixels; a number
// skipped is a picture lost), the CPU time per picture and in all, and the resident memory and
// the threads that each receiver adds to the process. Prints; asserts nothing.
#include <dshow_pins.h>
#include <benchmark/benchmark.h>
#include <streams.h>

#include <dshow_sinks.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_device.h"
#include "bench_process.h"
#include "bench_stats.h"
#include "devicesim/test_pictures.h"
#include "live_graph.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr size_t kFrameBytes = static_cast<size_t>(kWidth) * kHeight * 3;
constexpr double kFps = 25;
constexpr int kDistinctPictures = 128;

int g_seconds = 10;

// Reads each decoded frame's number; counts the frames and the numbers skipped.
class CountingSink : public lumora::sinks::ClockedRenderer {
 public:
  CountingSink() : ClockedRenderer("counting sink", nullptr, GUID_NULL, -1, nullptr), clock_(nullptr, kDistinctPictures) {
    SetSynchronized(false);
  }
  int Arrived() {
    std::lock_guard<std::mutex> guard(lock_);
    return arrived_;
  }
  void Open() {
    std::lock_guard<std::mutex> guard(lock_);
    clock_ = bench::PictureClock(nullptr, kDistinctPictures);
    open_ = true;
  }
  bench::PictureClock Close() {
    std::lock_guard<std::mutex> guard(lock_);
    open_ = false;
    return clock_;
  }

 protected:
  HRESULT CheckMediaType(const CMediaType* type) override {
    return *type->Type() == MEDIATYPE_Video && *type->Subtype() == MEDIASUBTYPE_RGB24 ? S_OK : S_FALSE;
  }
  void Present(IMediaSample* sample, const CMediaType&) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const bool whole = sample->GetActualDataLength() == static_cast<LONG>(kFrameBytes);
    const int drawn = whole ? devicesim::ReadSequenceNumber(data, kWidth, kHeight, kWidth * 3, 3, false) : -1;
    std::lock_guard<std::mutex> guard(lock_);
    ++arrived_;
    if (open_) clock_.Arrived(drawn, 0);
  }

 private:
  std::mutex lock_;
  bench::PictureClock clock_;
  bool open_ = false;
  int arrived_ = 0;
};

// One camera receiver -> "JPEG Decoder QXKO" (640x480, the pictures' own size) -> sink.
struct Receiver {
  explicit Receiver(const bench::DeviceProcess& device) : graph(device, sink.sink, true, kWidth, kHeight) {}
  bool Start() { return graph.Start(); }
  CountingSink& Sink() { return *sink.sink; }

  struct Held {  // outlives the graph, which holds it too while it lives
    Held() : sink(new CountingSink()) { sink->AddRef(); }
    ~Held() { sink->Release(); }
    CountingSink* sink;
  } sink;
  bench::LiveGraph graph;
};

struct ScaleFigures {
  bool ran = false;
  std::string why;
  int started = 0;
  int64_t decoded = 0;
  int64_t lost = 0;
  int unreadable = 0;
  double cpuMsPerPicture = 0;
  double cores = 0;                // CPU seconds per second
  double residentMbPerReceiver = 0;
  double threadsPerReceiver = 0;
};

ScaleFigures RunScale(int receivers) {
  ScaleFigures f;
  bench::DeviceOptions options;
  options.size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  options.fps = kFps;
  options.pictures = kDistinctPictures;
  options.quality = 85;
  options.streams = receivers;
  bench::DeviceProcess device(options);
  if (!device.Ready()) {
    f.why = "lumora-devicesim did not start";
    return f;
  }
  const uint64_t residentBefore = bench::ResidentBytesOfSelf();
  const int threadsBefore = bench::ThreadsOfSelf();
  std::vector<std::unique_ptr<Receiver>> all;
  for (int i = 0; i < receivers; ++i) {
    all.push_back(std::make_unique<Receiver>(device));
    f.started += all.back()->Start() ? 1 : 0;
  }
  // Every receiver delivering, then a second for the streams to settle.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool flowing = false;
  while (!flowing && std::chrono::steady_clock::now() < deadline) {
    flowing = std::all_of(all.begin(), all.end(), [](auto& r) { return r->Sink().Arrived() > 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!flowing) {
    f.why = "not every receiver delivered within 30 s";
    return f;
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  for (auto& r : all) r->Sink().Open();
  const double cpu = bench::CpuSecondsOfSelf();
  const double start = bench::NowSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(g_seconds));
  const double cpuSeconds = bench::CpuSecondsOfSelf() - cpu;
  const double seconds = bench::NowSeconds() - start;
  for (auto& r : all) {
    const bench::PictureClock clock = r->Sink().Close();
    f.decoded += clock.Frames();
    f.lost += clock.Missed();
    f.unreadable += clock.Unreadable();
  }
  f.residentMbPerReceiver = (static_cast<double>(bench::ResidentBytesOfSelf()) - static_cast<double>(residentBefore)) /
                            receivers / (1024.0 * 1024.0);
  f.threadsPerReceiver = static_cast<double>(bench::ThreadsOfSelf() - threadsBefore) / receivers;
  f.cpuMsPerPicture = f.decoded > 0 ? cpuSeconds * 1e3 / static_cast<double>(f.decoded) : -1;
  f.cores = cpuSeconds / seconds;
  f.ran = true;
  all.clear();
  return f;
}

std::vector<std::string> g_report;

void BM_Receivers(benchmark::State& state) {
  const int receivers = static_cast<int>(state.range(0));
  ScaleFigures f;
  for (auto _ : state) f = RunScale(receivers);
  char line[320];
  if (!f.ran) {
    state.SkipWithError(f.why.c_str());
    std::snprintf(line, sizeof line, "  %4d  not measured: %s", receivers, f.why.c_str());
    g_report.push_back(line);
    return;
  }
  state.counters["lost"] = static_cast<double>(f.lost);
  state.counters["cpu_ms_per_picture"] = f.cpuMsPerPicture;
  state.counters["resident_mb_per_receiver"] = f.residentMbPerReceiver;
  const double expected = receivers * kFps * g_seconds;
  std::snprintf(line, sizeof line, "  %4d  %8lld (of about %.0f)  %6lld  %10.3f  %6.2f  %10.2f  %8.1f%s", receivers,
                static_cast<long long>(f.decoded), expected, static_cast<long long>(f.lost), f.cpuMsPerPicture, f.cores,
                f.residentMbPerReceiver, f.threadsPerReceiver,
                f.unreadable != 0 ? (" (" + std::to_string(f.unreadable) + " frames unreadable)").c_str() : "");
  g_report.push_back(line);
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
      g_seconds = std::max(1, std::atoi(argv[i] + 10));
      std::memmove(&argv[i], &argv[i + 1], sizeof(char*) * static_cast<size_t>(argc - i));
      --argc;
      --i;
    }
  }
  CoInitialize(nullptr);
  benchmark::Initialize(&argc, argv);
  BENCHMARK(BM_Receivers)->Arg(1)->Arg(8)->Arg(32)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nCamera receivers with their decoders in one process, 640x480 at 25 pictures a second each,\n"
              "%d s measured per row (%s)\n", g_seconds, bench::MachineLoad().c_str());
  std::printf("  %4s  %-26s  %6s  %10s  %6s  %10s  %8s\n", "N", "frames decoded", "lost", "CPU ms/pic", "cores",
              "MiB/recv", "threads");
  for (const std::string& line : g_report) std::printf("%s\n", line.c_str());
  CoUninitialize();
  return 0;
}
