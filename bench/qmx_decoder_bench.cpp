// The QMX decoder's JPEG path scaling ffmpeg's 720 x 480 Motion JPEG pictures to 640 x 480
// (HALFTONE) beside "JPEG Decoder QXKO" doing the same to the same pictures, each feeding a
// null renderer: frames per second, CPU per frame (every thread counted) and the ratio, in one
// run. The QMX decoder takes each picture in a QMX frame and delivers it from its worker, the
// JPEG decoder on the calling thread. Prints; asserts nothing.
#include <benchmark/benchmark.h>
#include <dshow_sinks.h>
#include <streams.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame_source.h"
#include "jpeg/decoder/jpeg_decoder.h"
#include "lumora/media_types.h"
#include "qmx/core/decoder_core_context.h"
#include "qmx/decoder/qmx_decoder.h"
#include "qmxenc/frame.h"

namespace {

// Times the same pictures through two filter chains, alike except for the decoder in the middle.
// Pictures produces the input once; RunQmx and RunJpeg each build a fresh Chain, push every
// picture from the calling thread and wait on the renderer's frame count. Building and tearing
// down the chain fall outside the timed span. The decoder core is set up by a global object before
// the benchmark starts.
constexpr int kPictures = 120;

// User plus system time of the whole process, so work done on a decoder's worker thread is counted
// too. For example, 1 s 250000 us user and 0 s 150000 us system give 1.4.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// ffmpeg's moving test pattern as JPEG pictures, one per element.
std::vector<std::vector<BYTE>> Pictures() {
  std::vector<BYTE> stream;
  FILE* pipe = popen(("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=720x480:rate=30 -frames:v " +
                      std::to_string(kPictures) + " -c:v mjpeg -q:v 3 -f mjpeg -").c_str(),
                     "r");
  if (pipe == nullptr) return {};
  BYTE buffer[65536];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) stream.insert(stream.end(), buffer, buffer + n);
  pclose(pipe);
  std::vector<std::vector<BYTE>> pictures;
  size_t start = 0;
  // The marker's two bytes stay with the picture they end: a marker at offsets 998 and 999 closes
  // the range up to 1000, where the next picture starts. Bytes after the last marker are dropped,
  // and an empty stream gives no pictures.
  for (size_t i = 2; i + 1 < stream.size(); ++i) {  // cut at each end-of-image marker
    if (stream[i] == 0xFF && stream[i + 1] == 0xD9) {
      pictures.emplace_back(stream.begin() + start, stream.begin() + i + 2);
      start = i + 2;
    }
  }
  return pictures;
}

// A filter of the module between a source pushed from the calling thread and a null renderer.
struct Chain {
  FrameSource* source = nullptr;
  IBaseFilter* filter = nullptr;
  lumora::sinks::NullRenderer* renderer = nullptr;

  bool Build(CTransformFilter* made, const GUID& subtype) {
    source = new FrameSource(2, 512 * 1024, &subtype);
    source->AddRef();
    filter = made;
    // A filter from the DirectShow base classes starts with a reference count of zero, so this
    // makes the chain its owner. The destructor's Release gives it up, and the caller must not
    // release the decoder itself.
    filter->AddRef();
    renderer = new lumora::sinks::NullRenderer();
    renderer->AddRef();
    renderer->SetSynchronized(false);
    CMediaType input;
    HRESULT hr = static_cast<CBasePin*>(source->GetPin(0))->GetMediaType(0, &input);
    if (SUCCEEDED(hr)) hr = source->GetPin(0)->Connect(made->GetPin(0), &input);
    CMediaType rgb;
    // Asked only once the input is connected, because a transform filter's output pin offers no
    // types before that.
    if (SUCCEEDED(hr)) hr = made->GetMediaType(0, &rgb);
    if (SUCCEEDED(hr)) hr = made->GetPin(1)->Connect(renderer->InputPin(), &rgb);
    if (FAILED(hr)) {
      std::printf("the filters do not connect (0x%08x)\n", static_cast<unsigned>(hr));
      return false;
    }
    // Started from the renderer back to the source, so each filter can receive before the one
    // ahead of it runs.
    renderer->Run(0);
    filter->Run(0);
    source->Run(0);
    return true;
  }
  // Also runs after a failed Build, when some pins may be unconnected. All filters stop first
  // because a base-class pin refuses to disconnect while its filter is active. Disconnect clears
  // only the pin's own end, hence four calls for two connections.
  ~Chain() {
    for (IBaseFilter* f : {static_cast<IBaseFilter*>(source), filter, static_cast<IBaseFilter*>(renderer)}) {
      if (f) f->Stop();
    }
    if (source && filter) {
      source->GetPin(0)->Disconnect();
      static_cast<CBaseFilter*>(static_cast<CTransformFilter*>(filter))->GetPin(0)->Disconnect();
      static_cast<CBaseFilter*>(static_cast<CTransformFilter*>(filter))->GetPin(1)->Disconnect();
      renderer->InputPin()->Disconnect();
    }
    for (IBaseFilter* f : {static_cast<IBaseFilter*>(source), filter, static_cast<IBaseFilter*>(renderer)}) {
      if (f) f->Release();
    }
  }
};

