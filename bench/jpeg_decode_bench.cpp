// Decoding a 1280x960 Motion JPEG stream and scaling it to 640x480 RGB24 (HALFTONE, area
// averaging) through the module's JPEG decoder in a graph (input adapter, decoder, null
// renderer), beside the same work by ffmpeg (its mjpeg decoder and area scaler, bgr24 out) and
// by GStreamer (jpegdec, videoscale, videoconvert to BGR), in one run: frames per second, CPU
// per frame and the ratios. Prints; asserts nothing.
//
// The module is loaded from the build's lib folder as a host loads it (its class objects
// through DllGetClassObject), so this program links only libplatform. The tools' start-up is
// measured with a one-frame run and taken off.
#include <dshow_pins.h>
#include <initguid.h>

#include <benchmark/benchmark.h>
#include <dshow_sinks.h>
#include <streams.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../include/lumora/class_ids.h"
#include "../include/lumora/jpeg_decoder.h"
#include "../include/lumora/jpeg_in_adapter.h"

namespace {

constexpr int kFrames = 150;
constexpr int kQueued = 6;  // files loaded ahead of the decoder, below the adapter's limit of 30

struct Figures {
  double seconds = -1;  // wall time per frame
  double cpu = -1;      // CPU time per frame, every thread (and child process) counted
};

Figures g_module, g_ffmpeg, g_gstreamer;
std::string g_folder;
std::vector<std::string> g_pictures;

double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// The stream (kFrames pictures of about 100 KB), a one-picture stream, and each picture as a
// file for the input adapter.
bool MakeStreams() {
  char pattern[] = "/tmp/lumora-jpeg-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return false;
  g_folder = pattern;
  const std::string source = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1280x960:rate=25 -c:v mjpeg -q:v 3 ";
  if (!Shell(source + "-frames:v " + std::to_string(kFrames) + " -f mjpeg " + g_folder + "/stream.mjpeg") ||
      !Shell(source + "-frames:v 1 -f mjpeg " + g_folder + "/one.mjpeg") ||
      !Shell(source + "-frames:v " + std::to_string(kFrames) + " " + g_folder + "/picture_%03d.jpg")) {
    return false;
  }
  for (int i = 1; i <= kFrames; ++i) {
    char name[64];
    std::snprintf(name, sizeof(name), "/picture_%03d.jpg", i);
    g_pictures.push_back(g_folder + name);
  }
  return true;
}

std::string ModulePath() {
  char exe[1024] = {};
  GetModuleFileNameA(nullptr, exe, sizeof(exe));
  return (std::filesystem::path(exe).parent_path().parent_path() / "lib" / "LumoraDsFilters.so").string();
}

template <class T>
T* CreateFromModule(HMODULE module, REFCLSID clsid, REFIID iid) {
  typedef HRESULT(STDAPICALLTYPE * GetClassObjectFn)(REFCLSID, REFIID, void**);
  auto getClassObject =
      reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  IClassFactory* factory = nullptr;
  T* object = nullptr;
  if (getClassObject != nullptr && SUCCEEDED(getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
    factory->CreateInstance(nullptr, iid, reinterpret_cast<void**>(&object));
    factory->Release();
  }
  return object;
}


// The module's graph; the adapter is kept kQueued files ahead of the renderer.
Figures RunModuleGraph() {
  Figures figures;
  HMODULE module = LoadLibraryA(ModulePath().c_str());
  if (module == nullptr) std::printf("the module %s could not be loaded (%u)\n", ModulePath().c_str(), static_cast<unsigned>(GetLastError()));
  IGraphBuilder* graph = nullptr;
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, reinterpret_cast<void**>(&graph));
  IBaseFilter* adapter = module ? CreateFromModule<IBaseFilter>(module, CLSID_JpegInAdapter, IID_IBaseFilter) : nullptr;
  IBaseFilter* decoder = module ? CreateFromModule<IBaseFilter>(module, CLSID_JpegDecoderQxko, IID_IBaseFilter) : nullptr;
  auto* renderer = new lumora::sinks::NullRenderer();
  renderer->AddRef();
  renderer->SetSynchronized(false);
  IMediaControl* control = nullptr;
  IJpegInAdapter* load = nullptr;
  bool ready = graph != nullptr && adapter != nullptr && decoder != nullptr;
  if (ready) {
    graph->AddFilter(adapter, u"Adapter");
    graph->AddFilter(decoder, u"Decoder");
    graph->AddFilter(renderer, u"Renderer");
    ready = SUCCEEDED(lumora::ConnectFirstPins(graph, adapter, decoder)) &&
            SUCCEEDED(lumora::ConnectFirstPins(graph, decoder, renderer)) &&
            SUCCEEDED(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control))) &&
            SUCCEEDED(adapter->QueryInterface(IID_IJpegInAdapter, reinterpret_cast<void**>(&load))) &&
            SUCCEEDED(control->Run());
  }
  if (ready) {
    const double cpu = CpuSeconds(RUSAGE_SELF);
    const double start = Now();
    for (int i = 0; i < kFrames; ++i) {
      while (i - renderer->FramesDrawn() >= kQueued) Sleep(1);
      load->LoadJpegFile(g_pictures[i].c_str());
    }
    if (renderer->WaitForFrames(kFrames, 60000)) {
      figures.seconds = (Now() - start) / kFrames;
      figures.cpu = (CpuSeconds(RUSAGE_SELF) - cpu) / kFrames;
    }
    control->Stop();
  }
  if (load) load->Release();
  if (control) control->Release();
  if (graph) graph->Release();
  if (adapter) adapter->Release();
  if (decoder) decoder->Release();
  renderer->Release();
  if (module) FreeLibrary(module);
  return figures;
}

