// Files of the WZF writer checked byte by byte against the format's layout, for cases worked
// out by hand: offsets, byte orders, sizes and padding.
#include <gtest/gtest.h>

#include <vector>

#include "wzf_writer/wzf_writer.h"

namespace {

using wzfwriter::WzfFrame;
using wzfwriter::WzfRecord;
using wzfwriter::WzfRecording;

using Bytes = std::vector<uint8_t>;

// A range that runs past the end gives an empty result, so comparing it with expected bytes fails
// without reading out of bounds.
Bytes Slice(const Bytes& file, size_t at, size_t size) {
  return at + size <= file.size() ? Bytes(file.begin() + static_cast<std::ptrdiff_t>(at),
                                          file.begin() + static_cast<std::ptrdiff_t>(at + size))
                                  : Bytes{};
}

// Plans the recording, applies the faults and renders the file in memory. A recording that cannot
// be planned gives an empty file, which the callers' size assertions then catch.
Bytes Written(const WzfRecording& recording, std::vector<wzfwriter::WzfFault> faults = {}) {
  std::string error;
  std::optional<wzfwriter::WzfPlan> plan = wzfwriter::PlanWzf(recording, &error);
  EXPECT_TRUE(plan.has_value()) << error;
  // EXPECT lets the function go on, and dereferencing an empty optional would be undefined.
  if (!plan) return {};
  EXPECT_TRUE(wzfwriter::ApplyFaults(&*plan, faults, &error)) << error;
  return wzfwriter::WzfBytes(*plan);
}

// Steps of 3 modulo 256 run through all 256 byte values before repeating, so a group displaced by
// anything but a multiple of 256 bytes compares unequal. Pattern(3000, 0x10) starts 0x10, 0x13,
// 0x16.
Bytes Pattern(size_t size, uint8_t first) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(first + i * 3);
  return bytes;
}

// NTSC, one record at 29.97 pictures a second with daylight saving, two frames that share
// one stored group of 3000 bytes (two units).
WzfRecording SharedGroupRecording() {
  WzfRecording recording;
  recording.groups.push_back(Pattern(3000, 0x10));
  WzfRecord record;
  record.startTime = 1000000;
  record.endTime = 1000001;
  record.pictureRate = 29970000;
  record.daylight = 0x0080;
  record.frames.push_back(WzfFrame{0, 1000000, {2, 2, 2, 2, 0, 0, 0, 0}});
  // Eight different increments reveal a swapped byte order or position, and 0xFFFF checks that the
  // full 16-bit range is kept.
  record.frames.push_back(WzfFrame{0, 1000001, {0x1234, 0xFFFF, 1, 2, 3, 4, 5, 6}});
  recording.records.push_back(record);
  return recording;
}

