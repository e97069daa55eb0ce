// StretchBlt HALFTONE from 1280x960 to 640x480 (24-bit DIB sections) per frame, beside the
// same work done by ffmpeg's area scaler (bgr24 in and out, frames fed through a pipe), and
// their ratio. Prints figures only.
#include <benchmark/benchmark.h>

#include <wingdi.h>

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

std::vector<uint8_t> TestFrame() {
  std::vector<uint8_t> frame(static_cast<size_t>(kSrcWidth) * kSrcHeight * 3);
  for (int y = 0; y < kSrcHeight; ++y) {
    for (int x = 0; x < kSrcWidth; ++x) {
      uint8_t* p = &frame[(static_cast<size_t>(y) * kSrcWidth + x) * 3];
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

void BM_StretchBltHalftone(benchmark::State& state) {
  BITMAPINFO srcInfo = Info(kSrcWidth, kSrcHeight);
  BITMAPINFO dstInfo = Info(kDstWidth, kDstHeight);
  void* srcBits = nullptr;
  void* dstBits = nullptr;
  HBITMAP src = CreateDIBSection(nullptr, &srcInfo, DIB_RGB_COLORS, &srcBits, nullptr, 0);
  HBITMAP dst = CreateDIBSection(nullptr, &dstInfo, DIB_RGB_COLORS, &dstBits, nullptr, 0);
  HDC srcDC = CreateCompatibleDC(nullptr);
  HDC dstDC = CreateCompatibleDC(srcDC);
  HGDIOBJ oldSrc = SelectObject(srcDC, src);
  HGDIOBJ oldDst = SelectObject(dstDC, dst);
  SetStretchBltMode(dstDC, HALFTONE);
  std::vector<uint8_t> frame = TestFrame();
  for (int y = 0; y < kSrcHeight; ++y) {
    memcpy(static_cast<uint8_t*>(srcBits) + static_cast<size_t>(y) * kSrcWidth * 3,
           &frame[static_cast<size_t>(y) * kSrcWidth * 3], static_cast<size_t>(kSrcWidth) * 3);
  }
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    BOOL ok = StretchBlt(dstDC, 0, 0, kDstWidth, kDstHeight, srcDC, 0, 0, kSrcWidth, kSrcHeight, SRCCOPY);
    benchmark::DoNotOptimize(ok);
    benchmark::ClobberMemory();
  }
  g_stretchBltSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
  SelectObject(srcDC, oldSrc);
  SelectObject(dstDC, oldDst);
  DeleteDC(dstDC);
  DeleteDC(srcDC);
  DeleteObject(src);
  DeleteObject(dst);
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
  return 0;
}