// Wall and CPU seconds of a child command.
bool TimeCommand(const std::string& command, double* seconds, double* cpu) {
  const double before = CpuSeconds(RUSAGE_CHILDREN);
  const double start = Now();
  const bool ok = Shell(command + " > /dev/null 2>&1");
  *seconds = Now() - start;
  *cpu = CpuSeconds(RUSAGE_CHILDREN) - before;
  return ok;
}

// Per frame, with the one-frame run's time taken off as start-up.
Figures TimeTool(const std::string& many, const std::string& one) {
  Figures figures;
  double manySeconds = 0, manyCpu = 0, oneSeconds = 0, oneCpu = 0;
  if (TimeCommand(one, &oneSeconds, &oneCpu) && TimeCommand(many, &manySeconds, &manyCpu)) {
    figures.seconds = (manySeconds - oneSeconds) / (kFrames - 1);
    figures.cpu = (manyCpu - oneCpu) / (kFrames - 1);
  }
  return figures;
}

std::string FfmpegCommand(const std::string& stream) {
  return "ffmpeg -nostdin -v error -f mjpeg -i " + stream +
         " -vf scale=640:480:flags=area -f rawvideo -pix_fmt bgr24 -";
}

std::string GstreamerCommand(const std::string& stream) {
  return "gst-launch-1.0 -q filesrc location=" + stream +
         " ! jpegparse ! jpegdec ! videoscale method=bilinear ! video/x-raw,width=640,height=480 ! videoconvert"
         " ! video/x-raw,format=BGR ! fakesink sync=false";
}

void Report(benchmark::State& state, const Figures& figures, Figures* keep) {
  if (figures.seconds <= 0) {
    state.SkipWithError("could not be run");
    return;
  }
  state.SetIterationTime(figures.seconds);
  state.counters["fps"] = 1.0 / figures.seconds;
  state.counters["cpu_ms_per_frame"] = figures.cpu * 1e3;
  *keep = figures;
}

void BM_ModuleDecoderGraph(benchmark::State& state) {
  for (auto _ : state) Report(state, RunModuleGraph(), &g_module);
}
BENCHMARK(BM_ModuleDecoderGraph)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Ffmpeg(benchmark::State& state) {
  for (auto _ : state) {
    Report(state, TimeTool(FfmpegCommand(g_folder + "/stream.mjpeg"), FfmpegCommand(g_folder + "/one.mjpeg")), &g_ffmpeg);
  }
}
BENCHMARK(BM_Ffmpeg)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Gstreamer(benchmark::State& state) {
  for (auto _ : state) {
    Report(state, TimeTool(GstreamerCommand(g_folder + "/stream.mjpeg"), GstreamerCommand(g_folder + "/one.mjpeg")),
           &g_gstreamer);
  }
}
BENCHMARK(BM_Gstreamer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintRatio(const char* name, const Figures& other) {
  if (g_module.seconds <= 0 || other.seconds <= 0) {
    std::printf("  %-10s not measured\n", name);
    return;
  }
  std::printf("  %-10s %7.1f fps %6.2f ms CPU/frame   module speed x%.2f, module CPU x%.2f\n", name,
              1.0 / other.seconds, other.cpu * 1e3, other.seconds / g_module.seconds, g_module.cpu / other.cpu);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CoInitialize(nullptr);
  if (!MakeStreams()) {
    std::printf("ffmpeg could not make the test stream\n");
    return 0;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("1280x960 Motion JPEG to 640x480 RGB24, %d frames:\n", kFrames);
  if (g_module.seconds > 0) {
    std::printf("  %-10s %7.1f fps %6.2f ms CPU/frame\n", "module", 1.0 / g_module.seconds, g_module.cpu * 1e3);
  }
  PrintRatio("ffmpeg", g_ffmpeg);
  PrintRatio("GStreamer", g_gstreamer);
  std::printf("  (speed above 1: the module is faster; CPU below 1: the module uses less)\n");
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
  CoUninitialize();
  return 0;
}
