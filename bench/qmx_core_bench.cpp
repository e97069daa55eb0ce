// The QMX decoder core on synthetic coded picture groups: 4-picture groups (four 720 x 240
// fields) and 2-picture groups (two 720 x 480 frames) at their native size, in coding modes 0
// and 2, as pictures per second and CPU per picture; beside them a pass over the bytes a decode
// must touch (the group, the field planes written and read, the bitmaps written), the memory
// bound. Prints; asserts nothing.
//
// Then, in one run, the core on the test-side encoder's groups of ffmpeg's moving test pattern
// (720 x 240 fields, 720 x 480 frames) beside libjpeg-turbo decoding cjpeg pictures of the same
// pattern and size at about the same bits per pixel, and the memory bound of those groups, as
// ratios of pixel rates.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "jpeg/codec/jpeg_memory_source.h"  // jpeglib.h beside the Windows types
#include "qmx/core/core_kernels.h"
#include "qmx/core/decoder_core.h"
#include "qmx/core/decoder_core_context.h"
#include "qmxenc/encoder.h"
#include "qmxenc/picture_io.h"
#include "slot_bits.h"

namespace {

constexpr int kWholeOrder[36] = {0,  16, 24, 1,  17, 25, 2,  18, 26, 3,  19, 27, 8,  20, 9,  21, 10, 22,
                                 11, 23, 4,  5,  6,  7,  12, 13, 14, 15, 28, 29, 30, 31, 32, 33, 34, 35};

// Share of a slot's positions that carry an entry: the low bands and chroma rows 0-3 most, the
// detail lines least.
double Density(int slot) {
  if (slot < 4 || (slot >= 16 && slot < 20) || (slot >= 24 && slot < 28)) return 0.6;
  if ((slot >= 8 && slot < 12) || (slot >= 20 && slot < 24)) return 0.3;
  if (slot < 16) return 0.15;
  return 0.05;
}

struct Group {
  std::vector<BYTE> bytes;
  int pictures;
};

// sizeCode 0: 4 pictures, 1: 2 pictures; 480-line fields.
Group SyntheticGroup(int sizeCode, int codingMode, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<BYTE> header(codingMode == 0 ? 1344 : 1472, 0);
  const DWORD word = static_cast<DWORD>(sizeCode) | (static_cast<DWORD>(codingMode) << 11);
  std::memcpy(header.data(), &word, 4);
  BitString bits;
  for (int i = 0; i < 36; ++i) {
    const int slot = kWholeOrder[i];
    const int positions = slot >= 28 ? 120 * 96 : 720 * 8;
    std::vector<int> chosen;
    for (int p = 0; p < positions; ++p)
      if (std::uniform_real_distribution<double>(0, 1)(random) < Density(slot)) chosen.push_back(p);
    const SHORT countMinusOne = static_cast<SHORT>(chosen.size()) - 1;
    std::memcpy(&header[204 + 32 * slot], &countMinusOne, 2);
    header[206 + 32 * slot] = codingMode == 2 ? 3 : 2;
    header[207 + 32 * slot] = codingMode == 2 ? 3 : 2;
    int previous = -1;
    for (int p : chosen) {
      bits.Add(MagnitudeCode(p - previous));
      previous = p;
    }
    for (int left = 4 * static_cast<int>(chosen.size()); left > 0;) {
      const int run = std::min(left, static_cast<int>(1 + random() % 3));
      const int magnitude = 1 + static_cast<int>(std::geometric_distribution<int>(0.3)(random));
      bits.Add(MagnitudeCode(std::min(magnitude, 32767))).Add(random() % 2 ? "1" : "0");
      bits.Add(std::string(run - 1, '0') + "1");
      left -= run;
    }
    bits.EndSlot();
    if (i + 1 == 12 || i + 1 == 20) bits.SkipBytes(32);
  }
  header.insert(header.end(), bits.Bytes().begin(), bits.Bytes().end());
  return {header, sizeCode == 1 ? 2 : 4};
}

double ThreadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Bitmaps {
  Bitmaps() {
    for (auto& buffer : storage) buffer.assign(kDecoderCoreBitmapBytes, 0);
    for (int i = 0; i < 8; ++i) pointers[i] = storage[i].data();
  }
  std::vector<BYTE> storage[8];
  BYTE* pointers[8];
};

void Report(benchmark::State& state, const Group& group, double seconds, double cpu, long pictures) {
  state.counters["pictures_per_s"] = pictures / seconds;
  state.counters["cpu_ms_per_picture"] = 1000.0 * cpu / pictures;
  state.counters["group_kB"] = group.bytes.size() / 1000.0;
  state.counters["bits_per_pixel"] = 8.0 * group.bytes.size() / (group.pictures * 720.0 * (group.pictures == 2 ? 480 : 240));
}

void CoreDecode(benchmark::State& state) {
  const Group group = SyntheticGroup(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 13);
  const DecoderCoreKernels* simd = SimdCoreKernels();
  if (state.range(2) && !simd) {
    state.SkipWithError("this build has no SIMD kernels");
    return;
  }
  UseCoreKernels(state.range(2) ? *simd : ScalarCoreKernels());
  Bitmaps bitmaps;
  DecoderCorePicture pictures[8];
  long decoded = 0;
  const double start = Now();
  const double cpuStart = ThreadCpuSeconds();
  for (auto _ : state) {
    const int count = DecoderCoreDecode(0, group.bytes.data(), static_cast<DWORD>(group.bytes.size()), bitmaps.pointers,
                                        0, 0, 0, pictures, 1);
    if (count != group.pictures) {
      state.SkipWithError("the synthetic group did not decode");
      return;
    }
    decoded += count;
    benchmark::ClobberMemory();
  }
  Report(state, group, Now() - start, ThreadCpuSeconds() - cpuStart, decoded);
  if (simd) UseCoreKernels(*simd);
}

// The bytes a decode must touch, touched once: the group read, the field planes written and
// read back, the bitmaps written.
void MemoryBound(benchmark::State& state) {
  const Group group = SyntheticGroup(static_cast<int>(state.range(0)), 0, 13);
  std::vector<BYTE> planes(4 * 30 * kDecoderCoreBlockRowBytes);
  Bitmaps bitmaps;
  const size_t bitmapBytes = 54 + 720 * 3 * (group.pictures == 2 ? 480 : 240);
  long touched = 0;
  const double start = Now();
  const double cpuStart = ThreadCpuSeconds();
  for (auto _ : state) {
    unsigned sum = 0;
    for (BYTE b : group.bytes) sum += b;
    std::memset(planes.data(), static_cast<int>(sum & 0x7F), planes.size());
    for (size_t i = 0; i < planes.size(); i += 8) sum += planes[i];
    for (int i = 0; i < group.pictures; ++i) std::memset(bitmaps.pointers[i], static_cast<int>(sum), bitmapBytes);
    benchmark::DoNotOptimize(sum);
    benchmark::ClobberMemory();
    touched += group.pictures;
  }
  Report(state, group, Now() - start, ThreadCpuSeconds() - cpuStart, touched);
}

struct CoreContext {
  CoreContext() { DecoderCoreInit(); }
  ~CoreContext() { DecoderCoreTerm(); }
};
const CoreContext g_context;

}  // namespace

