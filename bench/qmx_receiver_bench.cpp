// The QMX live path against the simulated QMX recorder (a process of its own) serving the JPEG
// bench's pictures, 1280x960, one JPEG picture per frame with the rate field of 100 pictures a
// second: each frame's pictures last the 10 ms the receive thread's wait never goes below, so
// the pacing limit is 100 frames a second. Beside it the camera JPEG HTTP receiver on the same
// pictures from the simulated camera at 100 pictures a second. Readers:
//   qmx module       QMX HTTP Receiver QX -> QMX Decoder QX (640x480) -> a sink reading the
//                    picture's number from its pixels;
//   qmx receiver     the receiver alone into a sink reading the frame number (not decoded);
//   jpeg module      the camera JPEG HTTP receiver -> "JPEG Decoder QXKO" (640x480) -> the same
//                    reading sink;
//   jpeg receiver    the camera receiver alone (pictures cut, counted).
// Per reader and round: frames a second at the sink against the limit, CPU time per picture,
// and the delay from the device writing a frame (picture) to its picture reaching the sink,
// median and 99th percentile. The readers are interleaved round by round; printed are the
// medians with the spread of the rounds and the ratios. Prints; asserts nothing.
#include <benchmark/benchmark.h>
#include <streams.h>

#include <dshow_pins.h>
#include <dshow_sinks.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_device.h"
#include "bench_process.h"
#include "bench_stats.h"
#include "devicesim/qmx_recorder.h"
#include "devicesim/test_pictures.h"
#include "live_graph.h"
#include "lumora/lumora.h"
#include "module/class_factories.h"
#include "qmx/http_receiver/qmx_http_receiver.h"

namespace {

constexpr double kLimitFps = 100;  // one frame for each 10 ms wait
constexpr double kWarmUpSeconds = 1.0;
constexpr int kPictures = 128;
constexpr LONG kOutputWidth = 640;  // both decoders' pictures
constexpr LONG kOutputHeight = 480;

int g_rounds = 3;
int g_seconds = 5;
std::string g_only;  // --only=READER: that reader alone (for profiling)

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Round {
  bool ran = false;
  std::string why;
  double fps = -1;
  double share = -1;  // of the pacing limit
  double cpuMs = -1;  // per picture at the sink
  double delayMedianMs = -1;
  double delayP99Ms = -1;
};

// Pictures at the sink in the measured window; with `delays`, each one's number read back.
class Measurement {
 public:
  Measurement(const bench::DeviceProcess& device, bool delays) : clock_(&device, kPictures), delays_(delays) {}

  // `number` -1: a picture counted only.
  void Arrived(int number) {
    const int64_t now = NowNs();
    std::lock_guard<std::mutex> guard(lock_);
    ++arrived_;
    if (!open_) return;
    ++counted_;
    if (delays_ && number >= 0) clock_.Arrived(number % kPictures, now);
  }
  int ArrivedSoFar() {
    std::lock_guard<std::mutex> guard(lock_);
    return arrived_;
  }
  void Open() {
    std::lock_guard<std::mutex> guard(lock_);
    open_ = true;
    cpu_ = bench::CpuSecondsOfSelf();
    start_ = NowNs();
  }
  Round Close() {
    std::lock_guard<std::mutex> guard(lock_);
    open_ = false;
    Round r;
    r.ran = counted_ > 1;
    if (!r.ran) {
      r.why = "no pictures";
      return r;
    }
    const double seconds = (NowNs() - start_) / 1e9;
    r.fps = counted_ / seconds;
    r.share = r.fps / kLimitFps;
    r.cpuMs = (bench::CpuSecondsOfSelf() - cpu_) * 1e3 / counted_;
    if (delays_) {
      r.delayMedianMs = bench::Percentile(clock_.DelaysMs(), 0.5);
      r.delayP99Ms = bench::Percentile(clock_.DelaysMs(), 0.99);
    }
    return r;
  }

