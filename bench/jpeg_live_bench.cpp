// The live JPEG path at full speed: the simulated camera (its own process) streams 1280x960
// pictures as fast as the client reads them; the module's receiver and decoder turn them into
// 640x480 RGB24 frames. Beside it the same stream read by GStreamer (souphttpsrc !
// multipartdemux ! jpegdec ! videoscale) and by ffmpeg (-f mpjpeg), measured the same way:
// frames per second, CPU time per frame, and the delay from the device writing a picture to
// its decoded frame reaching the sink (each picture carries its number in its pixels; the
// device maps the write time of each number into a shared file). Printed, never asserted.
#include <dshow_pins.h>
#include <benchmark/benchmark.h>
#include <streams.h>

#include <dshow_sinks.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devicesim/test_pictures.h"
#include "lumora/lumora.h"
#include "module/class_factories.h"
#include "support/process_times.h"

namespace {

using benchsupport::ChildCpuSeconds;
using benchsupport::ProcessCpuSeconds;

constexpr int kOutWidth = 640;
constexpr int kOutHeight = 480;
constexpr int kRunSeconds = 5;
constexpr size_t kFrameBytes = static_cast<size_t>(kOutWidth) * kOutHeight * 3;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What one reader achieved.
struct Result {
  bool ran = false;
  std::string why;
  double fps = 0;
  double cpuMsPerFrame = 0;
  double delayMedianMs = 0;
  double delayP99Ms = 0;
};
std::map<std::string, Result> g_results;

// The simulated camera in a process of its own, so that its CPU is nobody's.
class DeviceProcess {
 public:
  DeviceProcess() {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string folder = std::string(self, n > 0 ? n : 0).substr(0, std::string(self).find_last_of('/'));
    timingPath_ = "/dev/shm/lumora-live-bench-" + std::to_string(getpid());
    port_ = 20000 + getpid() % 20000;
    pid_ = fork();
    if (pid_ == 0) {
      const std::string port = std::to_string(port_);
      execl((folder + "/lumora-devicesim").c_str(), "lumora-devicesim", "--camera", "--port", port.c_str(), "--size",
            "1280x960", "--fps", "0", "--pictures", "128", "--quality", "85", "--timing-file", timingPath_.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // Wait until its timing file exists and it listens.
    for (int i = 0; i < 200 && slots_ == nullptr; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const int fd = open(timingPath_.c_str(), O_RDONLY);
      if (fd < 0) continue;
      void* map = mmap(nullptr, sizeof(uint64_t) << devicesim::kIndexBits, PROT_READ, MAP_SHARED, fd, 0);
      close(fd);
      if (map != MAP_FAILED) slots_ = static_cast<const uint64_t*>(map);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ~DeviceProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (slots_ != nullptr) munmap(const_cast<uint64_t*>(slots_), sizeof(uint64_t) << devicesim::kIndexBits);
    unlink(timingPath_.c_str());
  }
  bool Ready() const { return slots_ != nullptr; }
  int Port() const { return port_; }
  std::string StreamUrl(bool withCredentials) const {
    return std::string("http://") + (withCredentials ? "admin:80706@" : "") + "127.0.0.1:" + std::to_string(port_) +
           "/cgi-bin/jpeg_live.cgi?CAM=1";
  }
  // The write time of the picture numbered `sequence` (0 when unknown).
  uint64_t WrittenAt(int sequence) const {
    return sequence < 0 ? 0 : __atomic_load_n(&slots_[sequence], __ATOMIC_ACQUIRE);
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string timingPath_;
  const uint64_t* slots_ = nullptr;
};

DeviceProcess* g_device = nullptr;

// Frames as they reach a sink: arrival count, delays, and the CPU clock of the reader.
class Measurement {
 public:
  void Frame(const uint8_t* rgb, int stride, bool bottomUp) {
    const int64_t now = NowNs();
    const int sequence = devicesim::ReadSequenceNumber(rgb, kOutWidth, kOutHeight, stride, 3, bottomUp);
    std::lock_guard<std::mutex> guard(lock_);
    if (frames_ == 0) firstNs_ = now;
    ++frames_;
    lastNs_ = now;
    const uint64_t written = g_device->WrittenAt(sequence);
    const int64_t delay = static_cast<int64_t>(now) - static_cast<int64_t>(written);
    if (written != 0 && delay > 0 && delay < 10'000'000'000LL) delaysMs_.push_back(delay / 1e6);
  }
  // A frame whose pixels are not at hand (the receiver alone): counted, no delay.
  void Count() {
    const int64_t now = NowNs();
    std::lock_guard<std::mutex> guard(lock_);
    if (frames_ == 0) firstNs_ = now;
    ++frames_;
    lastNs_ = now;
  }
  int Frames() {
    std::lock_guard<std::mutex> guard(lock_);
    return frames_;
  }
  Result Finish(double cpuSeconds) {
    std::lock_guard<std::mutex> guard(lock_);
    Result r;
    r.ran = frames_ > 1;
    if (!r.ran) return r;
    const double seconds = (lastNs_ - firstNs_) / 1e9;
    r.fps = (frames_ - 1) / seconds;
    r.cpuMsPerFrame = cpuSeconds * 1000.0 / frames_;
    std::sort(delaysMs_.begin(), delaysMs_.end());
    if (!delaysMs_.empty()) {
      r.delayMedianMs = delaysMs_[delaysMs_.size() / 2];
      r.delayP99Ms = delaysMs_[std::min(delaysMs_.size() - 1, delaysMs_.size() * 99 / 100)];
    }
    return r;
  }

 private:
  std::mutex lock_;
  int frames_ = 0;
  int64_t firstNs_ = 0;
  int64_t lastNs_ = 0;
  std::vector<double> delaysMs_;
};

// The bench's sink in the module's graph: every decoded frame, as soon as it arrives.
// With `pictures` it takes the receiver's JPEG pictures and only counts them.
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
    if (pictures_) {
      measurement_->Count();
      return;
    }
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    if (sample->GetActualDataLength() >= static_cast<LONG>(kFrameBytes)) measurement_->Frame(data, kOutWidth * 3, false);
  }

 private:
  Measurement* measurement_;
  bool pictures_;
};

bool Connect(IGraphBuilder* graph, IBaseFilter* from, IBaseFilter* to) {
  return SUCCEEDED(lumora::ConnectFirstPins(graph, from, to));
}

Result RunLumora(bool decode) {
  Measurement measurement;
  HRESULT hr = S_OK;
  CUnknown* receiverObject = CreateJpegHttpReceiverQxcam(nullptr, &hr);
  CUnknown* decoderObject = CreateJpegDecoderQxko(nullptr, &hr);
  IBaseFilter* receiver = nullptr;
  IBaseFilter* decoder = nullptr;
  receiverObject->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&receiver));
  decoderObject->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&decoder));
  auto* sink = new MeasuringSink(&measurement, !decode);
  sink->AddRef();
  IJpegHttpReceiver* live = nullptr;
  receiver->QueryInterface(IID_IJpegHttpReceiverQxcam, reinterpret_cast<void**>(&live));
  IJpegHttpSender* sender = nullptr;
  receiver->QueryInterface(IID_IJpegHttpSenderQxcam, reinterpret_cast<void**>(&sender));
  live->put_HttpPort(g_device->Port());
  live->put_ProxyMode(1);
  std::string url = g_device->StreamUrl(false);
  sender->put_LiveStreamUrl(url.data());
  IJPEGDecoder* settings = nullptr;
  decoder->QueryInterface(IID_IJPEGDecoder, reinterpret_cast<void**>(&settings));
  settings->put_OutputSize(kOutWidth, kOutHeight);
  settings->Release();
  IGraphBuilder* graph = nullptr;
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, reinterpret_cast<void**>(&graph));
  graph->AddFilter(receiver, u"receiver");
  if (decode) graph->AddFilter(decoder, u"decoder");
  graph->AddFilter(sink, u"sink");
  Result result;
  const bool connected =
      decode ? Connect(graph, receiver, decoder) && Connect(graph, decoder, sink) : Connect(graph, receiver, sink);
  if (connected) {
    IMediaControl* control = nullptr;
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
    control->Run();
    live->StartLive();
    while (measurement.Frames() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double cpuStart = ProcessCpuSeconds();
    const int framesAtStart = measurement.Frames();
    std::this_thread::sleep_for(std::chrono::seconds(kRunSeconds));
    const double cpu = ProcessCpuSeconds() - cpuStart;
    live->StopLive();
    control->Stop();
    control->Release();
    result = measurement.Finish(cpu * measurement.Frames() / std::max(1, measurement.Frames() - framesAtStart));
  } else {
    result.why = "the graph did not connect";
  }
  graph->Release();
  live->Release();
  sender->Release();
  receiver->Release();
  decoder->Release();
  sink->Release();
  return result;
}

