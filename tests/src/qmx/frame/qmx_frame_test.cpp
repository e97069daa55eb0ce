// The QMX frame: a hand-written frame read field by field, the refusals of frames whose header,
// entries or lengths run past the data, the flags, the writer against the same bytes, the
// recording flags, the pins' media type and the recorder-time conversion under several zones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "lumora/media_types.h"
#include "qmx/frame/qmx_frame_media_type.h"
#include "qmx/frame/qmx_frame_time.h"
#include "qmx/frame/qmx_frame_view.h"
#include "qmx/frame/qmx_frame_writer.h"

namespace {

// Two entries and 5 bytes of picture data: 56 + 16 + 5 = 77 bytes.
const std::vector<BYTE> kFrame = {
    0x4A, 0x02, 0x31, 0x80, 0x00, 0x00, 0x00, 0x4D,                    // "J", N 2, flags, JPEG, 77
    0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05,                    // frame number
    0x01, 0xC9, 0x4E, 0x50,                                            // 29,970,000
    'c', 'a', 'm', '0', '1', '.', 'w', 'z', 'f', 0, 0, 0, 0, 0, 0, 0,  // text
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0,                                                        // reserved
    0x5E, 0x0B, 0xE1, 0x00, 0x07, 0x80, 0x00, 0x01,                    // 1,577,836,800, 7, 0x80, 1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                    // an empty entry
    0xFF, 0xD8, 0x01, 0xFF, 0xD9,                                      // picture data
};

}  // namespace

// Multi-byte fields are big-endian: 01 C9 4E 50 reads as 29,970,000, which is 29.97 pictures per
// second in millionths. Flags 0x31 split into play mode 0x30, no boundary bit and skip factor 1.
TEST(QmxFrame, AFrameIsReadFieldByField) {
  QmxFrameView view;
  ASSERT_TRUE(view.Parse(kFrame.data(), static_cast<DWORD>(kFrame.size())));
  EXPECT_EQ(view.PictureCount(), 2);
  EXPECT_EQ(view.Flags(), 0x31);
  EXPECT_EQ(view.PlayMode(), kQmxPlayForwardFast);
  EXPECT_FALSE(view.IsBoundary());
  EXPECT_EQ(view.SkipFactor(), 1);
  EXPECT_EQ(view.PictureStride(), 2);
  EXPECT_TRUE(view.IsJpeg());
  EXPECT_EQ(view.TotalLength(), 77u);
  EXPECT_EQ(view.FrameNumber(), 0x0000000102030405ull);
  EXPECT_EQ(view.PictureRate(), 29970000u);
  EXPECT_STREQ(view.Text(), "cam01.wzf");
  const QmxPictureEntry first = view.Entry(0);
  EXPECT_EQ(first.time, 1577836800u);
  EXPECT_EQ(first.number, 7);
  EXPECT_EQ(first.flags, 0x80);
  EXPECT_EQ(first.unit, 1);
  EXPECT_EQ(view.Entry(1).time, 0u);
  // An index outside the entries, on either side, yields a zeroed time and does not read the
  // neighbouring bytes.
  EXPECT_EQ(view.Entry(2).time, 0u);  // past the entries
  EXPECT_EQ(view.Entry(-1).time, 0u);
  // The data starts at 56 + 2 x 8 = 72. The pointer leads into the parsed buffer itself, so that
  // buffer has to outlive the view.
  EXPECT_EQ(view.PictureData(), kFrame.data() + 72);
  EXPECT_EQ(view.PictureDataLength(), 5u);
}

// Works on a copy, so kFrame stays intact and calls can be nested to change several bytes.
// Changing byte 7 alone is enough to set the total length, as all totals here stay below 256.
std::vector<BYTE> Changed(size_t offset, BYTE value, std::vector<BYTE> frame = kFrame) {
  frame[offset] = value;
  return frame;
}

// Adds bytes behind the frame without touching the total length field, which still says 77.
std::vector<BYTE> Padded(size_t bytes) {
  std::vector<BYTE> frame = kFrame;
  frame.resize(frame.size() + bytes, 0);
  return frame;
}