 private:
  std::mutex lock_;
  bench::PictureClock clock_;
  bool delays_;
  bool open_ = false;
  int arrived_ = 0;
  int counted_ = 0;
  double cpu_ = 0;
  int64_t start_ = 0;
};

// Reads each sample as it arrives: a QMX frame's number, a decoded picture's drawn number, or
// (JPEG pictures) nothing but its arrival.
class ReadingSink : public lumora::sinks::ClockedRenderer {
 public:
  enum class Reads { kQmxFrames, kPictures, kJpegPictures };
  ReadingSink(Measurement* measurement, Reads reads)
      : ClockedRenderer("reading sink", nullptr, GUID_NULL, -1, nullptr), measurement_(measurement), reads_(reads) {
    SetSynchronized(false);
  }

 protected:
  HRESULT CheckMediaType(const CMediaType* type) override {
    if (*type->Type() != MEDIATYPE_Video) return S_FALSE;
    if (reads_ == Reads::kQmxFrames) return *type->Subtype() == MEDIASUBTYPE_QmxFrame ? S_OK : S_FALSE;
    if (reads_ == Reads::kJpegPictures) return *type->Subtype() == MEDIASUBTYPE_JpegFrame ? S_OK : S_FALSE;
    return *type->FormatType() == FORMAT_VideoInfo ? S_OK : S_FALSE;
  }
  void Present(IMediaSample* sample, const CMediaType& type) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const LONG length = sample->GetActualDataLength();
    int number = -1;
    if (reads_ == Reads::kQmxFrames && length >= 16) {
      number = static_cast<int>((static_cast<DWORD>(data[12]) << 24) | (data[13] << 16) | (data[14] << 8) | data[15]);
    } else if (reads_ == Reads::kPictures) {
      const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.Format());
      const int width = info->bmiHeader.biWidth;
      const int height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
      const int bytes = info->bmiHeader.biBitCount / 8;
      const int stride = (width * bytes + 3) & ~3;
      if ((bytes == 3 || bytes == 4) && length >= stride * height) {
        // The module's decoders store the first picture row first unless told otherwise.
        number = devicesim::ReadSequenceNumber(data, width, height, stride, bytes, false);
        if (number < 0) number = devicesim::ReadSequenceNumber(data, width, height, stride, bytes, true);
      }
    }
    measurement_->Arrived(number);
  }

 private:
  Measurement* measurement_;
  Reads reads_;
};

bool WaitForPictures(Measurement& measurement, int count, int seconds) {
  return bench::WaitForCount([&] { return measurement.ArrivedSoFar(); }, count, seconds);
}

Round Measure(Measurement& measurement) {
  if (!WaitForPictures(measurement, 1, 20)) return Round{false, "no picture within 20 s"};
  std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUpSeconds));
  measurement.Open();
  std::this_thread::sleep_for(std::chrono::seconds(g_seconds));
  return measurement.Close();
}

void SetText(IQmxHttpReceiver* receiver, HRESULT (STDMETHODCALLTYPE IQmxHttpReceiver::*put)(char*), const std::string& text) {
  std::string copy = text;
  (receiver->*put)(copy.data());
}

