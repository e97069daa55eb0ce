// The WZF reader on a generated four-hour recording (108,000 groups of 4 pictures at 29.97 a
// second in four records, the stored groups shared): opening it (trailer, both index areas,
// one probe per record, the tables) beside reading the same areas with plain reads, and the
// seeks that follow an open (to the first picture, as the reading thread's open does, and to
// the last); and the
// frame builder in single steps from a file in memory, at the file's start and at its end,
// beside memcpy of the same bytes. Medians [fastest..slowest] of interleaved rounds, as
// ratios. Prints; asserts nothing.
//   wzf_reader_bench [--rounds=N] [--steps=N]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "common/byte_order.h"
#include "qmx/frame/qmx_frame.h"
#include "qmx/wzf_reader/wzf_frame_builder.h"
#include "wzf_writer/wzf_writer.h"

namespace {

int g_rounds = 7;
int g_steps = 2000;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class StillTicks final : public IWzfTicks {
 public:
  DWORD Now() override { return 1000; }
  void Sleep(DWORD) override {}
};

struct Recording {
  std::vector<uint8_t> bytes;
  std::string path;
  wzfwriter::WzfPlan plan;
};

Recording FourHours(const std::string& folder) {
  wzfwriter::SteadyRecordingOptions options;
  options.groupCount = 4 * 3600 * 30 / 4;
  options.records = 4;
  options.distinctGroups = 16;
  options.groupSize = 100000;  // as the test-side encoder codes four of ffmpeg's pictures at fine quantisers
  std::string error;
  Recording recording;
  recording.plan = *wzfwriter::PlanWzf(wzfwriter::MakeSteadyRecording(options), &error);
  recording.bytes = wzfwriter::WzfBytes(recording.plan);
  recording.path = folder + "/four_hours.wzf";
  wzfwriter::WriteWzfFile(recording.path, recording.plan, &error);
  return recording;
}

// What an open must at least do: the trailer, then both areas, each with one read.
double PlainReads(const std::string& path) {
  const Clock::time_point start = Clock::now();
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  fseeko(file, 0, SEEK_END);
  const off_t size = ftello(file);
  BYTE trailer[2048];
  fseeko(file, size - 2048, SEEK_SET);
  size_t read = std::fread(trailer, 1, sizeof trailer, file);
  const DWORD frameIndexAt = ReadBigEndian32(trailer + 2024);
  const DWORD recordAreaAt = ReadBigEndian32(trailer + 2032);
  const DWORD records = ReadBigEndian32(trailer + 2036);
  std::vector<BYTE> recordArea(80 + 80 * size_t{records});
  fseeko(file, recordAreaAt, SEEK_SET);
  read += std::fread(recordArea.data(), 1, recordArea.size(), file);
  DWORD frames = 0;
  for (DWORD r = 0; r < records; ++r) frames += ReadBigEndian32(recordArea.data() + 80 + 80 * r + 44);
  std::vector<BYTE> frameIndex(28 + 28 * size_t{frames});
  fseeko(file, frameIndexAt, SEEK_SET);
  read += std::fread(frameIndex.data(), 1, frameIndex.size(), file);
  std::fclose(file);
  benchmark::DoNotOptimize(read);
  return SecondsSince(start);
}

double Open(const std::string& path, LONG* pictures) {
  const Clock::time_point start = Clock::now();
  CWZfFile file(path.c_str());
  if (OpenWzfFile(&file) != 0) return -1;
  *pictures = file.PictureCount();
  file.Close();
  return SecondsSince(start);
}

// A seek to the file's first picture and one to its last, on the open file.
double Seeks(CWZfFile* file) {
  CWzfPosition position;
  position.Attach(file);
  const Clock::time_point start = Clock::now();
  position.SeekToTime(file->GetPictureTime(0));
  position.SeekToTime(file->GetPictureTime(file->PictureCount() - 1));
  benchmark::DoNotOptimize(position.CurrentFrame());
  return SecondsSince(start);
}

// Single steps over `count` frames from `first`; the built bytes per second. Each frame is
// taken out of the queue after its step, outside the time, as a step flushes the queue and the
// pin takes the frame before the next.
double BuildRate(CWZfFile* file, LONG first, LONG count) {
  CWzfPosition position;
  position.Attach(file);
  StillTicks ticks;
  CCritSec lock;
  CWzfFrameBuilder builder(position, ticks, lock);
  CQueueManage queue;
  std::atomic<bool> stop{false};
  position.SetFrame(first);
  double seconds = 0;
  double bytes = 0;
  for (LONG i = 0; i < count; ++i) {
    const Clock::time_point start = Clock::now();
    builder.BuildFrames(true, 1, 1.0, 1.0, &queue, stop);
    seconds += SecondsSince(start);
    BYTE* data = nullptr;
    DWORD_PTR size = 0, extra = 0;
    queue.GetData(&data, &size, &extra);
    bytes += static_cast<double>(size);
    delete[] data;
  }
  return bytes / seconds;
}

// memcpy of the same frames' bytes (as many as the header area, then the group) out of the
// file image.
double CopyRate(const Recording& recording, const CWZfFile& file, LONG first, LONG count) {
  std::vector<BYTE> destination(QmxFrameHeaderAreaBytes(8) + 255 * 2048);
  double bytes = 0;
  const Clock::time_point start = Clock::now();
  for (LONG k = first; k < first + count; ++k) {
    const WzfFrameInfo frame = file.Frame(k);
    const DWORD header = QmxFrameHeaderAreaBytes(frame.pictureCount);
    const size_t length = header + frame.length;
    std::memcpy(destination.data(), recording.bytes.data() + frame.offset + 160 - header, length);
    benchmark::DoNotOptimize(destination.data());
    bytes += static_cast<double>(length);
  }
  return bytes / SecondsSince(start);
}

struct Figures {
  std::vector<double> open, plain, seeks, buildStart, buildEnd, copyStart, copyEnd;
  LONG pictures = 0, frames = 0;
};
Figures g_figures;

void BM_Reader(benchmark::State& state, const Recording* recording) {
  for (auto _ : state) {
    Figures& f = g_figures;
    CWZfFile file("four_hours.wzf");
    if (OpenWzfFile(&file, recording->bytes.data(), recording->bytes.size()) != 0) {
      state.SkipWithError("the recording does not open");
      return;
    }
    f.frames = file.FrameCount();
    const LONG steps = std::min<LONG>(g_steps, f.frames / 2);
    const LONG end = f.frames - steps;
    for (int round = 0; round < g_rounds; ++round) {
      f.plain.push_back(PlainReads(recording->path));
      f.open.push_back(Open(recording->path, &f.pictures));
      f.seeks.push_back(Seeks(&file));
      f.buildStart.push_back(BuildRate(&file, 0, steps));
      f.copyStart.push_back(CopyRate(*recording, file, 0, steps));
      f.buildEnd.push_back(BuildRate(&file, end, steps));
      f.copyEnd.push_back(CopyRate(*recording, file, end, steps));
    }
    state.SetIterationTime(bench::Summarise(f.open).median);
  }
}

std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> ratios;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(a[i] > 0 && b[i] > 0 ? a[i] / b[i] : -1);
  return ratios;
}

