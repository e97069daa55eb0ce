// Decoding Motion JPEG pictures to RGB24 frames of a chosen size, the same work on every side:
//   module     the JPEG input adapter -> "JPEG Decoder QXKO" -> a counting renderer, the module
//              loaded as a host loads it; one streaming thread decodes (libjpeg-turbo's
//              accurate integer IDCT);
//   ffmpeg     its mjpeg decoder (-lowres 1 for a shrink by 2, the decoder's own shrink) and
//              its area scaler to bgr24, -threads 1 for the decoder and the filters;
//   GStreamer  jpegdec idct-method=islow (the module's IDCT), videoscale (bilinear: it has no
//              area method) and videoconvert to BGR, one thread each;
//   bare       libjpeg-turbo alone decoding the same pictures to BGR at the module's decoding
//              scale, in this process, with nothing around it: the floor of the work.
// Cases: 1280x960 to 640x480, 1920x1080 to 1280x720, 1920x1080 at full size (the module's
// output size 1920x1088 with automatic size: frames of 1920x1080) and 3840x2160 at full size.
// Each side runs several times per case, the sides interleaved round by round; printed are
// the medians with the spread of the runs (CPU time of every thread per frame, and wall time
// per frame), the check that every side produced all its frames at the right size, and the
// ratios of the medians of the rounds with the side they favour. The tools' start-up is
// measured with a one-frame run and taken off. Prints; asserts nothing.
#include <dshow_pins.h>
#include <initguid.h>

#include <benchmark/benchmark.h>
#include <dshow_sinks.h>
#include <streams.h>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// windef.h already has INT32, as basetsd.h does on Windows; jmorecfg.h then leaves it alone.
#ifndef _BASETSD_H_
#define _BASETSD_H_
#endif
#include <jpeglib.h>

#include "../include/lumora/class_ids.h"
#include "../include/lumora/jpeg_decoder.h"
#include "../include/lumora/jpeg_in_adapter.h"
#include "bench_module.h"
#include "bench_process.h"
#include "bench_stats.h"