// Three limits are tried around their edges: the sample must hold the 56-byte header, the total
// length must fit in the sample, and 56 + 8 per entry must fit in the total length. Two entries
// with a total of 72 fit exactly and are accepted. The sample length is passed separately from the
// vector, so a short sample needs no shorter buffer.
TEST(QmxFrame, FramesThatRunPastTheirDataAreRefused) {
  struct Case { const char* label; std::vector<BYTE> frame; DWORD sampleLength; bool accepted; } cases[] = {
      {"whole", kFrame, 77, true},
      {"a longer sample", Padded(1), 78, true},
      {"tag not J", Changed(0, 'K'), 77, false},
      {"total length above the sample", kFrame, 76, false},
      {"a sample shorter than the header", kFrame, 55, false},
      {"entries past the total length", Changed(1, 3), 77, false},  // 56 + 24 > 77
      {"no picture entries, no data", Changed(7, 56, Changed(1, 0)), 77, true},
      {"two entries, no data", Changed(7, 72), 77, true},
  };
  for (const Case& c : cases) {
    QmxFrameView view;
    EXPECT_EQ(view.Parse(c.frame.data(), c.sampleLength), c.accepted) << c.label;
  }
  QmxFrameView view;
  // Picks the last row, two entries without data, by its index; rows inserted before it would
  // shift the choice.
  ASSERT_TRUE(view.Parse(cases[7].frame.data(), 77));
  EXPECT_EQ(view.PictureDataLength(), 0u);
  // No entries with a skip factor: the stride stays 1.
  std::vector<BYTE> none = Changed(2, 0x13, Changed(7, 56, Changed(1, 0)));
  ASSERT_TRUE(view.Parse(none.data(), 77));
  // Skip factor 3 gives a stride of 6 on the two-entry frames of PlayModesAndDirection; with no
  // entries it has no effect.
  EXPECT_EQ(view.PictureStride(), 1);
  EXPECT_FALSE(view.Parse(nullptr, 100));
  // A text without its NUL ends at 32 characters.
  std::vector<BYTE> unterminated = kFrame;
  // The text follows 8 + 8 + 4 = 20 bytes of other fields and is 32 bytes long, so this fills all
  // of it.
  for (int i = 20; i < 52; ++i) unterminated[i] = 'x';
  ASSERT_TRUE(view.Parse(unterminated.data(), 77));
  EXPECT_EQ(std::string(view.Text()), std::string(32, 'x'));
}

// The flags byte holds the boundary in 0x80, the play mode in 0x70 and the skip factor in the low
// bits: 0xC3 is a boundary, mode 0x40, skip 3. Modes 0x20 and 0x40 are reverse whatever came
// before, while 0x50 keeps the direction passed as the second argument. The remaining modes count
// as forward even after reverse play.
TEST(QmxFrame, PlayModesAndDirection) {
  struct Case { BYTE flags; BYTE mode; bool boundary; int skip; bool reverseAfterForward; bool reverseAfterReverse; } cases[] = {
      {0x10, 0x10, false, 0, false, false}, {0x90, 0x10, true, 0, false, false}, {0x31, 0x30, false, 1, false, false},
      {0x20, 0x20, false, 0, true, true},   {0xC3, 0x40, true, 3, true, true},   {0x50, 0x50, false, 0, false, true},
      {0x00, 0x00, false, 0, false, false}, {0x70, 0x70, false, 0, false, false},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> frame = kFrame;
    frame[2] = c.flags;
    QmxFrameView view;
    ASSERT_TRUE(view.Parse(frame.data(), 77));
    // The cast makes a failure print the flags as a number, not as a character.
    EXPECT_EQ(view.PlayMode(), c.mode) << int(c.flags);
    EXPECT_EQ(view.IsBoundary(), c.boundary) << int(c.flags);
    EXPECT_EQ(view.SkipFactor(), c.skip) << int(c.flags);
    // Skip 3 gives 6, and skip 0 gives 1, so the stride is never 0.
    EXPECT_EQ(view.PictureStride(), c.skip ? 2 * c.skip : 1) << int(c.flags);
    EXPECT_EQ(QmxPlayModeIsReverse(view.PlayMode(), false), c.reverseAfterForward) << int(c.flags);
    EXPECT_EQ(QmxPlayModeIsReverse(view.PlayMode(), true), c.reverseAfterReverse) << int(c.flags);
  }
}