// The QMX receiver, logged in and live, -> (decoder ->) the sink.
Round RunQmx(const bench::DeviceProcess& recorder, bool decode) {
  Measurement measurement(recorder, true);
  auto* sink = new ReadingSink(&measurement, decode ? ReadingSink::Reads::kPictures : ReadingSink::Reads::kQmxFrames);
  sink->AddRef();
  HRESULT hr = S_OK;
  CQmxHttpReceiver* receiver = static_cast<CQmxHttpReceiver*>(CQmxHttpReceiver::CreateInstance(nullptr, &hr));
  CUnknown* decoder = decode ? CreateQmxDecoder(nullptr, &hr) : nullptr;
  Round round;
  IBaseFilter* receiverFilter = receiver;
  IBaseFilter* decoderFilter = nullptr;
  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  if (receiver != nullptr) receiverFilter->AddRef();
  if (decoder != nullptr) decoder->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&decoderFilter));
  if (decoderFilter != nullptr) {
    // The JPEG module's output size and row order (first row first): the same work per
    // picture on both sides, and the drawn number read back from an exact halving in the
    // order the sink reads it first (read the other way, some pictures give another number).
    IQmxDecoder* settings = nullptr;
    if (SUCCEEDED(decoderFilter->QueryInterface(IID_IQmxDecoder, reinterpret_cast<void**>(&settings)))) {
      settings->put_OutputSize(kOutputWidth, kOutputHeight);
      settings->put_BottomUp(0);
      settings->Release();
    }
  }
  if (receiver == nullptr || (decode && decoderFilter == nullptr)) {
    round.why = decode ? "no QMX Decoder QX in this build" : "no receiver";
  } else {
    IQmxHttpReceiver* qmx = receiver;
    qmx->put_Port(recorder.Port());
    qmx->put_ProxyMode(1);
    qmx->put_RetryInterval(1);
    using devicesim::QmxPaths;
    const std::string base = recorder.BaseUrl();
    SetText(qmx, &IQmxHttpReceiver::put_LoginUrl, base + QmxPaths::kLoginPage);
    SetText(qmx, &IQmxHttpReceiver::put_AuthUrl, base + QmxPaths::kAuth);
    SetText(qmx, &IQmxHttpReceiver::put_LiveStartUrl, base + QmxPaths::kLiveStart);
    SetText(qmx, &IQmxHttpReceiver::put_LiveStreamUrl, base + QmxPaths::kLiveStream);
    SetText(qmx, &IQmxHttpReceiver::put_LiveStopUrl, base + QmxPaths::kLiveStop);
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, reinterpret_cast<void**>(&graph));
    graph->AddFilter(receiverFilter, u"receiver");
    graph->AddFilter(sink, u"sink");
    bool connected = false;
    if (decode) {
      graph->AddFilter(decoderFilter, u"decoder");
      connected = SUCCEEDED(lumora::ConnectFirstPins(graph, receiverFilter, decoderFilter)) &&
                  SUCCEEDED(lumora::ConnectFirstPins(graph, decoderFilter, sink));
    } else {
      connected = SUCCEEDED(lumora::ConnectFirstPins(graph, receiverFilter, sink));
    }
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
    if (!connected || FAILED(control->Run()) || qmx->Login() != S_OK || qmx->StartLive() != S_OK) {
      round.why = "the graph did not connect, run and go live";
    } else {
      round = Measure(measurement);
      qmx->StopLive();
    }
    control->Stop();
  }
  if (control != nullptr) control->Release();
  if (graph != nullptr) graph->Release();
  if (decoderFilter != nullptr) decoderFilter->Release();
  if (receiver != nullptr) receiverFilter->Release();
  sink->Release();
  return round;
}

Round RunJpeg(const bench::DeviceProcess& camera, bool decode) {
  Measurement measurement(camera, decode);
  auto* sink = new ReadingSink(&measurement, decode ? ReadingSink::Reads::kPictures : ReadingSink::Reads::kJpegPictures);
  sink->AddRef();
  Round round;
  {
    bench::LiveGraph graph(camera, sink, decode, kOutputWidth, kOutputHeight);
    if (!graph.Connected() || !graph.Start()) {
      round.why = "the graph did not connect and run";
    } else {
      round = Measure(measurement);
    }
  }
  sink->Release();
  return round;
}

enum Reader { kQmxModule, kQmxReceiver, kJpegModule, kJpegReceiver, kReaders };
const char* const kReaderNames[kReaders] = {"qmx-module", "qmx-receiver", "jpeg-module", "jpeg-receiver"};

std::vector<Round> g_rounds_of[kReaders];

std::vector<double> Column(const std::vector<Round>& rounds, double Round::*field) {
  std::vector<double> values;
  for (const Round& r : rounds) values.push_back(r.ran ? r.*field : -1);
  return values;
}

