// The header copies the frame information getters answer from: the pin's rules (a short
// frame, a first picture time of a day or less, the daylight byte reduced to its bit), the
// texts of the two picture times, and the getters on the frames of the simulated recorder.
#include <cstring>

#include "curl_client.h"
#include "qmx/http_receiver/qmx_header_copy.h"
#include "recorder_fixture.h"

namespace qmxrecvtest {
namespace {

using Bytes = std::vector<BYTE>;
using Q = IQmxHttpReceiver;

Bytes FrameWith(size_t size, DWORD firstTime, BYTE flags) {
  Bytes frame(size);
  for (size_t i = 0; i < size; ++i) frame[i] = static_cast<BYTE>(i * 7 + 1);
  if (size >= 60) {
    for (int i = 0; i < 4; ++i) frame[56 + i] = static_cast<BYTE>(firstTime >> (24 - 8 * i));
  }
  if (size >= 62) frame[61] = flags;
  return frame;
}

DWORD TimeOf(const QmxHeaderCopy& copy) { return copy.FirstPictureTime(); }

TEST(QmxHeaderCopy, ThePinsCopyOfADeliveredFrame) {
  QmxHeaderCopy copy;
  Bytes frame = FrameWith(300, 1272715200, 0x80);
  copy.TakeDelivered(frame.data(), static_cast<DWORD>(frame.size()));
  EXPECT_EQ(TimeOf(copy), 1272715200u);
  EXPECT_EQ(copy.FirstPictureFlags(), 1);
  EXPECT_EQ(std::memcmp(copy.bytes, frame.data(), 61), 0);
  EXPECT_EQ(std::memcmp(copy.bytes + 62, frame.data() + 62, 58), 0);
  // A first picture time of 86,400 or less keeps the time the copy had; the rest is new.
  for (DWORD noTime : {0u, 1u, 86400u}) {
    Bytes next = FrameWith(200, noTime, 0x7F);
    next[1] = 9;
    copy.TakeDelivered(next.data(), static_cast<DWORD>(next.size()));
    EXPECT_EQ(TimeOf(copy), 1272715200u) << noTime;
    EXPECT_EQ(copy.PictureCount(), 9);
    EXPECT_EQ(copy.FirstPictureFlags(), 0);
  }
  Bytes later = FrameWith(200, 86401, 0);
  copy.TakeDelivered(later.data(), static_cast<DWORD>(later.size()));
  EXPECT_EQ(TimeOf(copy), 86401u);
}

TEST(QmxHeaderCopy, AShortFrameFillsWhatItHasAndZerosTheRest) {
  QmxHeaderCopy copy;
  Bytes big = FrameWith(300, 1272715200, 0);
  copy.TakeDelivered(big.data(), 300);
  Bytes small = FrameWith(40, 0, 0);
  copy.TakeDelivered(small.data(), 40);
  EXPECT_EQ(std::memcmp(copy.bytes, small.data(), 40), 0);
  for (DWORD i = 40; i < kQmxHeaderCopyBytes; ++i) {
    if (i >= 56 && i < 60) continue;  // the kept time
    EXPECT_EQ(copy.bytes[i], 0) << i;
  }
  EXPECT_EQ(TimeOf(copy), 1272715200u);
  copy.TakeDelivered(small.data(), 0);
  EXPECT_EQ(copy.PictureCount(), 0);
}

TEST(QmxHeaderCopy, PictureTimeTexts) {
  char text[kQmxPictureTimeTextBytes + 8];
  std::memset(text, 'x', sizeof text);
  FormatQmxPictureTime(1272715200, nullptr, text);
  EXPECT_STREQ(text, "2010/05/01 12:00:00");
  const BYTE number = 7;
  FormatQmxPictureTime(1272715200, &number, text);
  EXPECT_STREQ(text, "2010/05/01 12:00:00:070");
  FormatQmxPictureTime(0, &number, text);
  EXPECT_STREQ(text, "");
  // A number above 99 gives four digits: the text stops at the 24-byte buffer's end.
  std::memset(text, 'x', sizeof text);
  const BYTE large = 255;
  FormatQmxPictureTime(1272715200, &large, text);
  EXPECT_STREQ(text, "2010/05/01 12:00:00:255");
  EXPECT_EQ(text[kQmxPictureTimeTextBytes], 'x');
}

class QmxFrameGetters : public RecorderTest {};

TEST_F(QmxFrameGetters, TheDeliveredAndReceivedFramesHeaders) {
  devicesim::QmxRecorderConfig config;
  config.entryFlags = 0x80;
  config.unit = 7;
  config.text = "FRONT DOOR";
  config.fastSkipFactor = 3;
  StartRunning(config);
  ASSERT_EQ(receiver_->put_PlaySpeed(8.0), S_OK);
  ASSERT_EQ(receiver_->Play(nullptr), S_OK);       // from the recording's start
  ASSERT_EQ(receiver_->Play(nullptr), S_OK);       // fast forward
  ASSERT_TRUE(WaitUntil([&] {
    const auto frames = Delivered();
    return !frames.empty() && (frames.back()[2] & 0x70) == 0x30;
  }, 10000));
  ASSERT_EQ(receiver_->Pause(), S_OK);
  const auto frames = Delivered();
  const std::vector<BYTE>& last = frames.back();
  ASSERT_EQ(last[2], 0x33);  // fast forward, skip factor 3
  char text[64] = {};
  receiver_->get_FrameText(text);
  EXPECT_STREQ(text, "FRONT DOOR");
  ULONGLONG number = 0;
  receiver_->get_FrameNumber(&number);
  EXPECT_EQ(number, (static_cast<ULONGLONG>(qmxtest::Be32(last, 8)) << 32) | qmxtest::Be32(last, 12));
  LONG value = 0;
  receiver_->get_FrameCoding(&value);
  EXPECT_EQ(value, 2);
  DWORD word = 0;
  receiver_->get_FrameLength(&word);
  EXPECT_EQ(word, last.size());
  receiver_->get_FrameRate(&word);
  EXPECT_EQ(word, 30000000u);
  receiver_->get_PictureWord(&word);
  EXPECT_EQ(word, (static_cast<DWORD>(last[60]) << 24) | (1u << 16) | 7u);  // number, flags reduced to 1, unit
  receiver_->get_PictureUnit(&value);
  EXPECT_EQ(value, 7);
  receiver_->get_FrameModeClass(&value);
  EXPECT_EQ(value, 2);
  receiver_->get_SkipFactor(&value);
  EXPECT_EQ(value, 3);
  receiver_->get_PictureDaylightFlag(&value);
  EXPECT_EQ(value, 1);
  for (auto reserved : {&Q::get_FrameReserved1, &Q::get_FrameReserved2, &Q::get_FrameReserved3, &Q::get_FrameReserved4}) {
    value = 9;
    EXPECT_EQ((receiver_->*reserved)(&value), S_OK);
    EXPECT_EQ(value, 0);
  }
  receiver_->get_PictureTime(text);
  const time_t when = qmxtest::Be32(last, 56);
  std::tm utc{};
  gmtime_r(&when, &utc);
  char expected[64];
  std::strftime(expected, sizeof expected, "%Y/%m/%d %H:%M:%S", &utc);
  EXPECT_STREQ(text, expected);
  // The received copy is of the last frame the thread received, its daylight byte as it came.
  receiver_->get_ReceivedPictureDaylightFlag(&value);
  EXPECT_EQ(value, 0x80);
  receiver_->get_ReceivedPictureTime(text);
  EXPECT_EQ(std::string(text).substr(0, 20), std::string(expected) + ":");
  EXPECT_EQ(std::strlen(text), 23u);
}

}  // namespace
}  // namespace qmxrecvtest
