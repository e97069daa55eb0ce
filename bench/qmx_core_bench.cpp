// The QMX decoder core on synthetic coded picture groups: 4-picture groups (four 720 x 240
// fields) and 2-picture groups (two 720 x 480 frames) at their native size, in coding modes 0
// and 2, as pictures per second and CPU per picture; beside them a pass over the bytes a decode
// must touch (the group, the field planes written and read, the bitmaps written), the memory
// bound. Prints; asserts nothing.
//
// The groups are synthetic (random coefficients at a density per band, in the slot codes);
// real groups come from the test-side encoder, and with them the comparison with libjpeg-turbo
// decoding pictures of the same size at similar bits per pixel (see the end of this file).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "qmx/core/core_kernels.h"
#include "qmx/core/decoder_core.h"
#include "qmx/core/decoder_core_context.h"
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

// libjpeg-turbo beside the core: decoding cjpeg pictures of 720 x 240 and 720 x 480 at the bits
// per pixel of the encoder's groups of the same ffmpeg pictures, with ratios against the core's
// pixel rate. Added with the test-side encoder's groups (tools/qmx_encoder): synthetic groups
// have no pictures to compare with.

BENCHMARK_MAIN();