TEST(QmxFrame, TheWriterComposesTheSameBytes) {
  const QmxPictureEntry entries[2] = {{1577836800, 7, 0x80, 1}, {0, 0, 0, 0}};
  const QmxFrameFields fields = {0x31, 0x80, 0x0000000102030405ull, 29970000, "cam01.wzf"};
  const BYTE data[5] = {0xFF, 0xD8, 0x01, 0xFF, 0xD9};
  // The 0xEE filler shows whether the writer touches anything behind the 77 bytes it reports.
  std::vector<BYTE> out(200, 0xEE);
  ASSERT_EQ(WriteQmxFrame(fields, entries, 2, data, 5, out.data(), 200), 77u);
  EXPECT_EQ(std::vector<BYTE>(out.begin(), out.begin() + 77), kFrame);
  EXPECT_EQ(out[77], 0xEE);
  // Too small a buffer, or too many entries, writes nothing.
  std::vector<BYTE> small(76, 0xEE);
  // 76 is one byte short of the frame.
  EXPECT_EQ(WriteQmxFrame(fields, entries, 2, data, 5, small.data(), 76), 0u);
  // The picture count is a single byte, so 256 cannot be stored. The array has just two entries,
  // so the refusal has to come before any entry is read.
  EXPECT_EQ(WriteQmxFrameHeader(fields, entries, 256, 0, out.data(), 200), 0u);
  // The header area alone, the total length counting the data behind it.
  std::vector<BYTE> header(72);
  // The buffer has room for 56 + 16 bytes only, yet the length field must say 77, or the
  // comparison with the start of kFrame fails.
  ASSERT_EQ(WriteQmxFrameHeader(fields, entries, 2, 5, header.data(), 72), 72u);
  EXPECT_EQ(header, std::vector<BYTE>(kFrame.begin(), kFrame.begin() + 72));
}

// The field has 32 bytes, the last kept for the NUL. Longer texts lose their beginning: 9 b's and
// 31 c's come out as the 31 c's alone.
TEST(QmxFrame, TextsOf31CharactersOrMoreKeepTheirLast31) {
  struct Case { std::string text; std::string field; } cases[] = {
      {std::string(30, 'a'), std::string(30, 'a')},
      {std::string(9, 'b') + std::string(31, 'c'), std::string(31, 'c')},
      {"x" + std::string(30, 'd'), "x" + std::string(30, 'd')},  // 31 characters: all are the last 31
      {"", ""},
  };
  for (const Case& c : cases) {
    BYTE field[32];
    // Filled with a non-zero value first, so the zeros found afterwards must have been written by
    // the copy.
    std::memset(field, 0xEE, sizeof field);
    CopyQmxFrameText(field, c.text.c_str());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(field)), c.field) << c.text;
    // Starts at the terminator and runs to the end of the field, so no old bytes may remain behind
    // a short text.
    for (size_t i = c.field.size(); i < 32; ++i) EXPECT_EQ(field[i], 0) << c.text << " " << i;
  }
}

// Speeds lose their fraction, so 1.9 gives the same 0x10 as 1.0. The reverse argument decides the
// direction, not the sign of the speed: reverse at 1.0 with a boundary is 0x20 + 0x80 = 0xA0. A
// step is 0x50 in both directions and carries no boundary bit, as the row with reverse, -2.0 and a
// boundary shows with 0x51.
TEST(QmxFrame, FlagsOfFramesMadeFromRecordings) {
  struct Case { bool step; bool reverse; double speed; bool boundary; BYTE flags; } cases[] = {
      {false, false, 1.0, false, 0x10}, {false, false, 1.0, true, 0x90}, {false, false, 4.0, false, 0x31},
      {false, false, 1.9, false, 0x10}, {false, false, 0.5, false, 0x30},  // 0 counts as magnitude 1
      {true, false, 1.0, false, 0x50},  {true, false, 4.0, false, 0x51},  {true, true, -2.0, true, 0x51},
      {false, true, -1.0, false, 0x20}, {false, true, 1.0, true, 0xA0},   {false, true, -4.0, false, 0x41},
      {false, true, -0.5, false, 0x20},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComposeQmxFrameFlags(c.step, c.reverse, c.speed, c.boundary), c.flags)
        << c.step << " " << c.reverse << " " << c.speed << " " << c.boundary;
}