// A tool that writes 640x480 RGB24 frames to its standard output.
Result RunTool(const std::vector<std::string>& arguments) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return Result{false, "no pipe"};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  Measurement measurement;
  std::vector<uint8_t> frame(kFrameBytes);
  double cpuStart = -1;
  int framesAtStart = 0;
  int64_t end = 0;
  for (;;) {
    size_t got = 0;
    while (got < frame.size()) {
      const ssize_t n = read(pipeFds[0], frame.data() + got, frame.size() - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got < frame.size()) break;
    measurement.Frame(frame.data(), kOutWidth * 3, false);
    if (cpuStart < 0) {
      cpuStart = ChildCpuSeconds(pid);
      framesAtStart = measurement.Frames();
      end = NowNs() + kRunSeconds * 1'000'000'000LL;
    }
    if (NowNs() >= end) break;
  }
  const double cpu = cpuStart < 0 ? 0 : ChildCpuSeconds(pid) - cpuStart;
  kill(pid, SIGTERM);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  Result result = measurement.Finish(cpu * measurement.Frames() / std::max(1, measurement.Frames() - framesAtStart));
  if (!result.ran) result.why = arguments[0] + " delivered no frames";
  return result;
}

Result RunGstreamer() {
  return RunTool({"gst-launch-1.0", "-q", "souphttpsrc", "location=" + g_device->StreamUrl(false), "user-id=admin",
                  "user-pw=80706", "!", "multipartdemux", "!", "jpegdec", "!", "videoscale", "!", "videoconvert", "!",
                  "video/x-raw,format=RGB,width=640,height=480", "!", "fdsink", "fd=1"});
}