struct Figures {
  double framesPerSecond = 0;
  double cpuMsPerFrame = 0;
};

Figures RunQmx(const std::vector<std::vector<BYTE>>& pictures) {
  HRESULT hr = S_OK;
  auto* decoder = static_cast<CQmxDecoder*>(CQmxDecoder::CreateInstance(nullptr, &hr));
  // Set before Build, which connects the output with the type the decoder then offers.
  decoder->put_OutputSize(640, 480);
  Chain chain;
  if (!chain.Build(decoder, MEDIASUBTYPE_QmxFrame)) return {};
  // Wrapped before the clock starts, so that the cost of making QMX frames is not charged to the
  // decoder.
  std::vector<std::vector<BYTE>> frames;
  for (size_t i = 0; i < pictures.size(); ++i) {
    qmxenc::FrameOptions options;
    options.jpeg = true;
    options.pictureRate = 1000000000u;  // 1 ms each: delivery keeps up with the decoding
    options.pictures = qmxenc::FramePicturesAt(1, 1400000000u + static_cast<uint32_t>(i));
    const std::vector<uint8_t> frame = qmxenc::WrapFrame(std::vector<uint8_t>(pictures[i].begin(), pictures[i].end()), options);
    frames.emplace_back(frame.begin(), frame.end());
  }
  const double start = Now();
  const double cpu = ProcessCpuSeconds();
  int refused = 0;
  for (const std::vector<BYTE>& frame : frames) refused += chain.source->Push(frame) != S_OK;
  // The pushes can return before the worker has delivered everything, so the timed span ends with
  // this wait.
  if (!chain.renderer->WaitForFrames(static_cast<int>(frames.size()), 10000)) {
    int drawn = 0;
    chain.renderer->get_FramesDrawn(&drawn);
    LONG queued = 0;
    decoder->get_QueueCount(&queued);
    std::printf("QMX decoder: %d of %zu frames drawn, %d refused, %ld queued\n", drawn, frames.size(), refused,
                static_cast<long>(queued));
    std::fflush(stdout);
  }
  const double seconds = Now() - start;
  // With 120 frames, 0.5 s elapsed and 0.6 s of CPU give 240 frames per second and 5 ms per frame.
  return Figures{frames.size() / seconds, 1000 * (ProcessCpuSeconds() - cpu) / frames.size()};
}

Figures RunJpeg(const std::vector<std::vector<BYTE>>& pictures) {
  HRESULT hr = S_OK;
  auto* decoder = static_cast<CJpegDecoder*>(CJpegDecoder::CreateInstance(nullptr, &hr));
  decoder->put_OutputSize(640, 480);
  Chain chain;
  if (!chain.Build(decoder, MEDIASUBTYPE_JpegFrame)) return {};
  const double start = Now();
  const double cpu = ProcessCpuSeconds();
  for (const std::vector<BYTE>& picture : pictures) chain.source->Push(picture);
  chain.renderer->WaitForFrames(static_cast<int>(pictures.size()), 60000);
  const double seconds = Now() - start;
  return Figures{pictures.size() / seconds, 1000 * (ProcessCpuSeconds() - cpu) / pictures.size()};
}

void QmxJpegBesideJpegDecoder(benchmark::State& state) {
  const std::vector<std::vector<BYTE>> pictures = Pictures();
  // A missing ffmpeg usually ends up here: popen starts a shell successfully and the pipe is
  // merely empty.
  if (pictures.size() < 10) {
    state.SkipWithError("ffmpeg made no pictures");
    return;
  }
  // Each iteration overwrites the counters, so the last one's figures are reported. The
  // benchmark's own time covers all four runs, warm-up included.
  for (auto _ : state) {
    RunQmx(pictures);  // warm both once
    RunJpeg(pictures);
    const Figures qmx = RunQmx(pictures);
    const Figures jpeg = RunJpeg(pictures);
    state.counters["qmx_frames_per_s"] = qmx.framesPerSecond;
    state.counters["jpeg_decoder_frames_per_s"] = jpeg.framesPerSecond;
    state.counters["qmx_cpu_ms_per_frame"] = qmx.cpuMsPerFrame;
    state.counters["jpeg_decoder_cpu_ms_per_frame"] = jpeg.cpuMsPerFrame;
    state.counters["qmx_to_jpeg_decoder"] = qmx.framesPerSecond / jpeg.framesPerSecond;
  }
}

struct CoreContext {
  CoreContext() { DecoderCoreInit(); }
  ~CoreContext() { DecoderCoreTerm(); }
};
const CoreContext g_context;

}  // namespace

BENCHMARK(QmxJpegBesideJpegDecoder)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
