// Coded picture groups through the decoder: fields stretched to frames or sent as they are,
// the row order, a requested picture size that needs no scaling, a group of the other line
// standard, a 576-line group under the default settings (sizes from the picture's own
// header), and output rows that are not a multiple of 4 bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "decoder_test_support.h"
#include "qmxenc/encoder.h"
#include "test_pictures.h"

namespace qmxdectest {
namespace {

using lumora::sinks::CapturedSample;

// The rows (bottom-up, as the core writes them) of picture `index` of a direct core call.
std::vector<BYTE> CoreRows(const std::vector<BYTE>& group, int index, int sizeIndex = 0, int nativeSize = 1) {
  std::vector<std::vector<BYTE>> storage(8, std::vector<BYTE>(kDecoderCoreBitmapBytes));
  BYTE* bitmaps[8];
  for (int i = 0; i < 8; ++i) bitmaps[i] = storage[i].data();
  DecoderCorePicture records[8];
  const int count = DecoderCoreDecode(0, group.data(), static_cast<DWORD>(group.size()), bitmaps, 0, 0, sizeIndex,
                                      records, nativeSize);
  if (index >= count) return {};
  DecoderCoreBitmapInfo info{};
  if (!DecoderCoreReadBitmapInfo(bitmaps[index], kDecoderCoreBitmapBytes, &info)) return {};
  return std::vector<BYTE>(bitmaps[index] + 54, bitmaps[index] + info.bitmapSize);
}

std::vector<BYTE> ReversedRows(const std::vector<BYTE>& rows, size_t rowBytes) {
  std::vector<BYTE> out(rows.size());
  const size_t height = rows.size() / rowBytes;
  for (size_t r = 0; r < height; ++r) {
    std::copy_n(&rows[r * rowBytes], rowBytes, &out[(height - 1 - r) * rowBytes]);
  }
  return out;
}

// A bottom-up picture of `height` rows made taller by repeating rows (nearest row).
std::vector<BYTE> NearestRows(const std::vector<BYTE>& rows, size_t rowBytes, size_t height) {
  const size_t from = rows.size() / rowBytes;
  std::vector<BYTE> out(rowBytes * height);
  for (size_t r = 0; r < height; ++r) std::copy_n(&rows[(r * from / height) * rowBytes], rowBytes, &out[r * rowBytes]);
  return out;
}

// ffmpeg's moving test pattern as a group.
std::vector<BYTE> PatternGroup(int pictures, bool lines576) {
  qmxenc::EncoderOptions options;
  options.pictures = pictures;
  options.standard = lines576 ? qmxenc::LineStandard::Lines576 : qmxenc::LineStandard::Lines480;
  const qmxenc::EncodedGroup encoded = qmxenc::EncodeGroup(qmxtest::InputsFor(options, "testsrc2"), options);
  EXPECT_TRUE(encoded.ok()) << encoded.error;
  return std::vector<BYTE>(encoded.bytes.begin(), encoded.bytes.end());
}

class CorePath : public DecoderGraph {
 protected:
  std::vector<CapturedSample> Play(const std::vector<BYTE>& group, int count) {
    const size_t before = sink_->SampleCount();
    next_ += 10;
    EXPECT_EQ(S_OK, Push(Frame(group, 0x10, Times(count, next_), kFastRate)));
    return WaitForDelivered(static_cast<size_t>(count), before);
  }
  uint32_t next_ = 1400000000;
};

TEST_F(CorePath, FieldsAreStretchedToTheOutputFrames) {
  Start();
  const std::vector<BYTE> group = PatternGroup(4, false);
  const std::vector<CapturedSample> samples = Play(group, 4);
  ASSERT_EQ(samples.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(samples[i].data.size(), 720u * 480u * 3u);
    const Closeness closeness = Compare(samples[i].data, NearestRows(CoreRows(group, i), 2160, 480));
    EXPECT_LT(closeness.meanDifference, 4.0) << i;
    EXPECT_LT(closeness.farShare, 0.01) << i;
  }
}

TEST_F(CorePath, WithoutStretchingTheCoresRowsGoOutAsTheyAre) {
  ASSERT_EQ(S_OK, decoder_->put_Stretch(0));
  Start();
  const std::vector<BYTE> group = PatternGroup(4, false);
  for (const bool bottomUp : {true, false}) {
    ASSERT_EQ(S_OK, decoder_->put_BottomUp(bottomUp ? 1 : 0));
    const std::vector<CapturedSample> samples = Play(group, 4);
    ASSERT_EQ(samples.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      const std::vector<BYTE> rows = CoreRows(group, i);
      ASSERT_EQ(rows.size(), 720u * 240u * 3u);
      EXPECT_TRUE(samples[i].data == (bottomUp ? rows : ReversedRows(rows, 2160))) << i << " bottom-up " << bottomUp;
    }
  }
}

TEST_F(CorePath, ARequestedSizeOfTheOutputNeedsNoScaling) {
  ASSERT_EQ(S_OK, decoder_->put_VideoSize(0, 1));
  ASSERT_EQ(S_OK, decoder_->put_OutputSize(360, 240));
  Start();
  const std::vector<BYTE> group = PatternGroup(2, false);
  const std::vector<CapturedSample> samples = Play(group, 2);
  ASSERT_EQ(samples.size(), 2u);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(samples[i].data == CoreRows(group, i, 1, 0)) << i;
  // Size index 2 is 240 pixels wide: the core's 240-wide size.
  ASSERT_EQ(S_OK, decoder_->put_VideoSize(0, 2));
  ASSERT_EQ(S_OK, decoder_->put_Stretch(0));
  const std::vector<CapturedSample> narrow = Play(group, 2);
  ASSERT_EQ(narrow.size(), 2u);
  EXPECT_TRUE(narrow[0].data == CoreRows(group, 0, 3, 0));
  EXPECT_EQ(narrow[0].data.size(), 240u * 160u * 3u);
}

TEST_F(CorePath, AGroupOfTheOtherLineStandardGivesNoPictureAtARequestedSize) {
  ASSERT_EQ(S_OK, decoder_->put_VideoSize(0, 1));
  Start();
  EXPECT_EQ(S_OK, Push(Frame(GreyGroup(4, true), 0x10, Times(4, 100), kFastRate)));
  EXPECT_EQ(QueueCount(), 0);
  ASSERT_EQ(S_OK, decoder_->put_VideoSize(1, 1));  // the standard of the group: its pictures come
  EXPECT_EQ(QueuedInOrder([&] { Push(Frame(GreyGroup(4, true), 0x10, Times(4, 200), kFastRate)); }),
            (std::vector<int>{0, 1, 2, 3}));
}

// Under the default settings a group keeps its own size: 576-line frames of a 2-picture group
// are scaled to the 720 x 480 output, or (stretching off) sent top-down, cut to the sample.
TEST_F(CorePath, A576LineGroupUnderTheDefaultSettingsKeepsItsOwnSize) {
  Start();
  const std::vector<BYTE> group = PatternGroup(2, true);
  const std::vector<CapturedSample> scaled = Play(group, 2);
  ASSERT_EQ(scaled.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(scaled[i].data.size(), 720u * 480u * 3u);
    const Closeness closeness = Compare(scaled[i].data, NearestRows(CoreRows(group, i), 2160, 480));
    EXPECT_LT(closeness.meanDifference, 8.0) << i;
  }
  ASSERT_EQ(S_OK, decoder_->put_Stretch(0));
  ASSERT_EQ(S_OK, decoder_->put_BottomUp(0));
  const std::vector<CapturedSample> cut = Play(group, 2);
  ASSERT_EQ(cut.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const std::vector<BYTE> reversed = ReversedRows(CoreRows(group, i), 2160);
    ASSERT_EQ(cut[i].data.size(), 720u * 480u * 3u);
    EXPECT_TRUE(std::equal(cut[i].data.begin(), cut[i].data.end(), reversed.begin())) << i;
  }
}

// 714 pixels of 3 bytes make rows of 2,142 bytes, padded to 2,144 as the output type counts
// them: the whole picture arrives, every row complete.
TEST_F(CorePath, OutputRowsArePaddedToFourBytesEverywhere) {
  ASSERT_EQ(S_OK, decoder_->put_OutputSize(714, 480));
  Start();
  const std::vector<CapturedSample> samples = Play(GreyGroup(4), 4);
  ASSERT_EQ(samples.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(samples[i].data.size(), 2144u * 480u) << i;
    EXPECT_EQ(samples[i].bufferSize, 2144 * 480);
    const BYTE grey = samples[i].data[0];
    size_t wrong = 0;
    for (size_t row = 0; row < 480; ++row) {
      for (size_t x = 0; x < 2144; ++x) wrong += samples[i].data[row * 2144 + x] != (x < 2142 ? grey : 0);
    }
    EXPECT_EQ(wrong, 0u) << i;
  }
}

}  // namespace
}  // namespace qmxdectest
