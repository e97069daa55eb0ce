// Generated recordings: the steady pace worked out by hand, shared groups keeping hours of
// recording small, and sparse files beyond 2 GiB and across 4 GiB.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "scoped_temp_folder.h"
#include "wzf_writer/wzf_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Be32(const Bytes& bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

Bytes ReadAt(int fd, uint64_t at, size_t size) {
  Bytes bytes(size);
  const ssize_t n = pread(fd, bytes.data(), size, static_cast<off_t>(at));
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

TEST(WzfRecordings, SteadyNtscPaceAcrossSecondsAndRecords) {
  wzfwriter::SteadyRecordingOptions options;
  options.groupCount = 9;
  options.records = 2;
  options.rates = {29970000, 0};
  options.daylight = {0, 0x0080};
  const wzfwriter::WzfRecording recording = wzfwriter::MakeSteadyRecording(options);
  ASSERT_EQ(recording.records.size(), 2u);
  // 9 groups: 5 in the first record, 4 in the second. Picture n lies 2 + 2n fields after
  // 1,000,000 s: frame 7 holds pictures 28 to 31 (fields 58 to 64), frame 8 pictures 32 to
  // 35 (fields 66 to 72), 6 fields into the next second.
  const wzfwriter::WzfRecord& first = recording.records[0];
  const wzfwriter::WzfRecord& second = recording.records[1];
  ASSERT_EQ(first.frames.size(), 5u);
  ASSERT_EQ(second.frames.size(), 4u);
  EXPECT_EQ(first.frames[0].baseTime, 1000000u);
  EXPECT_EQ(first.frames[0].increments, (std::array<uint16_t, 8>{2, 2, 2, 2, 0, 0, 0, 0}));
  EXPECT_EQ(second.frames[2].baseTime, 1000000u);
  EXPECT_EQ(second.frames[2].increments, (std::array<uint16_t, 8>{58, 2, 2, 2, 0, 0, 0, 0}));
  EXPECT_EQ(second.frames[3].baseTime, 1000001u);
  EXPECT_EQ(second.frames[3].increments, (std::array<uint16_t, 8>{6, 2, 2, 2, 0, 0, 0, 0}));
  // Record times: pictures 0 to 19 (fields 2 to 40) and 20 to 35 (fields 42 to 72).
  EXPECT_EQ(first.startTime, 1000000u);
  EXPECT_EQ(first.endTime, 1000000u);
  EXPECT_EQ(second.startTime, 1000000u);
  EXPECT_EQ(second.endTime, 1000001u);
  EXPECT_EQ(first.pictureRate, 29970000u);
  EXPECT_EQ(second.pictureRate, 0u);
  EXPECT_EQ(second.daylight, 0x0080);
  // Stored groups cycle: 4 fillers of 3000 bytes whose first byte says 4 pictures (code 0).
  ASSERT_EQ(recording.groups.size(), 4u);
  EXPECT_EQ(second.frames[3].group, 0u);
  std::set<Bytes> distinct(recording.groups.begin(), recording.groups.end());
  EXPECT_EQ(distinct.size(), 4u);
  for (const Bytes& group : recording.groups) {
    EXPECT_EQ(group.size(), 3000u);
    EXPECT_EQ(group[0] & 3, 0);
  }
}

TEST(WzfRecordings, PalEightPictureGroupsAtTwentyFive) {
  wzfwriter::SteadyRecordingOptions options;
  options.standard = wzfwriter::kPal;
  options.picturesPerGroup = 8;
  options.groupCount = 4;
  options.firstFields = 0;
  const wzfwriter::WzfRecording recording = wzfwriter::MakeSteadyRecording(options);
  const std::vector<wzfwriter::WzfFrame>& frames = recording.records[0].frames;
  // 8 pictures of 2 fields: 16 fields a frame at 50 fields a second.
  EXPECT_EQ(frames[0].increments, (std::array<uint16_t, 8>{0, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(frames[3].baseTime, 1000000u);
  EXPECT_EQ(frames[3].increments[0], 48);
  EXPECT_EQ(recording.groups[0][0] & 3, 2);
}

TEST(WzfRecordings, FourHoursShareTheirGroupsAndStaySmall) {
  wzfwriter::SteadyRecordingOptions options;
  options.groupCount = 4 * 3600 * 30 / 4;
  options.records = 3;
  const wzfwriter::WzfRecording recording = wzfwriter::MakeSteadyRecording(options);
  std::string error;
  const std::optional<wzfwriter::WzfPlan> plan = wzfwriter::PlanWzf(recording, &error);
  ASSERT_TRUE(plan.has_value()) << error;
  ASSERT_EQ(plan->frameCount, 108000u);
  // 4 stored groups of 2 units, 108,000 frame entries of 28 bytes, 3 records.
  EXPECT_EQ(plan->fileSize, 4u * (160 + 4096) + 80 + 3 * 80 + 28 + 108000u * 28 + 2048);
  const Bytes index = plan->BytesAt(plan->frameIndexAt, 28 + 108000u * 28);
  std::set<uint32_t> offsets;
  for (size_t k = 0; k < 108000; ++k) offsets.insert(Be32(index, 28 + 28 * k + 4));
  EXPECT_EQ(offsets, (std::set<uint32_t>{0, 4256, 8512, 12768}));
  EXPECT_EQ(recording.records[2].endTime, 1000000u + 14400u);
}

// The file on disk: its length, the disk it takes, and the bytes at the far offsets.
struct LargeFile {
  wzfwriter::WzfRecording recording;
  wzfwriter::WzfPlan plan;
  struct stat info {};
};

LargeFile WriteLarge(const std::string& path, bool across4GiB) {
  wzfwriter::SteadyRecordingOptions options;
  options.groupCount = 6;
  options.distinctGroups = 3;
  wzfwriter::WzfRecording recording = wzfwriter::MakeSteadyRecording(options);
  if (across4GiB) {
    wzfwriter::PlaceAcross4GiB(&recording);
  } else {
    wzfwriter::PlaceBeyond2GiB(&recording);
  }
  LargeFile file;
  file.recording = recording;
  std::string error;
  std::optional<wzfwriter::WzfPlan> plan = wzfwriter::PlanWzf(recording, &error);
  EXPECT_TRUE(plan.has_value()) << error;
  if (!plan) return file;
  file.plan = *plan;
  EXPECT_TRUE(wzfwriter::WriteWzfFile(path, file.plan, &error)) << error;
  EXPECT_EQ(stat(path.c_str(), &file.info), 0);
  return file;
}

TEST(WzfRecordings, SparseFileBeyondTwoGiB) {
  lumora::test::TempFolder folder;
  const std::string path = folder.Child("beyond2g.wzf");
  const LargeFile file = WriteLarge(path, false);
  // Groups from 2 GiB + 2048, 3 of them of 4256 bytes, then the two areas and the trailer.
  const uint64_t areas = wzfwriter::k2GiB + 2048 + 3 * 4256;
  EXPECT_EQ(static_cast<uint64_t>(file.info.st_size), areas + 80 + 80 + 28 + 6 * 28 + 2048);
  EXPECT_LT(static_cast<uint64_t>(file.info.st_blocks) * 512, 1u << 20) << "the hole takes no disk";
  const int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const Bytes trailer = ReadAt(fd, static_cast<uint64_t>(file.info.st_size) - 2048, 2048);
  ASSERT_EQ(trailer.size(), 2048u);
  EXPECT_EQ(Be32(trailer, 2032), areas);
  EXPECT_EQ(Be32(trailer, 2024), areas + 160);
  const Bytes entry = ReadAt(fd, areas + 160 + 28, 28);
  EXPECT_EQ(Be32(entry, 4), wzfwriter::k2GiB + 2048);
  EXPECT_EQ(ReadAt(fd, 0, 16), Bytes(16, 0));
  close(fd);
}

TEST(WzfRecordings, SparseFileAcrossFourGiBWithAGroupBehindTheLastPrefix) {
  lumora::test::TempFolder folder;
  const std::string path = folder.Child("across4g.wzf");
  const LargeFile file = WriteLarge(path, true);
  // Stored groups 0 and 1 from 2 GiB + 2048, the areas after them; stored group 2's prefix
  // at 4 GiB - 96, its group at 4 GiB + 64, the trailer after its 2 units.
  const uint64_t areas = wzfwriter::k2GiB + 2048 + 2 * 4256;
  const uint64_t last = wzfwriter::k4GiB - 96;
  EXPECT_EQ(static_cast<uint64_t>(file.info.st_size), last + 160 + 4096 + 2048);
  EXPECT_LT(static_cast<uint64_t>(file.info.st_blocks) * 512, 1u << 20);
  const int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const Bytes trailer = ReadAt(fd, static_cast<uint64_t>(file.info.st_size) - 2048, 2048);
  ASSERT_EQ(trailer.size(), 2048u);
  EXPECT_EQ(Bytes(trailer.begin(), trailer.begin() + 3), (Bytes{'W', 'Z', 'F'}));
  EXPECT_EQ(Be32(trailer, 2032), areas);
  // Frames 2 and 5 name stored group 2.
  const Bytes index = ReadAt(fd, areas + 80 + 80 + 28, 6 * 28);
  EXPECT_EQ(Be32(index, 2 * 28 + 4), last);
  EXPECT_EQ(Be32(index, 5 * 28 + 4), last);
  EXPECT_EQ(index[2 * 28 + 2], 2);
  // The group's bytes lie past 4 GiB; what a 32-bit O + 160 would name (64) is a hole.
  const Bytes group = ReadAt(fd, wzfwriter::k4GiB + 64, 3000);
  EXPECT_EQ(group, file.recording.groups[2]);
  EXPECT_EQ(ReadAt(fd, 64, 16), Bytes(16, 0));
  close(fd);
}

}  // namespace