TEST(WzfLayout, SharedGroupFileHasEveryFieldAtItsOffset) {
  const Bytes file = Written(SharedGroupRecording());
  // group prefix 160 + 2 units 4096 = 4256; record area 80 + 80 = 4416; frame index
  // 28 + 2 x 28 = 4500; trailer 2048 = 6548.
  ASSERT_EQ(file.size(), 6548u);
  // The group at 160, padded with zeros to 4096 bytes.
  EXPECT_EQ(Slice(file, 160, 3000), Pattern(3000, 0x10));
  // Two units hold 4096 bytes, so 4096 - 3000 = 1096 bytes of padding follow the group.
  EXPECT_EQ(Slice(file, 3160, 1096), Bytes(1096, 0));
  // Record 0 at 4256 + 80 = 4336.
  EXPECT_EQ(Slice(file, 4336, 12), (Bytes{0x00, 0x0F, 0x42, 0x40, 0x00, 0x0F, 0x42, 0x41, 0x01, 0xC9, 0x4E, 0x50}));
  EXPECT_NE(Slice(file, 4348, 4), Bytes(4, 0)) << "bytes 12 to 15 carry a value for readers to clear";
  // Inside a record the daylight field is at + 30 (4336 + 30) and the frame count at + 44 (4336 +
  // 44).
  EXPECT_EQ(Slice(file, 4366, 2), (Bytes{0x00, 0x80}));
  EXPECT_EQ(Slice(file, 4380, 4), (Bytes{0, 0, 0, 2}));
  // Frame entries at 4416 + 28 = 4444 and 4472: units, offset 0, base time, increments.
  EXPECT_EQ(file[4446], 2);
  // The 24 bytes are the group offset, the base time and the eight increments. The offset names
  // the group's prefix, here 0, and not its data at 160; the second entry repeats it because both
  // frames share the group.
  EXPECT_EQ(Slice(file, 4448, 24), (Bytes{0, 0, 0, 0, 0x00, 0x0F, 0x42, 0x40, 0, 2, 0, 2, 0, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(file[4474], 2);
  EXPECT_EQ(Slice(file, 4476, 24),
            (Bytes{0, 0, 0, 0, 0x00, 0x0F, 0x42, 0x41, 0x12, 0x34, 0xFF, 0xFF, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6}));
  // Trailer at 4500.
  EXPECT_EQ(Slice(file, 4500, 3), (Bytes{'W', 'Z', 'F'}));
  EXPECT_EQ(Slice(file, 4500 + 2012, 4), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(Slice(file, 4500 + 2024, 4), (Bytes{0x00, 0x00, 0x11, 0x40}));  // frame index at 4416
  EXPECT_EQ(Slice(file, 4500 + 2032, 4), (Bytes{0x00, 0x00, 0x10, 0xA0}));  // record area at 4256
  EXPECT_EQ(Slice(file, 4500 + 2036, 4), (Bytes{0, 0, 0, 1}));
  EXPECT_EQ(Slice(file, 4500 + 2044, 3), (Bytes{'W', 'Z', 'F'}));
}

// With the fill off, the bytes that carry no field must be zero: the group prefix, slot 0 of both
// areas, bytes 12 to 15 of the record, and the trailer between its signature and the standard
// field (4503 to 6512).
TEST(WzfLayout, UninterpretedBytesAreZeroWhenAsked) {
  WzfRecording recording = SharedGroupRecording();
  recording.layout.fillUninterpreted = false;
  const Bytes file = Written(recording);
  ASSERT_EQ(file.size(), 6548u);
  EXPECT_EQ(Slice(file, 0, 160), Bytes(160, 0));
  EXPECT_EQ(Slice(file, 4256, 80), Bytes(80, 0));
  EXPECT_EQ(Slice(file, 4348, 4), Bytes(4, 0));
  EXPECT_EQ(Slice(file, 4416, 28), Bytes(28, 0));
  EXPECT_EQ(Slice(file, 4503, 2009), Bytes(2009, 0));
}

// PAL, two records with their own rates and daylight fields, lower-case signatures, groups of
// exactly one unit, of nothing and of one byte over a unit, each prefix on a 2048 boundary.
TEST(WzfLayout, PalRecordsWithAlignedGroupsOfEveryUnitCount) {
  WzfRecording recording;
  recording.standard = wzfwriter::kPal;
  recording.signature = "wzf";
  recording.tailSignature = "Wzf";
  // The alignment rounds 100 up to 2048 for the first prefix. It applies to prefixes, not to the
  // data 160 bytes behind them.
  recording.layout.groupsAt = 100;
  recording.layout.groupAlignment = 2048;
  // A pad value other than zero tells the padding inside a group's last unit apart from the holes
  // between areas, which stay zero.
  recording.layout.padByte = 0xEE;
  recording.groups = {Pattern(2048, 1), Bytes{}, Pattern(2049, 7)};
  WzfRecord first;
  first.startTime = 0x01020304;
  first.endTime = 0x01020305;
  first.pictureRate = 25000000;
  first.daylight = 0;
  first.frames = {WzfFrame{0, 0x01020304, {2, 2, 0, 0, 0, 0, 0, 0}}};
  WzfRecord second = first;
  second.pictureRate = 0;
  second.daylight = 0x7F80;
  // Naming the groups in reverse shows that index entries follow the order of the frames and not
  // that of the stored groups.
  second.frames = {WzfFrame{2, 0x01020305, {}}, WzfFrame{1, 0x01020305, {}}, WzfFrame{0, 0x01020305, {}}};
  recording.records = {first, second};
  const Bytes file = Written(recording);
  // Prefixes at 2048 (group of 1 unit, ends 2048 + 160 + 2048 = 4256), 6144 (no unit, ends
  // 6304) and 8192 (2 units, ends 8192 + 160 + 4096 = 12448); record area 80 + 160 = 12688;
  // frame index 28 + 4 x 28 = 12828; trailer 2048 = 14876.
  ASSERT_EQ(file.size(), 14876u);
  EXPECT_EQ(Slice(file, 2208, 2048), Pattern(2048, 1));
  EXPECT_EQ(Slice(file, 8352, 2049), Pattern(2049, 7));
  // One byte over a unit takes a second unit, of which 2 x 2048 - 2049 = 2047 bytes are padding.
  EXPECT_EQ(Slice(file, 8352 + 2049, 2047), Bytes(2047, 0xEE));
  EXPECT_EQ(Slice(file, 0, 2048), Bytes(2048, 0)) << "the hole before the first prefix";
  // Records at 12448 + 80 and + 160.
  EXPECT_EQ(Slice(file, 12528 + 8, 4), (Bytes{0x01, 0x7D, 0x78, 0x40}));
  EXPECT_EQ(Slice(file, 12608 + 8, 4), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(Slice(file, 12608 + 30, 2), (Bytes{0x7F, 0x80}));
  EXPECT_EQ(Slice(file, 12528 + 44, 4), (Bytes{0, 0, 0, 1}));
  EXPECT_EQ(Slice(file, 12608 + 44, 4), (Bytes{0, 0, 0, 3}));
  // Frame entries at 12688 + 28 = 12716, in record order: group 0, 2, 1, 0.
  const size_t entry = 12716;
  EXPECT_EQ(file[entry + 2], 1);
  EXPECT_EQ(Slice(file, entry + 4, 4), (Bytes{0x00, 0x00, 0x08, 0x00}));
  EXPECT_EQ(file[entry + 28 + 2], 2);
  EXPECT_EQ(Slice(file, entry + 28 + 4, 4), (Bytes{0x00, 0x00, 0x20, 0x00}));
  // The empty group has 0 units but still owns a prefix, so its entry points at 6144 (0x1800).
  EXPECT_EQ(file[entry + 56 + 2], 0);
  EXPECT_EQ(Slice(file, entry + 56 + 4, 4), (Bytes{0x00, 0x00, 0x18, 0x00}));
  EXPECT_EQ(Slice(file, entry + 84 + 4, 4), (Bytes{0x00, 0x00, 0x08, 0x00}));
  // Trailer at 12828.
  EXPECT_EQ(Slice(file, 12828, 3), (Bytes{'w', 'z', 'f'}));
  EXPECT_EQ(Slice(file, 12828 + 2012, 4), (Bytes{0, 0, 0, 1}));
  EXPECT_EQ(Slice(file, 12828 + 2024, 4), (Bytes{0x00, 0x00, 0x31, 0x90}));  // 12688
  EXPECT_EQ(Slice(file, 12828 + 2032, 4), (Bytes{0x00, 0x00, 0x30, 0xA0}));  // 12448
  EXPECT_EQ(Slice(file, 12828 + 2036, 4), (Bytes{0, 0, 0, 2}));
  EXPECT_EQ(Slice(file, 12828 + 2044, 3), (Bytes{'W', 'z', 'f'}));
}

// The chosen places leave gaps but do not overlap: the record area covers 0 to 160, the frame
// index 200 to 284 and the group 400 to 4656. The trailer at 10000 ends the file at 12048.
TEST(WzfLayout, AreasPlacedBeforeTheGroupsAndATrailerAfterAHole) {
  WzfRecording recording = SharedGroupRecording();
  recording.layout.recordAreaAt = 0;
  recording.layout.frameIndexAt = 200;
  recording.layout.groupsAt = 400;
  recording.layout.trailerAt = 10000;
  const Bytes file = Written(recording);
  ASSERT_EQ(file.size(), 12048u);
  EXPECT_EQ(Slice(file, 80 + 44, 4), (Bytes{0, 0, 0, 2}));
  EXPECT_EQ(Slice(file, 228 + 4, 4), (Bytes{0x00, 0x00, 0x01, 0x90}));  // O = 400
  EXPECT_EQ(Slice(file, 560, 3000), Pattern(3000, 0x10));
  EXPECT_EQ(Slice(file, 4656, 10000 - 4656), Bytes(10000 - 4656, 0));
  EXPECT_EQ(Slice(file, 10000 + 2024, 4), (Bytes{0x00, 0x00, 0x00, 0xC8}));
  // Offset 0 is a real position here, since the record area opens the file.
  EXPECT_EQ(Slice(file, 10000 + 2032, 4), (Bytes{0, 0, 0, 0}));
}

TEST(WzfLayout, RecordingsThatCannotBeWrittenAreRefused) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain function pointer.
    void (*change)(WzfRecording*);
  };
  // The limits come from the field widths. A unit count is one byte, so 255 x 2048 + 1 bytes would
  // need 256 units, and offsets are 32 bits, so 4 GiB is the first that does not fit. The last
  // case puts the record area at 1000, inside the group that covers 0 to 4256.
  const Case cases[] = {
      {"a frame names a missing group", [](WzfRecording* r) { r->records[0].frames[1].group = 1; }},
      {"a group of 256 units", [](WzfRecording* r) { r->groups[0].resize(255 * 2048 + 1); }},
      {"a record area at 4 GiB", [](WzfRecording* r) { r->layout.recordAreaAt = wzfwriter::k4GiB; }},
      {"a group offset at 4 GiB", [](WzfRecording* r) { r->layout.groupOffsets[0] = wzfwriter::k4GiB; }},
      {"areas over the group", [](WzfRecording* r) { r->layout.recordAreaAt = 1000; }},
  };
  for (const Case& c : cases) {
    // Every case breaks a fresh recording, so a refusal can be put down to that single change.
    WzfRecording recording = SharedGroupRecording();
    c.change(&recording);
    std::string error;
    EXPECT_FALSE(wzfwriter::PlanWzf(recording, &error).has_value()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // The largest group that fits, 255 units or 522240 bytes, must still be accepted, which pins the
  // limit from the other side.
  WzfRecording largest = SharedGroupRecording();
  largest.groups[0].resize(255 * 2048);
  std::string error;
  EXPECT_TRUE(wzfwriter::PlanWzf(largest, &error).has_value()) << error;
}

}  // namespace