Result RunFfmpeg() {
  return RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "mpjpeg", "-i", g_device->StreamUrl(true), "-vf",
                  "scale=640:480", "-pix_fmt", "rgb24", "-f", "rawvideo", "pipe:1"});
}

void Report(benchmark::State& state, const std::string& name, Result (*run)()) {
  Result result;
  for (auto _ : state) result = run();
  if (!result.ran) {
    state.SkipWithError((name + ": " + result.why).c_str());
    return;
  }
  state.counters["fps"] = result.fps;
  state.counters["cpu_ms_per_frame"] = result.cpuMsPerFrame;
  state.counters["delay_median_ms"] = result.delayMedianMs;
  state.counters["delay_p99_ms"] = result.delayP99Ms;
  g_results[name] = result;
}

void BM_LumoraReceiverDecoder(benchmark::State& state) {
  Report(state, "lumora", [] { return RunLumora(true); });
}
// The receiver alone, for its share of the CPU (no pixels, so no delay).
void BM_LumoraReceiverOnly(benchmark::State& state) {
  Report(state, "lumora receiver", [] { return RunLumora(false); });
}
void BM_GStreamerSouphttpsrc(benchmark::State& state) { Report(state, "gstreamer", RunGstreamer); }
void BM_FfmpegMpjpeg(benchmark::State& state) { Report(state, "ffmpeg", RunFfmpeg); }

BENCHMARK(BM_LumoraReceiverDecoder)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LumoraReceiverOnly)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_GStreamerSouphttpsrc)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FfmpegMpjpeg)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void PrintRatios() {
  auto ours = g_results.find("lumora");
  if (ours == g_results.end()) return;
  std::printf("\nlumora against the others (above 1 is better for lumora)\n");
  std::printf("  %-10s %10s %14s %14s %14s\n", "reader", "fps", "cpu per frame", "delay median", "delay p99");
  for (const char* other : {"gstreamer", "ffmpeg"}) {
    auto it = g_results.find(other);
    if (it == g_results.end()) continue;
    const Result& o = it->second;
    const Result& l = ours->second;
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("  %-10s %10.2f %14.2f %14.2f %14.2f\n", other, ratio(l.fps, o.fps), ratio(o.cpuMsPerFrame, l.cpuMsPerFrame),
                ratio(o.delayMedianMs, l.delayMedianMs), ratio(o.delayP99Ms, l.delayP99Ms));
  }
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  CoInitialize(nullptr);
  DeviceProcess device;
  if (!device.Ready()) {
    std::fprintf(stderr, "jpeg_live_bench: lumora-devicesim did not start\n");
    return 1;
  }
  g_device = &device;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios();
  g_device = nullptr;
  CoUninitialize();
  return 0;
}
