// The RawFrame parser and the frame-information delay on their own: tags against the stream
// modes, the notices, malformed headers refused without reading past them, and the lag.
#include <gtest/gtest.h>

#include <memory>

#include "jpeg/adapters/raw_data/raw_data_frame.h"
#include "raw_frames.h"

namespace jpegtest {
namespace {

struct TagCase {
  const char* name;
  LONG mode;
  std::vector<RawTag> tags;
  std::vector<WPARAM> notices;
};

class RawFrameTags : public ::testing::TestWithParam<TagCase> {};

// Mismatched kinds and variants are told but the frame is still taken.
TEST_P(RawFrameTags, NoticesFollowTheStreamMode) {
  const TagCase& c = GetParam();
  const std::vector<BYTE> frame = MakeRawFrame(c.tags, {1, 2, 3, 4, 5});
  const RawFrameParse parse = ParseRawFrame(frame.data(), static_cast<DWORD>(frame.size()), c.mode);
  EXPECT_TRUE(parse.accepted);
  EXPECT_EQ(parse.notices, c.notices);
  EXPECT_EQ(parse.dataLength, 5u);
  EXPECT_EQ(frame[parse.dataOffset], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RawFrameTags,
    ::testing::Values(TagCase{"Mode0Kind0", 0, {KindTag(0), VariantTag(0)}, {}},
                      TagCase{"Mode0Kind1", 0, {KindTag(1)}, {1}},
                      TagCase{"Mode0Variant1", 0, {VariantTag(1)}, {3}},
                      TagCase{"Mode1Kind1Variant2", 1, {KindTag(1), VariantTag(2)}, {}},
                      TagCase{"Mode1Kind3", 1, {KindTag(3)}, {1}},
                      TagCase{"Mode1Variant3", 1, {VariantTag(3)}, {3}},
                      TagCase{"Mode1VariantFF02", 1, {VariantTag(0xFF02)}, {5}},
                      TagCase{"Mode3Kind4Variant3", 3, {KindTag(4), VariantTag(3)}, {}},
                      TagCase{"Mode3Kind1", 3, {KindTag(1)}, {1}},
                      TagCase{"Mode3Variant4", 3, {VariantTag(4)}, {3}},
                      TagCase{"Mode3VariantFF03", 3, {VariantTag(0xFF03)}, {5}},
                      TagCase{"BothWrong", 1, {KindTag(0), VariantTag(0xFF01)}, {1, 5}},
                      TagCase{"UnknownTagSkipped", 0, {RawTag{0x7777, {9, 9, 9, 9, 9, 9}}, KindTag(0)}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RawFrameInfoTags, TimeZoneAndHundredthsAreRead) {
  const std::vector<BYTE> frame = MakeRawFrame({TimeTag(1300000000, 1, 9, 30, 0), HundredthsTag(25), KindTag(4)}, {7});
  const RawFrameParse parse = ParseRawFrame(frame.data(), static_cast<DWORD>(frame.size()), 3);
  ASSERT_TRUE(parse.accepted);
  EXPECT_EQ(parse.info.time, 1300000000u);
  EXPECT_EQ(parse.info.zoneSign, 1);
  EXPECT_EQ(parse.info.zoneHours, 9);
  EXPECT_EQ(parse.info.zoneMinutes, 30);
  EXPECT_EQ(parse.info.summerTime, 0);
  EXPECT_EQ(parse.info.hundredths, 25);
  EXPECT_TRUE(parse.streamKindFour);
}

// A tag length below 4 ends the list there; what follows is not read as tags.
TEST(RawFrameInfoTags, ShortTagLengthEndsTheList) {
  std::vector<BYTE> frame = MakeRawFrame({RawTag{0x0020, {}}, KindTag(1)}, {7});
  frame[8 + 3] = 2;  // the first tag's length
  const RawFrameParse parse = ParseRawFrame(frame.data(), static_cast<DWORD>(frame.size()), 0);
  EXPECT_TRUE(parse.accepted);
  EXPECT_TRUE(parse.notices.empty());
}

struct MalformedCase {
  const char* name;
  std::vector<BYTE> frame;
  std::vector<WPARAM> notices;
  bool debuggerLine;
};

std::vector<BYTE> WithHeaderLength(DWORD header) {
  std::vector<BYTE> frame = MakeRawFrame({KindTag(0)}, {1, 2, 3});
  PutBig32(frame.data() + 4, header);
  return frame;
}

std::vector<BYTE> WithTotalLength(DWORD total) {
  std::vector<BYTE> frame = MakeRawFrame({KindTag(0)}, {1, 2, 3});
  PutBig32(frame.data(), total);
  return frame;
}

// A tag whose length runs past the header's end.
std::vector<BYTE> WithLongTag() {
  std::vector<BYTE> frame = MakeRawFrame({KindTag(0)}, std::vector<BYTE>(100, 5));
  frame[8 + 3] = 60;
  return frame;
}

// A header whose last 2 bytes cannot hold a tag head.
std::vector<BYTE> WithPartialTagHead() {
  std::vector<BYTE> frame = MakeRawFrame({KindTag(0)}, {1, 2});
  PutBig32(frame.data() + 4, 8 + 8 + 2);
  return frame;
}

class RawFrameMalformed : public ::testing::TestWithParam<MalformedCase> {};

// The frame is copied to a buffer of exactly its size, so AddressSanitizer sees any read past it.
TEST_P(RawFrameMalformed, IsRefusedWithoutReadingPastIt) {
  const MalformedCase& c = GetParam();
  std::unique_ptr<BYTE[]> exact(new BYTE[c.frame.size()]);
  std::copy(c.frame.begin(), c.frame.end(), exact.get());
  const RawFrameParse parse = ParseRawFrame(exact.get(), static_cast<DWORD>(c.frame.size()), 0);
  EXPECT_FALSE(parse.accepted);
  EXPECT_EQ(parse.notices, c.notices);
  EXPECT_EQ(parse.refusal != nullptr, c.debuggerLine);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, RawFrameMalformed,
    ::testing::Values(MalformedCase{"TotalBelowSize", WithTotalLength(10), {2}, false},
                      MalformedCase{"TotalAboveSize", WithTotalLength(5000), {2}, false},
                      MalformedCase{"HeaderBelowFixedPart", WithHeaderLength(4), {4}, false},
                      MalformedCase{"HeaderZero", WithHeaderLength(0), {4}, false},
                      MalformedCase{"HeaderPastTotal", WithHeaderLength(100), {4}, false},
                      MalformedCase{"HeaderHuge", WithHeaderLength(0xFFFFFFF0u), {4}, false},
                      MalformedCase{"TagPastHeader", WithLongTag(), {}, true},
                      MalformedCase{"PartialTagHead", WithPartialTagHead(), {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RawFrameInfoDelay, DelayTwoLagsOneFrameAndShowsTheInitialValueFirst) {
  RawFrameInfoDelay delay;
  RawFrameInfo info;
  std::vector<WORD> seen;
  for (WORD h = 1; h <= 4; ++h) {
    info.hundredths = h;
    seen.push_back(delay.Next(info, TRUE, 2).hundredths);
  }
  EXPECT_EQ(seen, (std::vector<WORD>{0, 1, 2, 3}));
  EXPECT_EQ(RawFrameInfo{}.summerTime, 1) << "the initial value";
}

TEST(RawFrameInfoDelay, DelayOneZeroOrUnarmedShowTheFrameAtOnce) {
  for (auto [armed, frames] : {std::pair<BOOL, LONG>{TRUE, 1}, {TRUE, 0}, {FALSE, 2}}) {
    RawFrameInfoDelay delay;
    RawFrameInfo info;
    for (WORD h = 1; h <= 3; ++h) {
      info.hundredths = h;
      EXPECT_EQ(delay.Next(info, armed, frames).hundredths, h) << armed << " " << frames;
    }
  }
}

}  // namespace
}  // namespace jpegtest