std::vector<double> Scaled(std::vector<double> values, double factor) {
  for (double& v : values) v *= factor;
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  bench::TakeCountFlags(&argc, argv, {{"rounds", &g_rounds}, {"steps", &g_steps}});
  benchmark::Initialize(&argc, argv);
  char pattern[] = "/tmp/lumora-wzf-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const Recording recording = FourHours(pattern);
  benchmark::RegisterBenchmark("wzf_reader/four_hours", BM_Reader, &recording)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const Figures& f = g_figures;
  std::printf("\nA four-hour recording: %ld frames, %ld pictures, %.1f MB; %d rounds (%s)\n",
              static_cast<long>(f.frames), static_cast<long>(f.pictures), recording.bytes.size() / 1e6, g_rounds,
              bench::MachineLoad().c_str());
  std::printf("  open:                     %s ms\n", bench::Format(bench::Summarise(Scaled(f.open, 1e3))).c_str());
  std::printf("  plain reads of its areas: %s ms\n", bench::Format(bench::Summarise(Scaled(f.plain, 1e3))).c_str());
  std::printf("  open / plain reads = %s (goal: 2 or less)\n", bench::Format(bench::Summarise(Ratios(f.open, f.plain))).c_str());
  std::printf("  then seeks to its first and its last picture: %s ms\n",
              bench::Format(bench::Summarise(Scaled(f.seeks, 1e3))).c_str());
  std::printf("Single steps of %d frames from memory, MB/s:\n", std::min<int>(g_steps, f.frames / 2));
  std::printf("  at the start: build %s, memcpy %s\n", bench::Format(bench::Summarise(Scaled(f.buildStart, 1e-6)), 0).c_str(),
              bench::Format(bench::Summarise(Scaled(f.copyStart, 1e-6)), 0).c_str());
  std::printf("  at the end:   build %s, memcpy %s\n", bench::Format(bench::Summarise(Scaled(f.buildEnd, 1e-6)), 0).c_str(),
              bench::Format(bench::Summarise(Scaled(f.copyEnd, 1e-6)), 0).c_str());
  std::printf("  build at the end / at the start = %s (goal: within 0.90..1.10)\n",
              bench::Format(bench::Summarise(Ratios(f.buildEnd, f.buildStart))).c_str());
  std::printf("  build / memcpy at the start = %s, at the end = %s (goal: 0.5 or more)\n",
              bench::Format(bench::Summarise(Ratios(f.buildStart, f.copyStart))).c_str(),
              bench::Format(bench::Summarise(Ratios(f.buildEnd, f.copyEnd))).c_str());
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
  return 0;
}
