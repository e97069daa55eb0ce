#include "wzf_test_support.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>
#include <tuple>

#include "qmx_frames/qmx_frame_writer.h"
#include "qmxenc/encoder.h"
#include "test_pictures.h"

namespace wzftest {

TestFolder::TestFolder() {
  std::filesystem::create_directories(LUMORA_WZF_TEST_FOLDER);
  std::string pattern = std::string(LUMORA_WZF_TEST_FOLDER) + "/wzf-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern;
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

wzfwriter::WzfPlan Plan(const wzfwriter::WzfRecording& recording, const std::vector<wzfwriter::WzfFault>& faults) {
  std::string error;
  std::optional<wzfwriter::WzfPlan> plan = wzfwriter::PlanWzf(recording, &error);
  EXPECT_TRUE(plan.has_value()) << error;
  if (!plan) return {};
  EXPECT_TRUE(wzfwriter::ApplyFaults(&*plan, faults, &error)) << error;
  return *plan;
}

std::string Write(const wzfwriter::WzfPlan& plan, const std::string& path) {
  std::string error;
  EXPECT_TRUE(wzfwriter::WriteWzfFile(path, plan, &error)) << error;
  return path;
}

std::unique_ptr<MemoryFile> OpenInMemory(const Bytes& bytes, const std::string& name) {
  auto memory = std::make_unique<MemoryFile>();
  memory->bytes = bytes;
  memory->file = std::make_unique<CWZfFile>(name.c_str());
  // An empty vector may hold no buffer at all: one byte stands behind its none.
  static const BYTE kNothing = 0;
  const BYTE* image = memory->bytes.empty() ? &kNothing : memory->bytes.data();
  memory->result = OpenWzfFile(memory->file.get(), image, memory->bytes.size());
  return memory;
}

int GroupPictures(const wzfwriter::WzfRecording& recording, size_t record) {
  const wzfwriter::WzfRecord& r = recording.records[record];
  if (r.frames.empty()) return 0;
  const uint8_t code = recording.groups[r.frames[0].group][0] & 3;
  return code == 1 ? 2 : code == 0 ? 4 : code == 2 ? 8 : 0;
}

std::vector<ExpectedPicture> ExpectedPictures(const wzfwriter::WzfRecording& recording) {
  std::vector<ExpectedPicture> pictures;
  const uint32_t fieldsPerSecond = recording.standard == wzfwriter::kNtsc ? 60 : 50;
  const uint32_t lower = recording.records.front().startTime;
  const uint32_t upper = recording.records.back().endTime;
  LONG k = 0;
  for (size_t r = 0; r < recording.records.size(); ++r) {
    const int count = GroupPictures(recording, r);
    for (const wzfwriter::WzfFrame& frame : recording.records[r].frames) {
      uint32_t fields = 0;
      for (int p = 0; p < count; ++p) {
        fields = (fields + frame.increments[static_cast<size_t>(p)]) % 65536;
        const uint32_t milliseconds = fields * 1000 / fieldsPerSecond;
        const uint32_t seconds = frame.baseTime + milliseconds / 1000;
        if (seconds >= lower && seconds <= upper) {
          pictures.push_back({k, p, seconds, static_cast<uint16_t>(milliseconds % 1000)});
        }
      }
      ++k;
    }
  }
  return pictures;
}

std::vector<ExpectedPicture> ListedPictures(const CWZfFile& file) {
  std::vector<ExpectedPicture> pictures;
  for (LONG i = 0; i < file.PictureCount(); ++i) {
    const WzfPictureInfo p = file.Picture(i);
    pictures.push_back({p.frame, p.pictureInFrame, p.seconds, p.milliseconds});
  }
  return pictures;
}

Bytes ExpectedFrame(const wzfwriter::WzfRecording& recording, const wzfwriter::WzfPlan& plan, LONG k, uint8_t flags,
                    const std::string& name) {
  size_t record = 0;
  LONG first = 0;
  while (record < recording.records.size() && k >= first + static_cast<LONG>(recording.records[record].frames.size())) {
    first += static_cast<LONG>(recording.records[record].frames.size());
    ++record;
  }
  const wzfwriter::WzfRecord& r = recording.records.at(record);
  const wzfwriter::WzfFrame& frame = r.frames.at(static_cast<size_t>(k - first));
  const int count = GroupPictures(recording, record);
  qmxframes::QmxFrameSpec spec;
  spec.flags = flags;
  spec.frameNumber = static_cast<uint64_t>(k);
  spec.pictureRate = r.pictureRate;
  spec.text = qmxframes::RecordingFrameText(name);
  spec.entries.assign(static_cast<size_t>(count), qmxframes::QmxPictureEntry{0, 0, 0, 0});
  const std::vector<ExpectedPicture> pictures = ExpectedPictures(recording);
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (pictures[i].frame != k) continue;
    spec.entries[static_cast<size_t>(pictures[i].index)] = {pictures[i].seconds, static_cast<uint8_t>(i),
                                                            static_cast<uint8_t>(r.daylight >> 7), 1};
  }
  spec.data = plan.BytesAt(plan.groupOffsets[frame.group] + wzfwriter::kGroupPrefix,
                           uint64_t{plan.groupUnits[frame.group]} * wzfwriter::kUnit);
  return qmxframes::WriteQmxFrame(spec);
}

std::vector<Bytes> TakeFrames(CQueueManage* queue) {
  std::vector<Bytes> frames;
  for (;;) {
    BYTE* data = nullptr;
    DWORD_PTR size = 0, extra = 0;
    queue->GetData(&data, &size, &extra);
    if (data == nullptr) break;
    frames.emplace_back(data, data + size);
    delete[] data;
  }
  return frames;
}

const Bytes& EncodedGroup(int pictures, int first, bool pal) {
  static std::mutex mutex;
  static std::map<std::tuple<int, int, bool>, Bytes> made;
  std::lock_guard<std::mutex> lock(mutex);
  Bytes& group = made[{pictures, first, pal}];
  if (group.empty()) {
    qmxenc::EncoderOptions options;
    options.pictures = pictures;
    options.standard = pal ? qmxenc::LineStandard::Lines576 : qmxenc::LineStandard::Lines480;
    options.first = qmxenc::BandQuantisers::Uniform(2);
    const qmxenc::PictureSize size = qmxenc::NativePictureSize(options);
    const std::vector<qmxenc::Picture> all = qmxtest::FfmpegPictures("testsrc2", size.width, size.height, 8);
    std::vector<qmxenc::Picture> inputs;
    for (int i = 0; i < pictures; ++i) inputs.push_back(all[static_cast<size_t>((first + i) % 8)]);
    const qmxenc::EncodedGroup encoded = qmxenc::EncodeGroup(inputs, options);
    EXPECT_TRUE(encoded.ok()) << encoded.error;
    group = encoded.bytes;
  }
  return group;
}

DWORD FakeTicks::Now() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (readSinceSleep_) now_ += buildCost_;
  readSinceSleep_ = true;
  return now_.load();
}