namespace {

constexpr int kQueued = 6;  // files loaded ahead of the renderer, below the adapter's limit of 30
constexpr int kWarmUpFrames = 5;

struct Case {
  const char* name;
  int width, height;        // of the pictures
  int outWidth, outHeight;  // the module's output size (frames are the picture's at automatic size)
  bool autoResize;
  int frames;
  int bareEighths;          // the scale the module decodes at
  int frameWidth() const { return autoResize ? width : outWidth; }
  int frameHeight() const { return autoResize ? height : outHeight; }
  bool scales() const { return !autoResize && (outWidth != width || outHeight != height); }
  size_t frameBytes() const { return static_cast<size_t>(frameWidth()) * frameHeight() * 3; }
};

const Case kCases[] = {
    {"1280x960 to 640x480", 1280, 960, 640, 480, false, 150, 4},
    {"1920x1080 to 1280x720", 1920, 1080, 1280, 720, false, 150, 8},
    {"1920x1080 full size", 1920, 1080, 1920, 1088, true, 150, 8},
    {"3840x2160 full size", 3840, 2160, 3840, 2160, false, 60, 8},
};

int g_rounds = 5;
std::string g_folder;
HMODULE g_module = nullptr;

struct Run {
  double cpuMs = -1;   // per frame
  double wallMs = -1;
  bool framesOk = false;
  std::string why;
};

struct Streams {
  std::string many, one;
  std::vector<std::string> files;
  std::vector<std::vector<unsigned char>> pictures;
};

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

Streams MakeStreams(const Case& c) {
  Streams s;
  const std::string dir = g_folder + "/" + std::to_string(c.width) + "x" + std::to_string(c.height);
  std::filesystem::create_directories(dir);
  const std::string source = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=" + std::to_string(c.width) + "x" +
                             std::to_string(c.height) + ":rate=25 -c:v mjpeg -q:v 3 ";
  s.many = dir + "/stream.mjpeg";
  s.one = dir + "/one.mjpeg";
  if (!Shell(source + "-frames:v " + std::to_string(c.frames) + " -f mjpeg " + s.many) ||
      !Shell(source + "-frames:v 1 -f mjpeg " + s.one) ||
      !Shell(source + "-frames:v " + std::to_string(c.frames) + " " + dir + "/picture_%03d.jpg")) {
    return Streams{};
  }
  for (int i = 1; i <= c.frames; ++i) {
    char name[64];
    std::snprintf(name, sizeof(name), "/picture_%03d.jpg", i);
    s.files.push_back(dir + name);
    std::ifstream in(s.files.back(), std::ios::binary);
    s.pictures.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return s;
}

std::string ModulePath() { return bench::ModulePath(); }

template <class T>
T* CreateFromModule(REFCLSID clsid, REFIID iid) {
  return bench::CreateFromModule<T>(g_module, clsid, iid);
}

// Counts the frames that arrive whole (at the expected size) and those that do not.
class CountingRenderer : public lumora::sinks::ClockedRenderer {
 public:
  explicit CountingRenderer(size_t frameBytes)
      : ClockedRenderer("counting renderer", nullptr, GUID_NULL, -1, nullptr), frameBytes_(frameBytes) {
    SetSynchronized(false);
  }
  int Whole() const { return whole_; }
  int Broken() const { return broken_; }
  int Arrived() const { return whole_ + broken_; }

 protected:
  HRESULT CheckMediaType(const CMediaType* type) override {
    return *type->Type() == MEDIATYPE_Video && *type->Subtype() == MEDIASUBTYPE_RGB24 ? S_OK : S_FALSE;
  }
  void Present(IMediaSample* sample, const CMediaType&) override {
    if (static_cast<size_t>(sample->GetActualDataLength()) == frameBytes_) {
      ++whole_;
    } else {
      ++broken_;
    }
  }

 private:
  size_t frameBytes_;
  std::atomic<int> whole_{0};
  std::atomic<int> broken_{0};
};

bool WaitFor(const CountingRenderer& renderer, int frames, int timeoutMs) {
  for (int waited = 0; renderer.Arrived() < frames; waited += 1) {
    if (waited >= timeoutMs) return false;
    Sleep(1);
  }
  return true;
}

Run RunModule(const Case& c, const Streams& s) {
  Run run;
  IGraphBuilder* graph = nullptr;
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, reinterpret_cast<void**>(&graph));
  IBaseFilter* adapter = CreateFromModule<IBaseFilter>(CLSID_JpegInAdapter, IID_IBaseFilter);
  IBaseFilter* decoder = CreateFromModule<IBaseFilter>(CLSID_JpegDecoderQxko, IID_IBaseFilter);
  auto* renderer = new CountingRenderer(c.frameBytes());
  renderer->AddRef();
  IMediaControl* control = nullptr;
  IJpegInAdapter* load = nullptr;
  IJPEGDecoder* settings = nullptr;
  bool ready = graph != nullptr && adapter != nullptr && decoder != nullptr &&
               SUCCEEDED(decoder->QueryInterface(IID_IJPEGDecoder, reinterpret_cast<void**>(&settings))) &&
               SUCCEEDED(settings->put_OutputSize(c.outWidth, c.outHeight)) &&
               SUCCEEDED(settings->put_AutoResize(c.autoResize ? 1 : 0));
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
  if (!ready) run.why = "the module's graph could not be built";
  if (ready) {
    for (int i = 0; i < kWarmUpFrames; ++i) load->LoadJpegFile(s.files[i].c_str());
    ready = WaitFor(*renderer, kWarmUpFrames, 60000);
    const double cpu = bench::CpuSecondsOfSelf();
    const double start = bench::NowSeconds();
    for (int i = 0; ready && i < c.frames; ++i) {
      while (i + kWarmUpFrames - renderer->Arrived() >= kQueued) Sleep(1);
      load->LoadJpegFile(s.files[i].c_str());
    }
    if (ready && WaitFor(*renderer, c.frames + kWarmUpFrames, 120000)) {
      run.wallMs = (bench::NowSeconds() - start) * 1e3 / c.frames;
      run.cpuMs = (bench::CpuSecondsOfSelf() - cpu) * 1e3 / c.frames;
    }
    run.framesOk = renderer->Whole() == c.frames + kWarmUpFrames && renderer->Broken() == 0;
    if (!run.framesOk) {
      run.why = std::to_string(renderer->Whole()) + " whole frames and " + std::to_string(renderer->Broken()) + " others of " +
                std::to_string(c.frames + kWarmUpFrames);
    }
    control->Stop();
  }
  if (settings) settings->Release();
  if (load) load->Release();
  if (control) control->Release();
  if (graph) graph->Release();
  if (adapter) adapter->Release();
  if (decoder) decoder->Release();
  renderer->Release();
  return run;
}

// Per frame, with the one-frame run's time taken off as start-up; every frame must have come
// out at its size.
Run RunTool(const Case& c, std::vector<std::string> many, std::vector<std::string> one) {
  Run run;
  const bench::ChildRun first = bench::RunCounting(one);
  const bench::ChildRun all = bench::RunCounting(many);
  if (!first.ok || !all.ok) {
    run.why = first.ok ? all.why : first.why;
    return run;
  }
  run.framesOk = all.outputBytes == c.frameBytes() * static_cast<uint64_t>(c.frames) && first.outputBytes == c.frameBytes();
  if (!run.framesOk) {
    run.why = std::to_string(all.outputBytes / c.frameBytes()) + " frames of " + std::to_string(c.frames);
  }
  run.cpuMs = (all.cpuSeconds - first.cpuSeconds) * 1e3 / (c.frames - 1);
  run.wallMs = (all.wallSeconds - first.wallSeconds) * 1e3 / (c.frames - 1);
  return run;
}

std::vector<std::string> FfmpegCommand(const Case& c, const std::string& stream) {
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-filter_threads", "1", "-threads", "1"};
  if (c.scales() && c.width == 2 * c.outWidth && c.height == 2 * c.outHeight) {
    argv.insert(argv.end(), {"-lowres", "1"});  // the decoder's own shrink, as the module's
  }
  argv.insert(argv.end(), {"-f", "mjpeg", "-i", stream, "-threads", "1"});
  if (c.scales()) {
    argv.insert(argv.end(), {"-vf", "scale=" + std::to_string(c.outWidth) + ":" + std::to_string(c.outHeight) + ":flags=area"});
  }
  argv.insert(argv.end(), {"-f", "rawvideo", "-pix_fmt", "bgr24", "-"});
  return argv;
}

std::vector<std::string> GstreamerCommand(const Case& c, const std::string& stream) {
  std::vector<std::string> argv = {"gst-launch-1.0", "-q", "filesrc", "location=" + stream, "!", "jpegparse", "!",
                                   "jpegdec", "idct-method=islow", "!"};
  if (c.scales()) {
    argv.insert(argv.end(), {"videoscale", "n-threads=1", "!",
                             "video/x-raw,width=" + std::to_string(c.outWidth) + ",height=" + std::to_string(c.outHeight),
                             "!"});
  }
  argv.insert(argv.end(), {"videoconvert", "n-threads=1", "!", "video/x-raw,format=BGR", "!", "fdsink", "fd=1"});
  return argv;
}

// libjpeg-turbo alone: each picture from memory to BGR rows at the module's decoding scale.
Run RunBare(const Case& c, const Streams& s) {
  Run run;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_decompress(&cinfo);
  std::vector<unsigned char> rows;
  int whole = 0;
  const double cpu = bench::CpuSecondsOfSelf();
  const double start = bench::NowSeconds();
  for (const auto& picture : s.pictures) {
    jpeg_mem_src(&cinfo, picture.data(), picture.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGR;
    cinfo.scale_num = static_cast<unsigned int>(c.bareEighths);
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    const size_t stride = (cinfo.output_width * 3 + 3) & ~size_t{3};
    rows.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row[16];
      JDIMENSION n = 0;
      for (; n < 16 && cinfo.output_scanline + n < cinfo.output_height; ++n) {
        row[n] = rows.data() + stride * (cinfo.output_scanline + n);
      }
      jpeg_read_scanlines(&cinfo, row, n);
    }
    jpeg_finish_decompress(&cinfo);
    whole += 1;
  }
  run.cpuMs = (bench::CpuSecondsOfSelf() - cpu) * 1e3 / c.frames;
  run.wallMs = (bench::NowSeconds() - start) * 1e3 / c.frames;
  run.framesOk = whole == c.frames;
  jpeg_destroy_decompress(&cinfo);
  return run;
}

enum Side { kModule, kFfmpeg, kGstreamer, kBare, kSides };
const char* const kSideNames[kSides] = {"module", "ffmpeg", "GStreamer", "bare"};

struct CaseFigures {
  std::vector<double> cpu[kSides];
  std::vector<double> wall[kSides];
  int framesOk[kSides] = {};
  std::string why[kSides];
};

CaseFigures RunCase(const Case& c) {
  CaseFigures figures;
  const Streams s = MakeStreams(c);
  if (s.files.empty()) {
    for (auto& why : figures.why) why = "ffmpeg could not make the pictures";
    return figures;
  }
  for (int round = 0; round < g_rounds; ++round) {
    for (int k = 0; k < kSides; ++k) {
      const int side = (k + round) % kSides;  // the order turns round by round
      Run run;
      switch (side) {
        case kModule: run = RunModule(c, s); break;
        case kFfmpeg: run = RunTool(c, FfmpegCommand(c, s.many), FfmpegCommand(c, s.one)); break;
        case kGstreamer: run = RunTool(c, GstreamerCommand(c, s.many), GstreamerCommand(c, s.one)); break;
        default: run = RunBare(c, s); break;
      }
      figures.cpu[side].push_back(run.framesOk ? run.cpuMs : -1);
      figures.wall[side].push_back(run.framesOk ? run.wallMs : -1);
      figures.framesOk[side] += run.framesOk ? 1 : 0;
      if (!run.why.empty()) figures.why[side] = run.why;
    }
  }
  return figures;
}

std::vector<std::string> g_report;

void Print(const Case& c, const CaseFigures& f) {
  char line[256];
  std::snprintf(line, sizeof line, "\n%s: %d frames of %dx%d RGB24, %d rounds (%s)", c.name, c.frames, c.frameWidth(),
                c.frameHeight(), g_rounds, bench::MachineLoad().c_str());
  g_report.push_back(line);
  g_report.push_back("  side        CPU ms per frame       wall ms per frame      runs with every frame whole");
  for (int side = 0; side < kSides; ++side) {
    std::snprintf(line, sizeof line, "  %-10s  %-21s  %-21s  %d of %d%s%s", kSideNames[side],
                  bench::Format(bench::Summarise(f.cpu[side])).c_str(), bench::Format(bench::Summarise(f.wall[side])).c_str(),
                  f.framesOk[side], g_rounds, f.why[side].empty() ? "" : ": ", f.why[side].c_str());
    g_report.push_back(line);
  }
  g_report.push_back("  CPU per frame, " + bench::LessIsBetter("module", f.cpu[kModule], "ffmpeg", f.cpu[kFfmpeg]));
  g_report.push_back("  CPU per frame, " + bench::LessIsBetter("module", f.cpu[kModule], "GStreamer", f.cpu[kGstreamer]));
  g_report.push_back("  CPU per frame, " + bench::LessIsBetter("module", f.cpu[kModule], "bare", f.cpu[kBare]) +
                     (c.scales() && c.bareEighths == 8 ? " (bare decodes only; the module also scales)" : ""));
}

void BM_Case(benchmark::State& state, const Case* c) {
  CaseFigures figures;
  for (auto _ : state) figures = RunCase(*c);
  const bench::Summary module = bench::Summarise(figures.cpu[kModule]);
  if (module.runs == 0) {
    state.SkipWithError(("module: " + figures.why[kModule]).c_str());
  } else {
    state.SetIterationTime(module.median / 1e3);
    state.counters["module_cpu_ms"] = module.median;
    state.counters["ffmpeg_cpu_ms"] = bench::Summarise(figures.cpu[kFfmpeg]).median;
    state.counters["gstreamer_cpu_ms"] = bench::Summarise(figures.cpu[kGstreamer]).median;
  }
  Print(*c, figures);
}


}  // namespace

int main(int argc, char** argv) {
  bench::TakeRoundsFlag(&argc, argv, &g_rounds);
  benchmark::Initialize(&argc, argv);
  CoInitialize(nullptr);
  char pattern[] = "/tmp/lumora-jpeg-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  g_folder = pattern;
  g_module = LoadLibraryA(ModulePath().c_str());
  if (g_module == nullptr) {
    std::printf("the module %s could not be loaded (%u)\n", ModulePath().c_str(), static_cast<unsigned>(GetLastError()));
    return 1;
  }
  for (const Case& c : kCases) {
    benchmark::RegisterBenchmark(c.name, BM_Case, &c)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nMotion JPEG to RGB24, CPU time of every thread per frame, median [fastest..slowest run];\n"
              "a ratio above 1 means the other side needs more than the module.\n");
  for (const std::string& line : g_report) std::printf("%s\n", line.c_str());
  FreeLibrary(g_module);
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
  CoUninitialize();
  return 0;
}
