// The live JPEG path against the simulated camera (a process of its own) streaming 1280x960
// pictures, each reader turning them into 640x480 RGB24 frames, in two modes: a paced camera
// (25 pictures a second) and one that sends as fast as the reader takes them. Readers:
//   module           the camera JPEG HTTP receiver -> "JPEG Decoder QXKO" -> a sink that reads
//                    the picture's number from its pixels (the decoder shrinks by 2 itself);
//   module receiver  the receiver alone (pictures cut from the stream, not decoded): the
//                    receiving part of the module's work;
//   GStreamer        souphttpsrc ! multipartdemux ! jpegdec idct-method=islow ! videoscale !
//                    videoconvert to BGR, one thread each;
//   ffmpeg           -f mpjpeg with -lowres 1 (the decoder's own shrink by 2), -threads 1.
// Per reader and round: the pictures the device wrote during the measured window (received),
// the frames decoded, those missing (dropped), the CPU time per decoded frame, and the delay
// from the device writing a picture to its frame reaching the sink, median and 99th
// percentile over every frame. The readers are interleaved round by round; printed are the
// medians with the spread of the rounds and the ratios with the side they favour. Prints;
// asserts nothing.
#include <benchmark/benchmark.h>
#include <streams.h>

#include <dshow_sinks.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_device.h"
#include "bench_process.h"
#include "bench_stats.h"
#include "devicesim/test_pictures.h"
#include "live_graph.h"
#include "lumora/media_types.h"

namespace {

constexpr int kOutWidth = 640;
constexpr int kOutHeight = 480;
constexpr size_t kFrameBytes = static_cast<size_t>(kOutWidth) * kOutHeight * 3;
constexpr double kWarmUpSeconds = 1.0;

int g_rounds = 3;
int g_seconds = 5;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What one reader did in one round's window.
struct Round {
  bool ran = false;
  std::string why;
  double received = -1;  // pictures the device wrote in the window
  double decoded = -1;   // frames that reached the sink in the window
  double dropped = -1;   // pictures of the connection in the window that never did
  double cpuMs = -1;     // per decoded frame
  double delayMedianMs = -1;
  double delayP99Ms = -1;
  int unmatched = 0;     // frames whose write time was not found
};

// Frames as they reach a sink, counted in the measured window only.
class Measurement {
 public:
  explicit Measurement(const bench::DeviceProcess* device) : clock_(device, device->DistinctPictures()), device_(device) {}

  // A decoded frame, or (null) a picture whose pixels are not at hand: counted only.
  void Frame(const uint8_t* rgb) {
    const int64_t now = NowNs();
    const int drawn = rgb == nullptr ? -1 : devicesim::ReadSequenceNumber(rgb, kOutWidth, kOutHeight, kOutWidth * 3, 3, false);
    std::lock_guard<std::mutex> guard(lock_);
    ++arrived_;
    if (!open_) return;
    ++counted_;
    if (rgb != nullptr) clock_.Arrived(drawn, now);
  }
  int Arrived() {
    std::lock_guard<std::mutex> guard(lock_);
    return arrived_;
  }
  void Open(double cpuSeconds) {
    std::lock_guard<std::mutex> guard(lock_);
    open_ = true;
    cpuAtOpen_ = cpuSeconds;
    writtenAtOpen_ = device_->PicturesWritten();
  }
  Round Close(double cpuSeconds, bool delays) {
    std::lock_guard<std::mutex> guard(lock_);
    open_ = false;
    Round r;
    r.ran = counted_ > 1;
    if (!r.ran) {
      r.why = "no frames";
      return r;
    }
    r.received = static_cast<double>(device_->PicturesWritten() - writtenAtOpen_);
    r.decoded = counted_;
    // Decoded frames show which pictures never came; pictures cut only are counted against
    // what the device wrote.
    r.dropped = delays ? static_cast<double>(clock_.Missed()) : std::max(0.0, r.received - r.decoded);
    r.cpuMs = (cpuSeconds - cpuAtOpen_) * 1e3 / counted_;
    if (delays) {
      r.delayMedianMs = bench::Percentile(clock_.DelaysMs(), 0.5);
      r.delayP99Ms = bench::Percentile(clock_.DelaysMs(), 0.99);
      r.unmatched = clock_.Unmatched();
    }
    return r;
  }

 private:
  std::mutex lock_;
  bench::PictureClock clock_;
  const bench::DeviceProcess* device_;
  bool open_ = false;
  int arrived_ = 0;
  int counted_ = 0;
  double cpuAtOpen_ = 0;
  uint64_t writtenAtOpen_ = 0;
};

// The sink in the module's graph: every decoded frame (or, with `pictures`, every JPEG picture,
// counted only) as soon as it arrives.
class MeasuringSink : public lumora::sinks::ClockedRenderer {
 public:
  MeasuringSink(Measurement* measurement, bool pictures)
      : ClockedRenderer("measuring sink", nullptr, GUID_NULL, -1, nullptr), measurement_(measurement), pictures_(pictures) {
    SetSynchronized(false);
  }

