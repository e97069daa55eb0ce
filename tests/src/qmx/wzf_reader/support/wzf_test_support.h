// What the WZF reader's tests share: recordings of the test-side writer on disk (in a folder of
// the build tree, where sparse files keep their holes) or in memory, the pictures and frames a
// recording must give worked out from the writer's inputs alone, coded groups of ffmpeg's
// pictures, and a clock of the tests' own.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/queue_manage.h"
#include "qmx/wzf_reader/wzf_file.h"
#include "qmx/wzf_reader/wzf_ticks.h"
#include "wzf_writer/wzf_writer.h"

namespace wzftest {

using Bytes = std::vector<uint8_t>;

// A fresh folder under the build tree, removed with everything in it.
class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The writer's plan of a recording with its faults; the test fails when the writer refuses.
wzfwriter::WzfPlan Plan(const wzfwriter::WzfRecording& recording, const std::vector<wzfwriter::WzfFault>& faults = {});
// The plan written to `path` (sparse); returns the path.
std::string Write(const wzfwriter::WzfPlan& plan, const std::string& path);

// A recording opened from memory, as the fuzz target opens its input.
struct MemoryFile {
  Bytes bytes;
  std::unique_ptr<CWZfFile> file;
  int result = -1;  // OpenWzfFile's
};
std::unique_ptr<MemoryFile> OpenInMemory(const Bytes& bytes, const std::string& name = "memory.wzf");

// A picture the parser must list: its frame, index in the frame, second and millisecond.
struct ExpectedPicture {
  LONG frame;
  int index;
  uint32_t seconds;
  uint16_t milliseconds;
  bool operator==(const ExpectedPicture&) const = default;
};
// Worked out from the frames' base times and increments of the recording: picture p of a
// frame lies (d0 + ... + dp) mod 65536 fields after the base second, 1/60 s (NTSC) or 1/50 s a
// field, whole milliseconds; pictures whose second lies outside the first record's start and
// the last record's end are not listed.
std::vector<ExpectedPicture> ExpectedPictures(const wzfwriter::WzfRecording& recording);
std::vector<ExpectedPicture> ListedPictures(const CWZfFile& file);

// Pictures of every group of the recording's records: 2, 4 or 8 by the code of the first
// stored group of the frame's record.
int GroupPictures(const wzfwriter::WzfRecording& recording, size_t record);

// The frame the reader must build of frame k, composed with the test-side frame writer: the
// record's rate and daylight byte, the pictures of ExpectedPictures with the low 8 bits of
// their index, the name's last 31 characters, and the stored group as the plan wrote it.
Bytes ExpectedFrame(const wzfwriter::WzfRecording& recording, const wzfwriter::WzfPlan& plan, LONG k, uint8_t flags,
                    const std::string& name);

// Every frame in the queue, taken out in order.
std::vector<Bytes> TakeFrames(CQueueManage* queue);

// A coded group of `pictures` ffmpeg pictures (testsrc2 from picture `first`, cycling through
// the eight made), made by the test-side encoder.
const Bytes& EncodedGroup(int pictures, int first = 0, bool pal = false);

// A clock that moves only when slept on: every sleep adds its milliseconds and is logged with
// the time it began. `buildCostMs` is added when the time is read twice with no sleep between,
// as a frame builder does around the work of one group.
class FakeTicks final : public IWzfTicks {
 public:
  explicit FakeTicks(DWORD start = 5000000, DWORD buildCostMs = 0) : now_(start), buildCost_(buildCostMs) {}
  DWORD Now() override;
  void Sleep(DWORD milliseconds) override;
  struct Slept {
    DWORD at;
    DWORD milliseconds;
  };
  std::vector<Slept> Sleeps() const;
  size_t SleepCount() const;
  // The times of the 1 ms sleeps, which a frame builder takes right after queuing a frame.
  std::vector<DWORD> QueuedAt() const;

 private:
  std::atomic<DWORD> now_;
  const DWORD buildCost_;
  mutable std::mutex mutex_;
  bool readSinceSleep_ = false;
  std::vector<Slept> sleeps_;
};

// A record of the frames given.
wzfwriter::WzfRecord Record(uint32_t start, uint32_t end, uint32_t rate, uint16_t daylight,
                            std::vector<wzfwriter::WzfFrame> frames);

// A steady NTSC recording of `groups` groups of four pictures, pictures 33 or 34 ms apart from
// 1,000,000 s + 33 ms, the stored groups filler of 3000 bytes.
wzfwriter::WzfRecording SteadyRecording(uint32_t groups, int records = 1);

}  // namespace wzftest
