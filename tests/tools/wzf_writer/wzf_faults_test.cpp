// The writer's faults: each changes only what it names, after the layout of the good file.
#include <gtest/gtest.h>

#include <vector>

#include "wzf_writer/wzf_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using wzfwriter::WzfFault;

// Four frames spread over two records take turns on two stored groups, so record indexes run to 1,
// frame indexes to 3 and stored group indexes to 1. The offsets and the refused names in the tests
// below depend on these counts.
wzfwriter::WzfRecording TwoRecords() {
  wzfwriter::SteadyRecordingOptions options;
  options.groupCount = 4;
  options.records = 2;
  options.distinctGroups = 2;
  options.groupSize = 100;
  return wzfwriter::MakeSteadyRecording(options);
}

// EXPECT does not stop the test, so a failed plan is reported here and an empty one is returned in
// its place.
wzfwriter::WzfPlan Plan(const wzfwriter::WzfRecording& recording) {
  std::string error;
  std::optional<wzfwriter::WzfPlan> plan = wzfwriter::PlanWzf(recording, &error);
  EXPECT_TRUE(plan.has_value()) << error;
  return plan.value_or(wzfwriter::WzfPlan{});
}

// Offsets where two files differ.
std::vector<size_t> Differences(const Bytes& a, const Bytes& b) {
  // The comparison ends with the shorter file, so callers check the lengths separately.
  std::vector<size_t> at;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) at.push_back(i);
  }
  return at;
}

