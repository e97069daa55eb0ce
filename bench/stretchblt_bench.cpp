// StretchBlt HALFTONE from 1280x960 to 640x480 (24-bit DIB sections) per frame, beside the
// same work done by ffmpeg's area scaler (bgr24 in and out, frames fed through a pipe), and
// their ratio. Then StretchBlt HALFTONE of 1280x960 to 640x480 and 1920x1080 to 960x540 beside
// the libswscale call GDI made for them before it took whole-factor shrinks itself (SWS_AREA
// with the same flags on the same rows) and beside the bare work (2x2 means in a plain loop),
// with the largest difference from libswscale. Prints figures only.
#include <benchmark/benchmark.h>

#include <wingdi.h>

#include "bench_stats.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSrcWidth = 1280, kSrcHeight = 960;
constexpr int kDstWidth = 640, kDstHeight = 480;

double g_stretchBltSeconds = 0;  // per frame
double g_ffmpegSeconds = 0;      // per frame

std::vector<uint8_t> TestFrame(int width = kSrcWidth, int height = kSrcHeight) {
  std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &frame[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>((x ^ y) & 1 ? 255 : 0);
    }
  }
  return frame;
}

BITMAPINFO Info(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// A source and a target 24-bit DIB section (bottom-up, as Info makes them) in memory DCs, the
// target in HALFTONE mode, the source filled with TestFrame.
class DibPair {
 public:
  DibPair(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
      : srcWidth_(srcWidth), srcHeight_(srcHeight), dstWidth_(dstWidth), dstHeight_(dstHeight) {
    BITMAPINFO srcInfo = Info(srcWidth, srcHeight);
    BITMAPINFO dstInfo = Info(dstWidth, dstHeight);
    src_ = CreateDIBSection(nullptr, &srcInfo, DIB_RGB_COLORS, &srcBits_, nullptr, 0);
    dst_ = CreateDIBSection(nullptr, &dstInfo, DIB_RGB_COLORS, &dstBits_, nullptr, 0);
    srcDC_ = CreateCompatibleDC(nullptr);
    dstDC_ = CreateCompatibleDC(srcDC_);
    oldSrc_ = SelectObject(srcDC_, src_);
    oldDst_ = SelectObject(dstDC_, dst_);
    SetStretchBltMode(dstDC_, HALFTONE);
    std::vector<uint8_t> frame = TestFrame(srcWidth, srcHeight);
    const size_t rowBytes = static_cast<size_t>(srcWidth) * 3;
    for (int y = 0; y < srcHeight; ++y) {
      memcpy(static_cast<uint8_t*>(srcBits_) + static_cast<size_t>(y) * Stride(srcWidth), &frame[y * rowBytes],
             rowBytes);
    }
  }
  ~DibPair() {
    SelectObject(srcDC_, oldSrc_);
    SelectObject(dstDC_, oldDst_);
    DeleteDC(dstDC_);
    DeleteDC(srcDC_);
    DeleteObject(src_);
    DeleteObject(dst_);
  }
  DibPair(const DibPair&) = delete;
  DibPair& operator=(const DibPair&) = delete;

  bool Stretch() const {
    return StretchBlt(dstDC_, 0, 0, dstWidth_, dstHeight_, srcDC_, 0, 0, srcWidth_, srcHeight_, SRCCOPY) != FALSE;
  }
  static size_t Stride(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }
  uint8_t* srcBits() const { return static_cast<uint8_t*>(srcBits_); }
  uint8_t* dstBits() const { return static_cast<uint8_t*>(dstBits_); }

 private:
  int srcWidth_, srcHeight_, dstWidth_, dstHeight_;
  void* srcBits_ = nullptr;
  void* dstBits_ = nullptr;
  HBITMAP src_ = nullptr;
  HBITMAP dst_ = nullptr;
  HDC srcDC_ = nullptr;
  HDC dstDC_ = nullptr;
  HGDIOBJ oldSrc_ = nullptr;
  HGDIOBJ oldDst_ = nullptr;
};

template <typename Work>
double SecondsPerRun(benchmark::State& state, Work work) {
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    bool ok = work();
    benchmark::DoNotOptimize(ok);
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
         static_cast<double>(state.iterations());
}

void BM_StretchBltHalftone(benchmark::State& state) {
  DibPair pair(kSrcWidth, kSrcHeight, kDstWidth, kDstHeight);
  g_stretchBltSeconds = SecondsPerRun(state, [&] { return pair.Stretch(); });
}
BENCHMARK(BM_StretchBltHalftone)->Unit(benchmark::kMillisecond);

// Seconds for ffmpeg to scale `frames` frames read from a pipe; negative when it cannot run.
double TimeFfmpeg(const std::vector<uint8_t>& frame, int frames) {
  std::string command = "ffmpeg -nostdin -v error -f rawvideo -pix_fmt bgr24 -s " + std::to_string(kSrcWidth) + "x" +
                        std::to_string(kSrcHeight) + " -i pipe:0 -vf scale=" + std::to_string(kDstWidth) + ":" +
                        std::to_string(kDstHeight) + ":flags=area -f rawvideo -pix_fmt bgr24 -y /dev/null";
  auto start = std::chrono::steady_clock::now();
  FILE* pipe = popen(command.c_str(), "w");
  if (pipe == nullptr) return -1;
  bool written = true;
  for (int i = 0; i < frames && written; ++i) written = fwrite(frame.data(), 1, frame.size(), pipe) == frame.size();
  int status = pclose(pipe);
  if (!written || status != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The start-up of ffmpeg is taken out by timing one frame and many, and sharing the
// difference among the extra frames.
void BM_FfmpegAreaScaler(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  std::vector<uint8_t> frame = TestFrame();
  double total = 0;
  for (auto _ : state) {
    double one = TimeFfmpeg(frame, 1);
    double many = TimeFfmpeg(frame, frames);
    if (one < 0 || many < 0) {
      state.SkipWithError("ffmpeg could not be run");
      return;
    }
    double perFrame = (many - one) / (frames - 1);
    state.SetIterationTime(perFrame);
    total += perFrame;
  }
  g_ffmpegSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FfmpegAreaScaler)->Arg(120)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// StretchBlt HALFTONE now, the libswscale call it made before (ScaleImage's flags, a bottom-up
// DIB's rows handed over from the top with a negative stride), and the bare work (a plain loop
// of 2x2 means, rounded to nearest, over the same rows), each round all three on the same bits,
// so that a change in the machine's load reaches them alike. One thread each.
struct BeforeAfter {
  int srcWidth, srcHeight, dstWidth, dstHeight;
  std::vector<double> stretchBlt, swscale, bare;  // seconds per frame, round by round
  int largestDifference = -1;  // libswscale against StretchBlt
  bool bareMatches = false;    // the plain loop gives StretchBlt's bytes
};
BeforeAfter g_sizes[] = {{1280, 960, 640, 480, {}, {}, {}}, {1920, 1080, 960, 540, {}, {}, {}}};

// Halves both axes of a 24-bit image: each byte the rounded mean of its 2x2 block.
void HalveByMeans(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride, int dstWidth,
                  int dstHeight) {
  for (int y = 0; y < dstHeight; ++y) {
    const uint8_t* top = src + 2 * y * srcStride;
    const uint8_t* bottom = top + srcStride;
    uint8_t* out = dst + y * dstStride;
    for (int x = 0; x < dstWidth; ++x, top += 6, bottom += 6, out += 3) {
      for (int channel = 0; channel < 3; ++channel) {
        out[channel] =
            static_cast<uint8_t>((top[channel] + top[channel + 3] + bottom[channel] + bottom[channel + 3] + 2) >> 2);
      }
    }
  }
}

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

void BM_HalftoneBeforeAfter(benchmark::State& state) {
  BeforeAfter& c = g_sizes[state.range(0)];
  DibPair pair(c.srcWidth, c.srcHeight, c.dstWidth, c.dstHeight);
  const int flags = SWS_AREA | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP | SWS_ACCURATE_RND;
  SwsContext* context = sws_getContext(c.srcWidth, c.srcHeight, AV_PIX_FMT_BGR24, c.dstWidth, c.dstHeight,
                                       AV_PIX_FMT_BGR24, flags, nullptr, nullptr, nullptr);
  if (context == nullptr) {
    state.SkipWithError("libswscale refused the sizes");
    return;
  }
  const ptrdiff_t srcStride = static_cast<ptrdiff_t>(DibPair::Stride(c.srcWidth));
  const ptrdiff_t dstStride = static_cast<ptrdiff_t>(DibPair::Stride(c.dstWidth));
  std::vector<uint8_t> before(static_cast<size_t>(dstStride) * c.dstHeight);
  std::vector<uint8_t> bare(before.size());
  const uint8_t* srcPlanes[4] = {pair.srcBits() + (c.srcHeight - 1) * srcStride, nullptr, nullptr, nullptr};
  const int srcStrides[4] = {static_cast<int>(-srcStride), 0, 0, 0};
  uint8_t* dstPlanes[4] = {before.data() + (c.dstHeight - 1) * dstStride, nullptr, nullptr, nullptr};
  const int dstStrides[4] = {static_cast<int>(-dstStride), 0, 0, 0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    bool ok = pair.Stretch();
    const auto stretched = std::chrono::steady_clock::now();
    ok = sws_scale(context, srcPlanes, srcStrides, 0, c.srcHeight, dstPlanes, dstStrides) == c.dstHeight && ok;
    const auto scaled = std::chrono::steady_clock::now();
    HalveByMeans(pair.srcBits(), srcStride, bare.data(), dstStride, c.dstWidth, c.dstHeight);
    const auto halved = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ok);
    benchmark::ClobberMemory();
    c.stretchBlt.push_back(ok ? Seconds(start, stretched) : -1);
    c.swscale.push_back(ok ? Seconds(stretched, scaled) : -1);
    c.bare.push_back(Seconds(scaled, halved));
  }
  // Every row of each output is compared (the DIB's padding bytes are left out).
  c.largestDifference = 0;
  c.bareMatches = true;
  const size_t rowBytes = static_cast<size_t>(c.dstWidth) * 3;
  for (int y = 0; y < c.dstHeight; ++y) {
    const uint8_t* now = pair.dstBits() + y * dstStride;
    for (size_t i = 0; i < rowBytes; ++i) {
      c.largestDifference = std::max(c.largestDifference, std::abs(before[y * dstStride + i] - now[i]));
      c.bareMatches = c.bareMatches && bare[y * dstStride + i] == now[i];
    }
  }
  sws_freeContext(context);
}
BENCHMARK(BM_HalftoneBeforeAfter)->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);

std::vector<double> Milliseconds(const std::vector<double>& seconds) {
  std::vector<double> out;
  for (double s : seconds) out.push_back(s < 0 ? s : s * 1e3);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_stretchBltSeconds > 0 && g_ffmpegSeconds > 0) {
    printf("StretchBlt HALFTONE %dx%d -> %dx%d: %.3f ms/frame; ffmpeg area scaler: %.3f ms/frame; ratio %.2f\n",
           kSrcWidth, kSrcHeight, kDstWidth, kDstHeight, g_stretchBltSeconds * 1e3, g_ffmpegSeconds * 1e3,
           g_stretchBltSeconds / g_ffmpegSeconds);
  }
  for (const BeforeAfter& c : g_sizes) {
    if (c.largestDifference < 0) continue;
    printf("HALFTONE 24-bit %dx%d -> %dx%d, one thread, medians [fastest..slowest] of %zu interleaved rounds, ms/frame:\n",
           c.srcWidth, c.srcHeight, c.dstWidth, c.dstHeight, c.stretchBlt.size());
    printf("  StretchBlt (now) %s, libswscale (before) %s, bare 2x2 means in a plain loop %s\n",
           bench::Format(bench::Summarise(Milliseconds(c.stretchBlt)), 3).c_str(),
           bench::Format(bench::Summarise(Milliseconds(c.swscale)), 3).c_str(),
           bench::Format(bench::Summarise(Milliseconds(c.bare)), 3).c_str());
    printf("  %s\n", bench::LessIsBetter("StretchBlt", c.stretchBlt, "libswscale", c.swscale).c_str());
    printf("  %s\n", bench::LessIsBetter("StretchBlt", c.stretchBlt, "bare loop", c.bare).c_str());
    printf("  largest difference from libswscale %d; the bare loop %s StretchBlt's bytes\n", c.largestDifference,
           c.bareMatches ? "gives" : "does NOT give");
  }
  return 0;
}
