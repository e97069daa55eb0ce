/*
 * Checks the two ways a RegisteredFilter is filled: by decoding a binary blob and by converting a
 * REGFILTER2 structure. SampleRecord feeds the blob tests, which first prove that encoding and
 * decoding agree and then damage the blob in chosen places. The REGFILTER2 tests build version 1
 * and version 2 structures by hand and compare the resulting flags, counts and status codes.
 */
#include "graph/filter_record.h"

#include <gtest/gtest.h>
#include <uuids.h>

namespace {

using namespace lumora::dshow;

RegisteredFilter SampleRecord() {
  RegisteredFilter f;
  f.merit = MERIT_NORMAL + 3;
  RegisteredPin in;
  in.flags = REG_PINFLAG_B_RENDERER;
  // The second pair has GUID_NULL as its subtype, so the round trip also proves that an all-zero
  // GUID is kept as an entry of its own and not dropped.
  in.types = {{MEDIATYPE_Video, MEDIASUBTYPE_RGB24}, {MEDIATYPE_Video, GUID_NULL}};
  RegisteredPin out;
  out.flags = REG_PINFLAG_B_OUTPUT | REG_PINFLAG_B_MANY;
  out.instances = 2;
  out.category = FORMAT_VideoInfo;
  out.types = {{MEDIATYPE_Audio, MEDIASUBTYPE_PCM}};
  // Only the second pin has an instance count, a category and a medium, so the two pins take
  // different paths through the encoding.
  out.mediums = {{MEDIATYPE_Stream, 7, 9}};
  f.pins = {in, out};
  return f;
}

TEST(FilterRecordTest, FilterDataRoundTrips) {
  const RegisteredFilter original = SampleRecord();
  const std::vector<uint8_t> blob = EncodeFilterData(original);
  RegisteredFilter decoded;
  ASSERT_TRUE(DecodeFilterData(blob.data(), blob.size(), decoded));
  EXPECT_EQ(original.merit, decoded.merit);
  // The size checks are ASSERTs because the lines after them index into the vectors.
  ASSERT_EQ(2u, decoded.pins.size());
  EXPECT_EQ(REG_PINFLAG_B_RENDERER, decoded.pins[0].flags);
  ASSERT_EQ(2u, decoded.pins[0].types.size());
  EXPECT_TRUE(decoded.pins[0].types[0].minor == MEDIASUBTYPE_RGB24);
  EXPECT_TRUE(decoded.pins[0].types[1].minor == GUID_NULL);
  EXPECT_TRUE(decoded.pins[1].IsOutput());
  EXPECT_EQ(2u, decoded.pins[1].instances);
  EXPECT_TRUE(decoded.pins[1].category == FORMAT_VideoInfo);
  ASSERT_EQ(1u, decoded.pins[1].mediums.size());
  EXPECT_TRUE(decoded.pins[1].mediums[0].medium == MEDIATYPE_Stream);
  EXPECT_EQ(9u, decoded.pins[1].mediums[0].dw2);
}

// Any cut-short blob is refused, never read past its end (AddressSanitizer watches).
TEST(FilterRecordTest, EveryTruncationIsRefused) {
  const std::vector<uint8_t> blob = EncodeFilterData(SampleRecord());
  for (size_t size = 0; size < blob.size(); ++size) {
    // Copying the prefix into a vector of its own puts the end of the allocation right at the cut,
    // so a read one byte too far is caught. The loop stops short of blob.size(), since the whole
    // blob is valid.
    std::vector<uint8_t> cut(blob.begin(), blob.begin() + static_cast<ptrdiff_t>(size));
    RegisteredFilter decoded;
    EXPECT_FALSE(DecodeFilterData(cut.data(), cut.size(), decoded)) << "size " << size;
  }
}

TEST(FilterRecordTest, HugeCountsAndForeignBlobsAreRefused) {
  std::vector<uint8_t> blob = EncodeFilterData(SampleRecord());
  std::vector<uint8_t> hugePins = blob;
  // Bytes 8 to 11 are taken as the pin count, which becomes 0xFFFFFFFF. The decoder has to refuse
  // it, as the blob cannot hold that many pins.
  hugePins[8] = hugePins[9] = hugePins[10] = hugePins[11] = 0xFF;
  RegisteredFilter decoded;
  EXPECT_FALSE(DecodeFilterData(hugePins.data(), hugePins.size(), decoded));
  std::vector<uint8_t> foreign = blob;
  // Only the first byte differs from a valid blob, so the refusal must come from the leading bytes
  // and not from the size or the counts.
  foreign[0] = 0x02;  // Windows' own blobs start with a version number
  EXPECT_FALSE(DecodeFilterData(foreign.data(), foreign.size(), decoded));
  EXPECT_FALSE(DecodeFilterData(nullptr, 0, decoded));
}

TEST(FilterRecordTest, ReadsBothRegFilter2Versions) {
  const REGPINTYPES types[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_RGB32}};
  // The four BOOLs are bRendered, bOutput, bZero and bMany. TRUE, FALSE, FALSE, TRUE must
  // therefore turn into the version 2 flags B_RENDERER | B_MANY.
  const REGFILTERPINS v1Pins[] = {{nullptr, TRUE, FALSE, FALSE, TRUE, nullptr, nullptr, 1, types}};
  REGFILTER2 v1{};
  v1.dwVersion = 1;
  v1.dwMerit = MERIT_PREFERRED;
  v1.cPins = 1;
  v1.rgPins = v1Pins;
  RegisteredFilter fromV1;
  ASSERT_EQ(S_OK, RecordFromRegFilter2(v1, fromV1));
  EXPECT_EQ(static_cast<DWORD>(MERIT_PREFERRED), fromV1.merit);
  ASSERT_EQ(1u, fromV1.pins.size());
  EXPECT_EQ(static_cast<DWORD>(REG_PINFLAG_B_RENDERER | REG_PINFLAG_B_MANY), fromV1.pins[0].flags);

  const REGPINMEDIUM mediums[] = {{MEDIATYPE_Stream, 1, 2}};
  const REGFILTERPINS2 v2Pins[] = {{REG_PINFLAG_B_OUTPUT, 3, 1, types, 1, mediums, &FORMAT_None}};
  REGFILTER2 v2{};
  v2.dwVersion = 2;
  v2.dwMerit = MERIT_UNLIKELY;
  v2.cPins2 = 1;
  v2.rgPins2 = v2Pins;
  RegisteredFilter fromV2;
  ASSERT_EQ(S_OK, RecordFromRegFilter2(v2, fromV2));
  ASSERT_EQ(1u, fromV2.pins.size());
  EXPECT_TRUE(fromV2.pins[0].IsOutput());
  EXPECT_EQ(3u, fromV2.pins[0].instances);
  EXPECT_EQ(1u, fromV2.pins[0].mediums.size());
}

TEST(FilterRecordTest, BadRegFilter2IsRefused) {
  REGFILTER2 bad{};
  bad.dwVersion = 3;
  RegisteredFilter record;
  EXPECT_EQ(E_INVALIDARG, RecordFromRegFilter2(bad, record));
  bad.dwVersion = 2;
  // A count of 4 with a null array must be refused before any pin is read.
  bad.cPins2 = 4;
  bad.rgPins2 = nullptr;
  EXPECT_EQ(E_INVALIDARG, RecordFromRegFilter2(bad, record));
}

}  // namespace