TEST(WzfFaults, FieldFaultsChangeExactlyTheirBytes) {
  const wzfwriter::WzfPlan good = Plan(TwoRecords());
  const Bytes original = wzfwriter::WzfBytes(good);
  // Layout of 2 stored groups of 100 bytes (1 unit each): groups end at 2 x 2208 = 4416,
  // record area 80 + 160 ends at 4656, frame index 28 + 4 x 28 ends at 4796.
  ASSERT_EQ(original.size(), 4796u + 2048u);
  // `at` is the absolute file offset where the fault must land, and `bytes` is what must stand
  // there afterwards, in big-endian order for numbers.
  struct Case {
    WzfFault fault;
    size_t at;
    Bytes bytes;
  };
  // Slot 0 of the record area and of the frame index is not an entry, hence the extra one in the
  // offsets: record[1] starts at 4416 + 2 x 80 = 4576, and frame[3] at 4656 + 4 x 28 = 4768.
  // Increments start 12 bytes into a frame entry, two bytes apiece, which puts increment[7] at +
  // 26.
  const Case cases[] = {
      {WzfFault::SetField("trailer.record_count", 0), 4796 + 2036, {0, 0, 0, 0}},
      {WzfFault::SetField("trailer.record_area_offset", 0xFFFFFF00u), 4796 + 2032, {0xFF, 0xFF, 0xFF, 0x00}},
      {WzfFault::SetField("trailer.standard", 7), 4796 + 2012, {0, 0, 0, 7}},
      {WzfFault::SetFieldBytes("trailer.signature", "WZX"), 4796, {'W', 'Z', 'X'}},
      {WzfFault::SetFieldBytes("trailer.tail_signature", "XZF"), 4796 + 2044, {'X', 'Z', 'F'}},
      {WzfFault::SetField("record[1].frame_count", 0x80000000u), 4416 + 160 + 44, {0x80, 0, 0, 0}},
      {WzfFault::SetField("record[0].daylight", 0x0180), 4416 + 80 + 30, {0x01, 0x80}},
      {WzfFault::SetField("frame[3].units", 255), 4656 + 4 * 28 + 2, {0xFF}},
      {WzfFault::SetField("frame[2].offset", 0xFFFFFFFFu), 4656 + 3 * 28 + 4, {0xFF, 0xFF, 0xFF, 0xFF}},
      {WzfFault::SetField("frame[0].increment[7]", 0xBEEF), 4656 + 28 + 12 + 14, {0xBE, 0xEF}},
      {WzfFault::SetField("group[1].first_byte", 3), 2208 + 160, {3}},
      {WzfFault::SetBytes(10, {1, 2, 3}), 10, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    // A fresh copy of the good plan keeps faults from adding up between cases.
    wzfwriter::WzfPlan plan = good;
    std::string error;
    ASSERT_TRUE(wzfwriter::ApplyFaults(&plan, {c.fault}, &error)) << error;
    const Bytes file = wzfwriter::WzfBytes(plan);
    ASSERT_EQ(file.size(), original.size()) << c.fault.field;
    // Differences must lie inside the field but need not fill it: setting the record count from 2
    // to 0 changes just the last of its four bytes. The comparison after the loop then checks the
    // whole field.
    for (size_t at : Differences(original, file)) {
      EXPECT_TRUE(at >= c.at && at < c.at + c.bytes.size()) << c.fault.field << " changed byte " << at;
    }
    EXPECT_EQ(Bytes(file.begin() + static_cast<std::ptrdiff_t>(c.at),
                    file.begin() + static_cast<std::ptrdiff_t>(c.at + c.bytes.size())),
              c.bytes)
        << c.fault.field;
  }
}

TEST(WzfFaults, CutsAndWritesPastTheEndChangeTheLength) {
  const wzfwriter::WzfPlan good = Plan(TwoRecords());
  const Bytes original = wzfwriter::WzfBytes(good);
  // The lengths cover an empty file, a single byte, a cut inside the second group's prefix (2208
  // to 2368) and the loss of the very last byte.
  for (uint64_t length : {uint64_t{0}, uint64_t{1}, uint64_t{2300}, good.fileSize - 1}) {
    wzfwriter::WzfPlan plan = good;
    ASSERT_TRUE(wzfwriter::ApplyFaults(&plan, {WzfFault::CutAt(length)}, nullptr));
    const Bytes file = wzfwriter::WzfBytes(plan);
    ASSERT_EQ(file.size(), length);
    EXPECT_EQ(file, Bytes(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(length)));
  }
  // Cut inside the trailer's record count, then a byte written two past the old end.
  wzfwriter::WzfPlan plan = good;
  const uint64_t count = plan.FieldOffset("trailer.record_count");
  ASSERT_TRUE(wzfwriter::ApplyFaults(&plan, {WzfFault::CutAt(count + 2)}, nullptr));
  EXPECT_EQ(wzfwriter::WzfBytes(plan).size(), count + 2);
  // This fault goes onto the plan that is already cut. The count field is at 4796 + 2036 = 6832,
  // so the cut leaves 6834 bytes, and the write at 6836 extends the file to 6837.
  ASSERT_TRUE(wzfwriter::ApplyFaults(&plan, {WzfFault::SetBytes(count + 4, {9})}, nullptr));
  const Bytes longer = wzfwriter::WzfBytes(plan);
  ASSERT_EQ(longer.size(), count + 5);
  EXPECT_EQ(longer[count + 2], 0) << "a cut byte is not brought back";
  EXPECT_EQ(longer[count + 4], 9);
}

TEST(WzfFaults, UnknownFieldsAreRefused) {
  wzfwriter::WzfPlan plan = Plan(TwoRecords());
  // The indexed names go one past the last valid index, use a letter as index or carry a trailing
  // character, so neither clamping nor partial parsing of a name would pass.
  for (const char* name : {"trailer.nothing", "record[2].start", "frame[4].offset", "frame[0].increment[8]",
                           "group[2].first_byte", "record[x].start", "frame[0].increment[1]x"}) {
    std::string error;
    EXPECT_FALSE(wzfwriter::ApplyFaults(&plan, {WzfFault::SetField(name, 1)}, &error)) << name;
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(plan.Field(name).has_value()) << name;
  }
  // For an unknown name Field returns an empty optional, while FieldOffset throws.
  EXPECT_THROW(plan.FieldOffset("trailer.nothing"), std::out_of_range);
}

}  // namespace