void FakeTicks::Sleep(DWORD milliseconds) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sleeps_.push_back({now_.load(), milliseconds});
    readSinceSleep_ = false;
    now_ += milliseconds;
  }
  std::this_thread::yield();
}

std::vector<FakeTicks::Slept> FakeTicks::Sleeps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sleeps_;
}

size_t FakeTicks::SleepCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sleeps_.size();
}

std::vector<DWORD> FakeTicks::QueuedAt() const {
  std::vector<DWORD> at;
  for (const Slept& slept : Sleeps()) {
    if (slept.milliseconds == 1) at.push_back(slept.at);
  }
  return at;
}

wzfwriter::WzfRecord Record(uint32_t start, uint32_t end, uint32_t rate, uint16_t daylight,
                            std::vector<wzfwriter::WzfFrame> frames) {
  wzfwriter::WzfRecord record;
  record.startTime = start;
  record.endTime = end;
  record.pictureRate = rate;
  record.daylight = daylight;
  record.frames = std::move(frames);
  return record;
}

wzfwriter::WzfRecording SteadyRecording(uint32_t groups, int records) {
  wzfwriter::SteadyRecordingOptions options;
  options.groupCount = groups;
  options.records = records;
  return wzfwriter::MakeSteadyRecording(options);
}

}  // namespace wzftest