void RunAll() {
  bench::DeviceOptions qmxOptions;
  qmxOptions.size = "1280x960";
  qmxOptions.fps = kLimitFps;
  qmxOptions.pictures = kPictures;
  qmxOptions.qmx = true;
  qmxOptions.qmxRateField = static_cast<long long>(kLimitFps * 1e6);
  bench::DeviceOptions cameraOptions = qmxOptions;
  cameraOptions.qmx = false;
  bench::DeviceProcess recorder(qmxOptions);
  bench::DeviceProcess camera(cameraOptions);
  if (!recorder.Ready() || !camera.Ready()) {
    std::fprintf(stderr, "qmx_receiver_bench: lumora-devicesim did not start\n");
    return;
  }
  for (int round = 0; round < g_rounds; ++round) {
    for (int k = 0; k < kReaders; ++k) {
      const int reader = (k + round) % kReaders;
      if (!g_only.empty() && g_only != kReaderNames[reader]) continue;
      switch (reader) {
        case kQmxModule: g_rounds_of[reader].push_back(RunQmx(recorder, true)); break;
        case kQmxReceiver: g_rounds_of[reader].push_back(RunQmx(recorder, false)); break;
        case kJpegModule: g_rounds_of[reader].push_back(RunJpeg(camera, true)); break;
        default: g_rounds_of[reader].push_back(RunJpeg(camera, false)); break;
      }
    }
  }
}

void Print() {
  std::printf("\n1280x960 JPEG pictures at a pace of 100 a second (the 10 ms wait), %d rounds of %d s (%s)\n", g_rounds,
              g_seconds, bench::MachineLoad().c_str());
  std::printf("  %-14s %-22s %-22s %-20s %-20s %-20s\n", "reader", "frames a second", "share of 100 a second",
              "CPU ms per picture", "delay median ms", "delay p99 ms");
  for (int reader = 0; reader < kReaders; ++reader) {
    const auto& rounds = g_rounds_of[reader];
    std::string note;
    for (const Round& r : rounds) {
      if (!r.why.empty()) note = " (" + r.why + ")";
    }
    std::printf("  %-14s %-22s %-22s %-20s %-20s %-20s%s\n", kReaderNames[reader],
                bench::Format(bench::Summarise(Column(rounds, &Round::fps)), 1).c_str(),
                bench::Format(bench::Summarise(Column(rounds, &Round::share)), 3).c_str(),
                bench::Format(bench::Summarise(Column(rounds, &Round::cpuMs))).c_str(),
                bench::Format(bench::Summarise(Column(rounds, &Round::delayMedianMs))).c_str(),
                bench::Format(bench::Summarise(Column(rounds, &Round::delayP99Ms))).c_str(), note.c_str());
  }
  for (const auto& [ours, theirs] : {std::pair{kQmxModule, kJpegModule}, std::pair{kQmxReceiver, kJpegReceiver}}) {
    const auto& a = g_rounds_of[ours];
    const auto& b = g_rounds_of[theirs];
    std::printf("  CPU per picture, %s\n",
                bench::LessIsBetter(kReaderNames[ours], Column(a, &Round::cpuMs), kReaderNames[theirs], Column(b, &Round::cpuMs)).c_str());
    if (ours == kQmxModule) {
      std::printf("  delay median, %s\n", bench::LessIsBetter(kReaderNames[ours], Column(a, &Round::delayMedianMs),
                                                               kReaderNames[theirs], Column(b, &Round::delayMedianMs)).c_str());
      std::printf("  delay p99, %s\n", bench::LessIsBetter(kReaderNames[ours], Column(a, &Round::delayP99Ms),
                                                            kReaderNames[theirs], Column(b, &Round::delayP99Ms)).c_str());
    }
  }
  std::printf("  (qmx receiver delays: from the recorder writing a frame to the frame reaching the sink)\n");
}

void BM_QmxLive(benchmark::State& state) {
  for (auto _ : state) RunAll();
  state.counters["qmx_share_of_limit"] = bench::Summarise(Column(g_rounds_of[kQmxModule], &Round::share)).median;
  state.counters["qmx_receiver_share"] = bench::Summarise(Column(g_rounds_of[kQmxReceiver], &Round::share)).median;
}

void TakeOwnFlags(int* argc, char** argv) {
  bench::TakeCountFlags(argc, argv, {{"rounds", &g_rounds}, {"seconds", &g_seconds}});
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp(argv[i], "--only=", 7) == 0) {
      g_only = argv[i] + 7;
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  TakeOwnFlags(&argc, argv);
  CoInitialize(nullptr);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("qmx_live_100fps", BM_QmxLive)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nmedian [smallest..largest round]; a ratio above 1 means the other side needs more than the first.\n");
  Print();
  CoUninitialize();
  return 0;
}
