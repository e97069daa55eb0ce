// Groups of random slot contents, written by the encoder side's group writer, read by both
// sides: large coefficients and extreme quantisers drive the 16-bit arithmetic into its
// saturating and wrapping corners (temporal sums, dequantisation products, the luma synthesis,
// the chunks' neighbour sums, the colour products), where the two readings must still agree.
// Detail slots longer than the 4,983 entries the conversion uses show where both stop.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "core_pictures.h"
#include "group_reader.h"
#include "qmxenc/group_writer.h"

namespace {

using qmxcheck::CoreCall;
using qmxcheck::DecodeWithCore;

const std::vector<int> kSingleOrder = {0, 16, 24, 8, 20, 4, 12, 28, 32};

int16_t RandomValue(std::mt19937& random) {
  switch (random() % 4) {
    case 0: return static_cast<int16_t>(static_cast<int>(random() % 65535) - 32767);  // any but -32768
    case 1: return static_cast<int16_t>(static_cast<int>(random() % 2001) - 1000);
    case 2: return static_cast<int16_t>(random() % 2 ? 32767 : -32767);
    default: return 0;
  }
}

qmxenc::GroupContent RandomContent(std::mt19937& random) {
  qmxenc::GroupContent content;
  const int pictures = std::array<int, 3>{2, 4, 8}[random() % 3];
  const bool lines576 = random() % 2;
  const int mode = static_cast<int>(random() % 3);
  const bool single = random() % 4 == 0;
  content.groupWord = qmxenc::GroupWordOf(pictures, lines576, mode, single);
  content.temporalMode = static_cast<int16_t>(static_cast<int>(random() % 4) - 1);
  for (uint8_t& flags : content.blockFlags) flags = static_cast<uint8_t>(random());
  const int blocks = (lines576 ? 36 : 30) * 24;
  const int detailPositions = (lines576 ? 144 : 120) * 96;
  std::set<int> written;
  for (int j = 0; j < 36; ++j) {
    if (!single || std::find(kSingleOrder.begin(), kSingleOrder.end(), j) != kSingleOrder.end()) written.insert(j);
  }
  for (int j : written) {
    qmxenc::GroupSlot& slot = content.slots[j];
    slot.quantiser16 = static_cast<int>(random() % 20);  // 16 and more: the band decodes to zero
    slot.first = mode == 2 ? static_cast<int>(random() % 24) : static_cast<int>(random() % 20) - 2;
    slot.second = mode == 2 ? static_cast<int>(random() % 24) : static_cast<int>(random() % 20) - 2;
    const bool detail = j >= 28;
    if (detail && mode != 2) continue;
    const int range = detail ? detailPositions : blocks * 8;
    const int count = static_cast<int>(random() % (detail ? 400 : 300));
    int position = -1;
    for (int e = 0; e < count; ++e) {
      position += 1 + static_cast<int>(random() % (2 * range / (count + 1) + 1));
      if (position > 65535) break;
      qmxenc::SlotEntry entry{static_cast<uint16_t>(position), {}};
      for (int16_t& v : entry.values) v = RandomValue(random);
      slot.entries.push_back(entry);
    }
  }
  return content;
}

void ExpectSameReading(const std::vector<uint8_t>& group, const std::string& label) {
  const qmxcheck::CoreOutput core = DecodeWithCore(group, CoreCall{});
  const std::vector<qmxtest::RgbPicture> reference = qmxtest::DecodeCodedGroup(group);
  ASSERT_FALSE(reference.empty()) << label << ": the reference reading refused the group";
  ASSERT_EQ(core.count, static_cast<int>(reference.size())) << label;
  EXPECT_FALSE(core.wroteOutside) << label;
  for (int i = 0; i < core.count; ++i) {
    std::string where;
    EXPECT_TRUE(qmxcheck::SamePicture(core.pictures[i], reference[i], &where)) << label << " picture " << i << ": "
                                                                                << where;
  }
}

TEST(RandomGroups, ReadTheSameOnBothSides) {
  std::mt19937 random(20240518);
  for (int round = 0; round < 40; ++round) {
    const qmxenc::GroupContent content = RandomContent(random);
    ExpectSameReading(qmxenc::WriteGroup(content), "round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

// A coding mode 2 detail slot of 6,000 entries, one per position: lines 0 to 62 of the even
// field lines; the conversion places entries up to the 4,983rd (its line 51 ends at entry
// 4,991), so from there on both readings fall back to the predictor alone.
TEST(RandomGroups, DetailLinesStopAtTheSlotsEntryCapOnBothSides) {
  qmxenc::GroupContent content;
  content.groupWord = qmxenc::GroupWordOf(4, false, 2, false);
  content.temporalMode = 1;  // no temporal transform for 4 pictures: field 0 alone holds the detail
  for (qmxenc::GroupSlot& slot : content.slots) slot.first = slot.second = 0;
  content.slots[28].second = 5;  // step 32
  for (int position = 0; position < 6000; ++position) {
    content.slots[28].entries.push_back(
        {static_cast<uint16_t>(position), {static_cast<int16_t>(position % 7 - 3), 1, -1, 2}});
  }
  const std::vector<uint8_t> group = qmxenc::WriteGroup(content);
  ExpectSameReading(group, "detail cap");

  // Rows past line 103 of field 0 (even line 51) show no detail: equal to a group whose detail
  // slot stops at entry 4,983.
  qmxenc::GroupContent capped = content;
  capped.slots[28].entries.resize(4983);
  const qmxcheck::CoreOutput whole = DecodeWithCore(group, CoreCall{});
  const qmxcheck::CoreOutput cut = DecodeWithCore(qmxenc::WriteGroup(capped), CoreCall{});
  ASSERT_EQ(whole.count, 4);
  ASSERT_EQ(cut.count, 4);
  std::string where;
  EXPECT_TRUE(qmxcheck::SamePicture(whole.pictures[0], cut.pictures[0], &where)) << where;
}

}  // namespace