 protected:
  HRESULT CheckMediaType(const CMediaType* type) override {
    const GUID& wanted = pictures_ ? MEDIASUBTYPE_JpegFrame : MEDIASUBTYPE_RGB24;
    return *type->Type() == MEDIATYPE_Video && *type->Subtype() == wanted ? S_OK : S_FALSE;
  }
  void Present(IMediaSample* sample, const CMediaType&) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    if (pictures_) {
      measurement_->Frame(nullptr);
    } else if (sample->GetActualDataLength() >= static_cast<LONG>(kFrameBytes)) {
      measurement_->Frame(data);
    }
  }

 private:
  Measurement* measurement_;
  bool pictures_;
};

bool WaitForFrames(Measurement& measurement, int frames, int seconds) {
  const int64_t end = NowNs() + seconds * 1'000'000'000LL;
  while (measurement.Arrived() < frames) {
    if (NowNs() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void Measure(Measurement& measurement, double (*cpu)(pid_t), pid_t pid) {
  std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUpSeconds));
  measurement.Open(cpu(pid));
  std::this_thread::sleep_for(std::chrono::seconds(g_seconds));
}

double SelfCpu(pid_t) { return bench::CpuSecondsOfSelf(); }

Round RunModule(const bench::DeviceProcess& device, bool decode) {
  Measurement measurement(&device);
  auto* sink = new MeasuringSink(&measurement, !decode);
  sink->AddRef();
  Round round;
  {
    bench::LiveGraph graph(device, sink, decode, kOutWidth, kOutHeight);
    if (!graph.Connected() || !graph.Start()) {
      round.why = "the graph did not connect and run";
    } else if (WaitForFrames(measurement, 1, 20)) {
      Measure(measurement, SelfCpu, 0);
      round = measurement.Close(bench::CpuSecondsOfSelf(), decode);
    } else {
      round.why = "no frame within 20 s";
    }
  }
  sink->Release();
  return round;
}

// A tool writing 640x480 RGB24 frames to its standard output, read frame by frame.
Round RunTool(const bench::DeviceProcess& device, const std::vector<std::string>& argv) {
  Measurement measurement(&device);
  pid_t pid = -1;
  const int fd = bench::StartReading(argv, &pid);
  if (fd < 0) return Round{false, "cannot start " + argv[0]};
  std::vector<uint8_t> frame(kFrameBytes);
  std::thread reader([&] {
    for (;;) {
      size_t got = 0;
      while (got < frame.size()) {
        const ssize_t n = read(fd, frame.data() + got, frame.size() - got);
        if (n <= 0) return;
        got += static_cast<size_t>(n);
      }
      measurement.Frame(frame.data());
    }
  });
  Round round;
  if (WaitForFrames(measurement, 1, 20)) {
    Measure(measurement, bench::CpuSecondsOf, pid);
    round = measurement.Close(bench::CpuSecondsOf(pid), true);
  } else {
    round.why = argv[0] + " delivered no frame within 20 s";
  }
  bench::EndChild(pid, -1);
  reader.join();
  close(fd);
  return round;
}

std::vector<std::string> GstreamerCommand(const bench::DeviceProcess& device) {
  return {"gst-launch-1.0", "-q", "souphttpsrc", "location=" + device.StreamUrl(false), "user-id=admin",
          "user-pw=80706", "!", "multipartdemux", "!", "jpegdec", "idct-method=islow", "!", "videoscale", "n-threads=1",
          "!", "videoconvert", "n-threads=1", "!", "video/x-raw,format=BGR,width=640,height=480", "!", "fdsink", "fd=1",
          "sync=false"};
}

std::vector<std::string> FfmpegCommand(const bench::DeviceProcess& device) {
  return {"ffmpeg", "-nostdin", "-loglevel", "error", "-filter_threads", "1", "-threads", "1", "-lowres", "1", "-f",
          "mpjpeg", "-i", device.StreamUrl(true), "-threads", "1", "-vf", "scale=640:480:flags=area", "-pix_fmt", "bgr24",
          "-f", "rawvideo", "pipe:1"};
}

enum Reader { kModule, kReceiver, kGstreamer, kFfmpeg, kReaders };
const char* const kReaderNames[kReaders] = {"module", "module receiver", "GStreamer", "ffmpeg"};

struct ModeFigures {
  std::vector<Round> rounds[kReaders];
};

std::vector<double> Column(const std::vector<Round>& rounds, double Round::*field) {
  std::vector<double> values;
  for (const Round& r : rounds) values.push_back(r.ran ? r.*field : -1);
  return values;
}

ModeFigures RunMode(double fps) {
  ModeFigures figures;
  bench::DeviceOptions options;
  options.size = "1280x960";
  options.fps = fps;
  bench::DeviceProcess device(options);
  if (!device.Ready()) {
    std::fprintf(stderr, "jpeg_live_bench: lumora-devicesim did not start\n");
    return figures;
  }
  for (int round = 0; round < g_rounds; ++round) {
    for (int k = 0; k < kReaders; ++k) {
      const int reader = (k + round) % kReaders;  // the order turns round by round
      switch (reader) {
        case kModule: figures.rounds[reader].push_back(RunModule(device, true)); break;
        case kReceiver: figures.rounds[reader].push_back(RunModule(device, false)); break;
        case kGstreamer: figures.rounds[reader].push_back(RunTool(device, GstreamerCommand(device))); break;
        default: figures.rounds[reader].push_back(RunTool(device, FfmpegCommand(device))); break;
      }
    }
  }
  return figures;
}

std::vector<std::string> g_report;

void Print(const char* mode, bool paced, const ModeFigures& f) {
  char line[512];
  std::snprintf(line, sizeof line, "\n%s: 1280x960 pictures to 640x480 RGB24, %d rounds of %d s (%s)", mode, g_rounds,
                g_seconds, bench::MachineLoad().c_str());
  g_report.push_back(line);
  std::snprintf(line, sizeof line, "  %-16s %-22s %-22s %-20s %-20s %-20s %-20s", "reader", "received", "decoded",
                "dropped", "CPU ms per frame", "delay median ms", "delay p99 ms");
  g_report.push_back(line);
  for (int reader = 0; reader < kReaders; ++reader) {
    const auto& rounds = f.rounds[reader];
    std::string note;
    int unmatched = 0;
    for (const Round& r : rounds) {
      unmatched += r.unmatched;
      if (!r.why.empty()) note = " (" + r.why + ")";
    }
    if (unmatched != 0) note += " (" + std::to_string(unmatched) + " frames without a write time)";
    if (reader == kReceiver) note += " (pictures cut, not decoded)";
    std::snprintf(line, sizeof line, "  %-16s %-22s %-22s %-20s %-20s %-20s %-20s%s", kReaderNames[reader],
                  bench::Format(bench::Summarise(Column(rounds, &Round::received)), 0).c_str(),
                  bench::Format(bench::Summarise(Column(rounds, &Round::decoded)), 0).c_str(),
                  bench::Format(bench::Summarise(Column(rounds, &Round::dropped)), 0).c_str(),
                  bench::Format(bench::Summarise(Column(rounds, &Round::cpuMs))).c_str(),
                  bench::Format(bench::Summarise(Column(rounds, &Round::delayMedianMs))).c_str(),
                  bench::Format(bench::Summarise(Column(rounds, &Round::delayP99Ms))).c_str(), note.c_str());
    g_report.push_back(line);
  }
  if (!paced) {
    g_report.push_back("  (as fast as the device sends: the module drops the pictures it cannot decode in time, while");
    g_report.push_back("   GStreamer and ffmpeg hold the device back; compare CPU per decoded frame, not frames alone)");
  }
  const auto& module = f.rounds[kModule];
  for (int other : {kGstreamer, kFfmpeg}) {
    const auto& them = f.rounds[other];
    g_report.push_back(std::string("  CPU per decoded frame, ") +
                       bench::LessIsBetter("module", Column(module, &Round::cpuMs), kReaderNames[other], Column(them, &Round::cpuMs)));
    g_report.push_back(std::string("  delay median, ") + bench::LessIsBetter("module", Column(module, &Round::delayMedianMs),
                                                                            kReaderNames[other], Column(them, &Round::delayMedianMs)));
    g_report.push_back(std::string("  delay p99, ") + bench::LessIsBetter("module", Column(module, &Round::delayP99Ms),
                                                                         kReaderNames[other], Column(them, &Round::delayP99Ms)));
  }
}

void BM_Mode(benchmark::State& state, double fps) {
  ModeFigures figures;
  for (auto _ : state) figures = RunMode(fps);
  const bench::Summary cpu = bench::Summarise(Column(figures.rounds[kModule], &Round::cpuMs));
  state.counters["module_cpu_ms"] = cpu.median;
  state.counters["module_delay_median_ms"] = bench::Summarise(Column(figures.rounds[kModule], &Round::delayMedianMs)).median;
  Print(fps > 0 ? "paced camera, 25 pictures a second" : "camera as fast as the reader takes", fps > 0, figures);
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  bench::TakeCountFlags(&argc, argv, {{"rounds", &g_rounds}, {"seconds", &g_seconds}});
  CoInitialize(nullptr);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("paced_25fps", BM_Mode, 25.0)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("full_speed", BM_Mode, 0.0)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nmedian [smallest..largest round]; a ratio above 1 means the other side needs more than the module.\n");
  for (const std::string& line : g_report) std::printf("%s\n", line.c_str());
  CoUninitialize();
  return 0;
}