// Arguments: group size code (0: four 720 x 240 fields, 1: two 720 x 480 frames), coding mode,
// kernels (0: the scalar reference, 1: SIMD).
BENCHMARK(CoreDecode)
    ->ArgNames({"size_code", "coding_mode", "simd"})
    ->ArgsProduct({{0, 1}, {0, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryBound)->ArgNames({"size_code"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// libjpeg-turbo beside the core on the same pictures.
namespace {

std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[65536];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::vector<qmxenc::Picture> PatternPictures(int width, int height, int count) {
  std::istringstream in(Run("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=" + std::to_string(width) + "x" +
                            std::to_string(height) + ":rate=30 -frames:v " + std::to_string(count) +
                            " -f image2pipe -c:v ppm -pix_fmt rgb24 -"));
  try {
    return qmxenc::ReadPpmPictures(in);
  } catch (...) {
    return {};
  }
}

std::string PpmOf(const qmxenc::Picture& picture) {
  std::string ppm = "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
  ppm.append(reinterpret_cast<const char*>(picture.pixels.data()), picture.pixels.size());
  return ppm;
}

// cjpeg's pictures at a quality; the picture files are written to a scratch folder.
std::vector<std::string> CjpegPictures(const std::vector<qmxenc::Picture>& pictures, int quality) {
  char folder[] = "/tmp/qmx-core-bench-XXXXXX";
  std::vector<std::string> out;
  if (mkdtemp(folder) == nullptr) return out;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const std::string ppm = std::string(folder) + "/" + std::to_string(i) + ".ppm";
    std::ofstream(ppm, std::ios::binary) << PpmOf(pictures[i]);
    out.push_back(Run("cjpeg -quality " + std::to_string(quality) + " " + ppm));
    std::remove(ppm.c_str());
  }
  rmdir(folder);
  return out;
}

size_t TotalBytes(const std::vector<std::string>& jpegs) {
  size_t total = 0;
  for (const std::string& j : jpegs) total += j.size();
  return total;
}

// The quality whose pictures take about `bytes` together.
std::vector<std::string> CjpegPicturesOfSize(const std::vector<qmxenc::Picture>& pictures, size_t bytes) {
  int low = 1, high = 100;
  while (low < high) {
    const int middle = (low + high + 1) / 2;
    if (TotalBytes(CjpegPictures(pictures, middle)) <= bytes) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return CjpegPictures(pictures, low);
}

bool DecodeJpeg(const std::string& jpeg, std::vector<BYTE>& rows) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  const size_t stride = cinfo.output_width * 3;
  rows.resize(stride * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = &rows[stride * cinfo.output_scanline];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// Calls `work` (which handles `pictures` pictures) until half a second has gone; pictures per
// second and CPU seconds per picture.
template <class F>
std::pair<double, double> Rate(int pictures, F work) {
  long done = 0;
  const double start = Now();
  const double cpuStart = ThreadCpuSeconds();
  while (Now() - start < 0.5) {
    work();
    done += pictures;
  }
  return {done / (Now() - start), (ThreadCpuSeconds() - cpuStart) / done};
}

// The encoder's group of ffmpeg's test pattern: 4 pictures (720 x 240 fields) or 2 (720 x 480
// frames), coding mode 0 at shift 4 or mode 2 at step 12 (about 1.1 and 0.8 bits per pixel).
struct PatternGroup {
  std::vector<qmxenc::Picture> pictures;
  qmxenc::EncodedGroup group;
  int height = 0;
};

PatternGroup MakePatternGroup(int count, int mode) {
  PatternGroup made;
  made.height = count == 2 ? 480 : 240;
  made.pictures = PatternPictures(720, made.height, count);
  if (static_cast<int>(made.pictures.size()) != count) return made;
  qmxenc::EncoderOptions options;
  options.pictures = count;
  options.codingMode = mode;
  options.temporalMode = 2;
  options.first = options.second = qmxenc::BandQuantisers::Uniform(mode == 2 ? 2 : 4);
  made.group = qmxenc::EncodeGroup(made.pictures, options);
  return made;
}

// The core alone on the encoder's group (for profiles).
void CoreOnEncoderGroup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const PatternGroup made = MakePatternGroup(count, static_cast<int>(state.range(1)));
  if (!made.group.ok() || made.group.bytes.empty()) {
    state.SkipWithError("no group");
    return;
  }
  Bitmaps bitmaps;
  DecoderCorePicture records[8];
  for (auto _ : state) {
    DecoderCoreDecode(0, made.group.bytes.data(), static_cast<DWORD>(made.group.bytes.size()), bitmaps.pointers, 0, 0,
                      0, records, 1);
    benchmark::ClobberMemory();
  }
  state.counters["pictures_per_s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}

// Arguments: pictures per group (4: 720 x 240 fields, 2: 720 x 480 frames), coding mode.
void CoreBesideLibjpeg(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const PatternGroup made = MakePatternGroup(count, static_cast<int>(state.range(1)));
  const int height = made.height;
  const std::vector<qmxenc::Picture>& pictures = made.pictures;
  const qmxenc::EncodedGroup& group = made.group;
  if (static_cast<int>(pictures.size()) != count) {
    state.SkipWithError("ffmpeg made no pictures");
    return;
  }
  const std::vector<std::string> jpegs = CjpegPicturesOfSize(pictures, group.bytes.size());
  if (!group.ok() || jpegs.empty() || jpegs[0].empty()) {
    state.SkipWithError("no group or no cjpeg pictures");
    return;
  }
  Bitmaps bitmaps;
  DecoderCorePicture records[8];
  std::vector<BYTE> rows;
  std::vector<BYTE> planes(4 * 30 * kDecoderCoreBlockRowBytes);
  const size_t bitmapBytes = 54 + 720 * 3 * height;
  for (auto _ : state) {
    const auto core = Rate(count, [&] {
      DecoderCoreDecode(0, group.bytes.data(), static_cast<DWORD>(group.bytes.size()), bitmaps.pointers, 0, 0, 0,
                        records, 1);
      benchmark::ClobberMemory();
    });
    const auto jpeg = Rate(count, [&] {
      for (const std::string& j : jpegs) DecodeJpeg(j, rows);
      benchmark::ClobberMemory();
    });
    const auto memory = Rate(count, [&] {
      unsigned sum = 0;
      for (BYTE b : group.bytes) sum += b;
      std::memset(planes.data(), static_cast<int>(sum & 0x7F), planes.size());
      for (size_t i = 0; i < planes.size(); i += 8) sum += planes[i];
      for (int i = 0; i < count; ++i) std::memset(bitmaps.pointers[i], static_cast<int>(sum), bitmapBytes);
      benchmark::DoNotOptimize(sum);
      benchmark::ClobberMemory();
    });
    const double pixels = 720.0 * height;
    state.counters["core_Mpx_per_s"] = core.first * pixels / 1e6;
    state.counters["libjpeg_Mpx_per_s"] = jpeg.first * pixels / 1e6;
    state.counters["memory_Mpx_per_s"] = memory.first * pixels / 1e6;
    state.counters["core_cpu_ms_per_picture"] = 1000 * core.second;
    state.counters["libjpeg_cpu_ms_per_picture"] = 1000 * jpeg.second;
    state.counters["core_to_libjpeg"] = core.first / jpeg.first;
    state.counters["core_to_memory"] = core.first / memory.first;
    state.counters["core_bits_per_pixel"] = 8.0 * group.bytes.size() / (count * pixels);
    state.counters["jpeg_bits_per_pixel"] = 8.0 * TotalBytes(jpegs) / (count * pixels);
  }
}

}  // namespace

BENCHMARK(CoreOnEncoderGroup)
    ->ArgNames({"pictures", "coding_mode"})
    ->ArgsProduct({{4, 2}, {0, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CoreBesideLibjpeg)
    ->ArgNames({"pictures", "coding_mode"})
    ->ArgsProduct({{4, 2}, {0, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
