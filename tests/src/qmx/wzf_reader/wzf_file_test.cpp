// The WZF parser on recordings of the test-side writer: the tables of the worked examples
// (33/66/100/133 ms in NTSC, 40 ms steps in PAL), increments wrapping at 16 bits, pictures
// outside the time window, signatures in any case, records of every group size with their
// rates and daylight fields, and groups read back byte for byte; then a table of truncated and
// corrupted files that must all be refused. Every 16-bit sum of fields is split in both
// standards, and each picture of a group of each size is tested against the window alone.
#include <gtest/gtest.h>

#include "qmx/wzf_reader/wzf_file.h"
#include "qmx_frames/qmx_frame_writer.h"
#include "wzf_test_support.h"

namespace wzftest {
namespace {

using wzfwriter::WzfFault;
using wzfwriter::WzfFrame;
using wzfwriter::WzfRecording;

// One record from `start` to `end` with the frames given, all naming stored group 0 (a
// four-picture filler unless given).
WzfRecording OneRecord(uint32_t start, uint32_t end, std::vector<WzfFrame> frames, Bytes group = {}) {
  WzfRecording recording;
  recording.groups = {group.empty() ? qmxframes::FillerGroup(4, 3000, 1) : group};
  recording.records = {Record(start, end, 29970000, 0, std::move(frames))};
  return recording;
}

std::vector<ExpectedPicture> Listed(const WzfRecording& recording) {
  const std::unique_ptr<MemoryFile> memory = OpenInMemory(wzfwriter::WzfBytes(Plan(recording)));
  EXPECT_EQ(memory->result, 0);
  return memory->result == 0 ? ListedPictures(*memory->file) : std::vector<ExpectedPicture>{};
}

TEST(WzfFile, NtscPicturesOfTheWorkedExample) {
  const WzfRecording recording = OneRecord(1000000, 1000000, {WzfFrame{0, 1000000, {2, 2, 2, 2}}});
  const std::vector<ExpectedPicture> expected = {
      {0, 0, 1000000, 33}, {0, 1, 1000000, 66}, {0, 2, 1000000, 100}, {0, 3, 1000000, 133}};
  EXPECT_EQ(Listed(recording), expected);
}

TEST(WzfFile, PalPicturesFortyMillisecondsApart) {
  WzfRecording recording = OneRecord(1000000, 1000000, {WzfFrame{0, 1000000, {2, 2, 2, 2}}});
  recording.standard = wzfwriter::kPal;
  const std::vector<ExpectedPicture> expected = {
      {0, 0, 1000000, 40}, {0, 1, 1000000, 80}, {0, 2, 1000000, 120}, {0, 3, 1000000, 160}};
  EXPECT_EQ(Listed(recording), expected);
  // Any standard word but 0 is PAL.
  const Bytes seven = wzfwriter::WzfBytes(Plan(recording, {WzfFault::SetField("trailer.standard", 7)}));
  EXPECT_EQ(ListedPictures(*OpenInMemory(seven)->file), expected);
}

// 65535 fields, then 2 more: the 16-bit sum wraps to 1 field (16 ms), where a wider sum would
// give 65537 fields (1092 s 283 ms).
TEST(WzfFile, IncrementsWrapWithinTheFrame) {
  const WzfRecording recording = OneRecord(1000000, 1002000, {WzfFrame{0, 1000000, {65535, 2, 0, 0}}});
  const std::vector<ExpectedPicture> expected = {
      {0, 0, 1001092, 250}, {0, 1, 1000000, 16}, {0, 2, 1000000, 16}, {0, 3, 1000000, 16}};
  EXPECT_EQ(Listed(recording), expected);
}

// Every running sum of fields from 0 to 65535, in both standards: frame j of eight pictures
// starts at 8j fields and steps by 1, so that its pictures lie 8j to 8j + 7 fields after the
// base, each split into its second and millisecond.
TEST(WzfFile, EverySumOfFieldsInBothStandards) {
  for (const uint32_t standard : {wzfwriter::kNtsc, wzfwriter::kPal}) {
    std::vector<WzfFrame> frames;
    for (uint32_t j = 0; j < 65536 / 8; ++j) {
      frames.push_back(WzfFrame{0, 1000000 + j % 3, {static_cast<uint16_t>(8 * j), 1, 1, 1, 1, 1, 1, 1}});
    }
    WzfRecording recording = OneRecord(1000000, 1002000, std::move(frames), qmxframes::FillerGroup(8, 2048, 3));
    recording.standard = standard;
    const std::vector<ExpectedPicture> expected = ExpectedPictures(recording);
    ASSERT_EQ(expected.size(), 65536u);
    EXPECT_EQ(Listed(recording), expected) << "standard " << standard;
  }
}

// In groups of each size, one picture at a time lies a second past the window's end (60 fields
// on, then 65476 more, back to the base): that one picture alone is left out.
TEST(WzfFile, EachPictureOfAGroupIsTestedAgainstTheWindow) {
  for (const int count : {2, 4, 8}) {
    for (int p = 0; p < count; ++p) {
      WzfFrame late{0, 1000005, {}};
      late.increments[static_cast<size_t>(p)] = 60;
      if (p + 1 < count) late.increments[static_cast<size_t>(p + 1)] = 65476;
      const WzfRecording recording =
          OneRecord(1000000, 1000005, {WzfFrame{0, 1000000, {1, 1, 1, 1, 1, 1, 1, 1}}, late},
                    qmxframes::FillerGroup(count, 2048, 1));
      const std::vector<ExpectedPicture> expected = ExpectedPictures(recording);
      ASSERT_EQ(expected.size(), static_cast<size_t>(2 * count - 1)) << count << " " << p;
      EXPECT_EQ(Listed(recording), expected) << count << " pictures, picture " << p << " late";
    }
  }
}

// The window runs from the first record's start to the last record's end; seconds compare
// unsigned, so a second of 2^31 or more lies after the window's start, not before it.
TEST(WzfFile, PicturesOutsideTheWindowAreLeftOutAndTheirFramesCannotBeRead) {
  WzfRecording recording = OneRecord(1000000, 0x80000010u,
                                     {WzfFrame{0, 999999, {2, 2, 2, 2}}, WzfFrame{0, 999999, {58, 2, 2, 2}},
                                      WzfFrame{0, 0x80000000u, {0, 2, 2, 2}}, WzfFrame{0, 0x80000011u, {0, 0, 0, 0}}});
  const std::unique_ptr<MemoryFile> memory = OpenInMemory(wzfwriter::WzfBytes(Plan(recording)));
  ASSERT_EQ(memory->result, 0);
  const std::vector<ExpectedPicture> expected = {{1, 1, 1000000, 0},   {1, 2, 1000000, 33},  {1, 3, 1000000, 66},
                                                 {2, 0, 0x80000000u, 0}, {2, 1, 0x80000000u, 33}, {2, 2, 0x80000000u, 66},
                                                 {2, 3, 0x80000000u, 100}};
  EXPECT_EQ(ListedPictures(*memory->file), expected);
  CWZfFile& file = *memory->file;
  EXPECT_EQ(file.FrameCount(), 4);
  EXPECT_EQ(file.FirstValidFrame(), 1);
  EXPECT_EQ(file.FrameBound(), 4);
  EXPECT_EQ(file.ReadFrame(0), -1) << "before the first valid frame";
  EXPECT_EQ(file.ReadFrame(1), 0);
  EXPECT_EQ(file.ReadFrame(3), 0) << "its pictures lie after the window, but the group stays readable";
  EXPECT_EQ(file.ReadFrame(4), -1);
  EXPECT_EQ(file.GetStartTime().Seconds(), 1000000);
  EXPECT_EQ(file.GetEndTime().Seconds(), 0x80000000ll);
  EXPECT_EQ(file.GetEndTime().Milliseconds(), 0);
  EXPECT_EQ(file.GetPictureTime(2).Milliseconds(), 66);
  EXPECT_EQ(file.RangeFirstPicture(), 0);
  EXPECT_EQ(file.RangeLastPicture(), 6);
}

TEST(WzfFile, SignaturesInAnyCase) {
  for (const char* signature : {"wzf", "WzF", "wZF"}) {
    WzfRecording recording = SteadyRecording(2);
    recording.signature = signature;
    recording.tailSignature = std::string(signature) == "wzf" ? "WZf" : "wzf";
    EXPECT_EQ(OpenInMemory(wzfwriter::WzfBytes(Plan(recording)))->result, 0) << signature;
  }
}

// Three records (four, two and eight pictures a group, each its own rate and daylight field)
// with a record of no frames between them and one at the end, which have no group to probe.
// Each record's groups take the count of its first group, whatever their own first byte says.
TEST(WzfFile, RecordsOfEveryGroupSizeAndRecordsWithoutFrames) {
  WzfRecording recording;
  recording.groups = {qmxframes::FillerGroup(4, 3000, 1), qmxframes::FillerGroup(2, 5000, 2),
                      qmxframes::FillerGroup(8, 2048, 3)};
  auto record = [](uint32_t rate, uint16_t daylight, std::vector<WzfFrame> frames) {
    return Record(1000000, 1000003, rate, daylight, std::move(frames));
  };
  recording.records = {record(29970000, 0, {WzfFrame{0, 1000000, {2, 2, 2, 2}}, WzfFrame{1, 1000000, {10, 2, 2, 2}}}),
                       record(0, 0, {}),
                       record(15000000, 0x0080, {WzfFrame{1, 1000001, {0, 4}}, WzfFrame{0, 1000001, {8, 4}}}),
                       record(7500000, 0x7F80, {WzfFrame{2, 1000002, {0, 8, 8, 8, 8, 8, 8, 8}}}),
                       record(1000000, 0, {})};
  const WzfRecording& r = recording;
  const wzfwriter::WzfPlan plan = Plan(r);
  const std::unique_ptr<MemoryFile> memory = OpenInMemory(wzfwriter::WzfBytes(plan));
  ASSERT_EQ(memory->result, 0);
  const CWZfFile& file = *memory->file;
  ASSERT_EQ(file.RecordCount(), 5u);
  ASSERT_EQ(file.FrameCount(), 5);
  const int counts[5] = {4, 4, 2, 2, 8};
  const DWORD records[5] = {0, 0, 2, 2, 3};
  const DWORD inRecord[5] = {0, 1, 0, 1, 0};
  for (LONG k = 0; k < 5; ++k) {
    EXPECT_EQ(file.Frame(k).pictureCount, counts[k]) << k;
    EXPECT_EQ(file.Frame(k).record, records[k]) << k;
    EXPECT_EQ(file.Frame(k).frameInRecord, inRecord[k]) << k;
    const uint32_t group = (k == 0 || k == 3) ? 0 : (k == 4 ? 2 : 1);
    EXPECT_EQ(file.Frame(k).offset, plan.groupOffsets[group]) << k;
    EXPECT_EQ(file.Frame(k).length, plan.groupUnits[group] * 2048u) << k;
  }
  EXPECT_EQ(file.Record(2).pictureRate, 15000000u);
  EXPECT_EQ(file.Record(3).daylight, 0x7F80);
  EXPECT_EQ(file.Record(4).frameCount, 0u);
  EXPECT_EQ(ListedPictures(file), ExpectedPictures(r));
  EXPECT_EQ(file.PictureCount(), 4 + 4 + 2 + 2 + 8);
  EXPECT_TRUE(file.IsNtsc());
}

// Groups coded by the test-side encoder from ffmpeg's pictures, read back as stored: the
// bytes the writer put behind each prefix, up to the whole units, padding included.
TEST(WzfFile, EncodedGroupsReadBackByteForByte) {
  WzfRecording recording;
  recording.groups = {EncodedGroup(4), EncodedGroup(2), EncodedGroup(8)};
  recording.layout.padByte = 0x5A;
  for (uint32_t g = 0; g < 3; ++g) {
    recording.records.push_back(Record(1000000, 1000001, 29970000, 0, {WzfFrame{g, 1000000, {1, 1, 1, 1, 1, 1, 1, 1}}}));
  }
  const wzfwriter::WzfPlan plan = Plan(recording);
  const std::unique_ptr<MemoryFile> memory = OpenInMemory(wzfwriter::WzfBytes(plan));
  ASSERT_EQ(memory->result, 0);
  for (LONG k = 0; k < 3; ++k) {
    const Bytes& group = recording.groups[static_cast<size_t>(k)];
    ASSERT_EQ(memory->file->ReadFrame(k, 56), 0);
    const Bytes read(memory->file->FrameData(), memory->file->FrameData() + memory->file->FrameLength());
    ASSERT_EQ(read.size(), (group.size() + 2047) / 2048 * 2048);
    EXPECT_TRUE(std::equal(group.begin(), group.end(), read.begin())) << k;
    EXPECT_EQ(Bytes(read.begin() + static_cast<long>(group.size()), read.end()),
              Bytes(read.size() - group.size(), 0x5A));
    EXPECT_EQ(memory->file->Frame(k).pictureCount, k == 0 ? 4 : k == 1 ? 2 : 8);
  }
}

// A group that runs past the end of the file reads as zeros where its bytes are missing; a
// group of no units reads as nothing.
TEST(WzfFile, GroupsCutByTheEndOfTheFileKeepTheirZeros) {
  WzfRecording recording = SteadyRecording(3);
  recording.groups.push_back({});
  recording.records[0].frames[2].group = 4;
  wzfwriter::WzfPlan plan = Plan(recording);
  const uint64_t size = plan.fileSize;
  plan = Plan(recording, {WzfFault::SetField("frame[1].offset", size - 160 - 100), WzfFault::SetField("frame[1].units", 3)});
  const std::unique_ptr<MemoryFile> memory = OpenInMemory(wzfwriter::WzfBytes(plan));
  ASSERT_EQ(memory->result, 0);
  CWZfFile& file = *memory->file;
  ASSERT_EQ(file.ReadFrame(1), 0);
  ASSERT_EQ(file.FrameLength(), 3u * 2048);
  const Bytes read(file.FrameData(), file.FrameData() + file.FrameLength());
  const Bytes bytes = wzfwriter::WzfBytes(plan);
  EXPECT_EQ(Bytes(read.begin(), read.begin() + 100), Bytes(bytes.end() - 100, bytes.end()));
  EXPECT_EQ(Bytes(read.begin() + 100, read.end()), Bytes(3 * 2048 - 100, 0));
  ASSERT_EQ(file.ReadFrame(2), 0);
  EXPECT_EQ(file.FrameLength(), 0u);
}

// Every one of these must be refused (-1), without a crash, an overrun or a huge allocation.
TEST(WzfFile, TruncatedAndCorruptedFilesAreRefused) {
  const WzfRecording good = SteadyRecording(6, 2);
  const wzfwriter::WzfPlan plan = Plan(good);
  const uint64_t size = plan.fileSize;
  const uint64_t recordArea = plan.recordAreaAt;
  const uint64_t frameIndex = plan.frameIndexAt;
  struct Case {
    const char* what;
    std::vector<WzfFault> faults;
  };
  const std::vector<Case> cases = {
      {"no bytes", {WzfFault::CutAt(0)}},
      {"shorter than a trailer", {WzfFault::CutAt(2047)}},
      {"cut inside the trailer", {WzfFault::CutAt(size - 1)}},
      {"cut inside the frame index area", {WzfFault::CutAt(frameIndex + 40)}},
      {"cut inside the record area", {WzfFault::CutAt(recordArea + 100)}},
      {"cut inside a group", {WzfFault::CutAt(plan.groupOffsets[1] + 500)}},
      {"bad first signature", {WzfFault::SetFieldBytes("trailer.signature", "WZX")}},
      {"bad second signature", {WzfFault::SetFieldBytes("trailer.tail_signature", "VZF")}},
      {"record count 0", {WzfFault::SetField("trailer.record_count", 0)}},
      {"record count past the file", {WzfFault::SetField("trailer.record_count", 0xFFFFFFFFu)}},
      {"record count one too many", {WzfFault::SetField("trailer.record_count", 3)}},
      {"record area past the end", {WzfFault::SetField("trailer.record_area_offset", size)}},
      {"record area ending past the end", {WzfFault::SetField("trailer.record_area_offset", size - 200)}},
      {"frame index past the end", {WzfFault::SetField("trailer.frame_index_offset", 0xFFFFFF00u)}},
      {"frame index ending past the end", {WzfFault::SetField("trailer.frame_index_offset", size - 100)}},
      {"all frame counts 0", {WzfFault::SetField("record[0].frame_count", 0), WzfFault::SetField("record[1].frame_count", 0)}},
      // 0xFFFFFFFF + 2 frames: a 32-bit sum would be 1, a one-entry table read with 6 entries.
      {"frame counts overflowing 32 bits",
       {WzfFault::SetField("record[0].frame_count", 0xFFFFFFFFu), WzfFault::SetField("record[1].frame_count", 2)}},
      {"frame counts asking for gigabytes", {WzfFault::SetField("record[1].frame_count", 0x40000000u)}},
      {"picture code 3 in the first group", {WzfFault::SetField("group[0].first_byte", 3)}},
      {"picture code 3 in the second record's first group",
       {WzfFault::SetField("frame[3].offset", plan.groupOffsets[2]), WzfFault::SetField("group[2].first_byte", 0x23)}},
      {"first group's offset past the end", {WzfFault::SetField("frame[0].offset", 0xFFFFFFF0u)}},
      {"probe byte just past the end", {WzfFault::SetField("frame[3].offset", size - 160)}},
      {"every picture before the window", {WzfFault::SetField("record[0].start", 2000000)}},
      {"every picture after the window",
       {WzfFault::SetField("record[0].start", 100), WzfFault::SetField("record[1].end", 999999)}},
  };
  for (const Case& c : cases) {
    const Bytes bytes = wzfwriter::WzfBytes(Plan(good, c.faults));
    const std::unique_ptr<MemoryFile> memory = OpenInMemory(bytes);
    EXPECT_EQ(memory->result, -1) << c.what;
    EXPECT_FALSE(memory->file->IsOpen()) << c.what;
    EXPECT_EQ(memory->file->ReadFrame(0), -1) << c.what;
  }
  EXPECT_EQ(OpenInMemory(wzfwriter::WzfBytes(plan))->result, 0) << "the good file";
}

TEST(WzfFile, MissingFilesAndOverlongNamesAreRefused) {
  TestFolder folder;
  CWZfFile missing(folder.Path("none.wzf").c_str());
  EXPECT_EQ(OpenWzfFile(&missing), -1);
  const std::string path = Write(Plan(SteadyRecording(2)), folder.Path("good.wzf"));
  CWZfFile good(path.c_str());
  EXPECT_EQ(OpenWzfFile(&good), 0);
  EXPECT_EQ(good.Name(), path);
  const std::string longName = folder.Path(std::string(300, 'n'));
  CWZfFile overlong(longName.c_str());
  EXPECT_EQ(OpenWzfFile(&overlong), -1);
}

}  // namespace
}  // namespace wzftest