// Position 0 is the only one that yields a type. Positions 1 and 2 answer differently, an error
// and the end of the list, and both answers are pinned here.
TEST(QmxFrame, PinsOfferOneMediaType) {
  CCritSec lock;
  struct Case { int position; HRESULT result; } cases[] = {{-1, E_INVALIDARG}, {0, S_OK}, {1, E_INVALIDARG}, {2, VFW_S_NO_MORE_ITEMS}};
  for (const Case& c : cases) {
    CMediaType type;
    EXPECT_EQ(GetQmxFrameMediaType(&lock, c.position, &type), c.result) << c.position;
  }
  CMediaType type;
  ASSERT_EQ(GetQmxFrameMediaType(&lock, 0, &type), S_OK);
  EXPECT_EQ(*type.Type(), MEDIATYPE_Video);
  EXPECT_EQ(*type.Subtype(), MEDIASUBTYPE_QmxFrame);
  EXPECT_EQ(*type.FormatType(), GUID_NULL);
  // The format type is GUID_NULL, yet a block of 18 zero bytes is still attached.
  ASSERT_EQ(type.FormatLength(), 18u);
  for (ULONG i = 0; i < 18; ++i) EXPECT_EQ(type.Format()[i], 0) << i;
  // Written out in full because the check above compares the constant only with itself; this one
  // fails if its value changes.
  const GUID subtype = {0xFEB0495C, 0xC115, 0x488A, {0x95, 0x9B, 0x0E, 0xC1, 0x51, 0x2F, 0x44, 0x4B}};
  EXPECT_EQ(MEDIASUBTYPE_QmxFrame, subtype);
}

// Each time has the zone's offset subtracted first and must come back whole. In Tokyo _timezone is
// -32,400, so 1,577,836,800 is passed as 1,577,869,200. The list has a January and a July date, so
// zones with daylight saving are tried in both halves of the year, and 4,000,000,000 lies beyond
// the signed 32-bit range. The checks are EXPECTs, so a failure still reaches the restoring of TZ
// at the end.
TEST(QmxFrame, RecorderTimesComeBackUnchangedInEveryZone) {
  const char* saved = std::getenv("TZ");
  // Copied now, because setenv may invalidate the pointer getenv returned.
  const std::string previous = saved ? saved : "";
  for (const char* zone : {"UTC", "Asia/Tokyo", "America/New_York", "Europe/Berlin", "Australia/Adelaide"}) {
    setenv("TZ", zone, 1);
    // Makes the C library read TZ again and update _timezone, which the subtraction below depends
    // on.
    tzset();
    // From 1990-01-02 on (west of UTC the subtraction takes 1990-01-01 itself below 1990).
    for (DWORD seconds : {631238400u, 1577836800u, 1593561600u, 4000000000u}) {
      const DWORD passed = static_cast<DWORD>(static_cast<LONGLONG>(seconds) - _timezone);
      EXPECT_EQ(SecondsToTime(passed), static_cast<LONGLONG>(seconds)) << zone << " " << seconds;
    }
  }
  // Times before 1990 come out modulo 2^32 from 1990 on: 0 is 2^32 seconds later.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(SecondsToTime(0), 4294967296LL);
  // The limit itself is not moved up by 2^32.
  EXPECT_EQ(SecondsToTime(kSecondsTo1990), 631152000LL);
  // Tells a TZ that was unset from one that was empty; only the copy is used for the value.
  if (saved) {
    setenv("TZ", previous.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  // Without this call later tests in the same process would keep running under UTC.
  tzset();
}
