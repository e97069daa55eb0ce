// Sparse recordings (in a folder of the build tree, where the holes take no disk): every area
// and group beyond 2 GiB, and a stored group whose 160-byte prefix lies in the last bytes
// before 4 GiB, so that the group itself starts past 4 GiB. The group is the first of a
// record, so the picture-count probe reads past 4 GiB too. A 32-bit O + 160 would read the
// file's first bytes, a hole of zeros.
#include <gtest/gtest.h>

#include "qmx/wzf_reader/wzf_frame_builder.h"
#include "wzf_test_support.h"

namespace wzftest {
namespace {

wzfwriter::WzfRecording LargeRecording() {
  wzfwriter::SteadyRecordingOptions options;
  options.groupCount = 6;
  options.records = 3;
  options.groups = {EncodedGroup(4, 0), EncodedGroup(4, 4), EncodedGroup(4, 2)};
  return wzfwriter::MakeSteadyRecording(options);
}

void ExpectEveryGroupAsWritten(const wzfwriter::WzfRecording& recording, const wzfwriter::WzfPlan& plan,
                               const std::string& path) {
  CWZfFile file(path.c_str());
  ASSERT_EQ(OpenWzfFile(&file), 0);
  ASSERT_EQ(file.FrameCount(), 6);
  EXPECT_EQ(ListedPictures(file), ExpectedPictures(recording));
  for (LONG k = 0; k < 6; ++k) {
    const uint32_t group = static_cast<uint32_t>(k % 3);
    EXPECT_EQ(file.Frame(k).offset, plan.groupOffsets[group]);
    ASSERT_EQ(file.ReadFrame(k), 0);
    const Bytes read(file.FrameData(), file.FrameData() + file.FrameLength());
    EXPECT_EQ(read, plan.BytesAt(plan.groupOffsets[group] + wzfwriter::kGroupPrefix, uint64_t{plan.groupUnits[group]} * 2048))
        << "frame " << k;
    const Bytes& stored = recording.groups[group];
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), read.begin())) << "frame " << k;
  }
}

TEST(WzfLargeFile, AreasAndGroupsBeyondTwoGiB) {
  TestFolder folder;
  wzfwriter::WzfRecording recording = LargeRecording();
  wzfwriter::PlaceBeyond2GiB(&recording);
  const wzfwriter::WzfPlan plan = Plan(recording);
  ASSERT_GT(plan.recordAreaAt, wzfwriter::k2GiB);
  ASSERT_GT(plan.frameIndexAt, wzfwriter::k2GiB);
  ExpectEveryGroupAsWritten(recording, plan, Write(plan, folder.Path("beyond2g.wzf")));
}

TEST(WzfLargeFile, AGroupPastFourGiBBehindItsPrefix) {
  TestFolder folder;
  wzfwriter::WzfRecording recording = LargeRecording();
  wzfwriter::PlaceAcross4GiB(&recording);
  const wzfwriter::WzfPlan plan = Plan(recording);
  ASSERT_LT(plan.groupOffsets[2], wzfwriter::k4GiB);
  ASSERT_GT(plan.groupOffsets[2] + wzfwriter::kGroupPrefix, wzfwriter::k4GiB);
  const std::string path = Write(plan, folder.Path("across4g.wzf"));
  ExpectEveryGroupAsWritten(recording, plan, path);

  // And the frames built of it, as composed from the writer's inputs.
  CWZfFile file(path.c_str());
  ASSERT_EQ(OpenWzfFile(&file), 0);
  CWzfPosition position;
  position.Attach(&file);
  CCritSec lock;
  FakeTicks ticks;
  CWzfFrameBuilder builder(position, ticks, lock);
  CQueueManage queue;
  std::atomic<bool> stop{false};
  ASSERT_EQ(position.SetFrame(0), 1);
  EXPECT_EQ(builder.BuildFrames(false, 1000, 1.0, 1.0, &queue, stop), 0);
  const std::vector<Bytes> frames = TakeFrames(&queue);
  ASSERT_EQ(frames.size(), 6u);
  for (LONG k = 0; k < 6; ++k) {
    EXPECT_EQ(frames[static_cast<size_t>(k)], ExpectedFrame(recording, plan, k, k == 5 ? 0x90 : 0x10, path)) << k;
  }
}

}  // namespace
}  // namespace wzftest
