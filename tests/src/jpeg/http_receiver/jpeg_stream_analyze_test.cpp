// The multipart picture analyser on its own: boundaries, markers, the device frame header,
// codec detection, blob tags and the limits, over hand-made and tool-made streams.
#include <gtest/gtest.h>

#include "analyzer_fakes.h"
#include "devicesim/test_pictures.h"
#include "jpeg/http_receiver/stream/jpeg_stream_analyze.h"

using namespace jpeg_live_test;

namespace {

class Analyzer : public ::testing::Test {
 protected:
  void SetUp() override { analyzer_.SetOwner(&owner_); }
  int Analyze(const Bytes& data) {
    data_ = data;
    analyzer_.SetInput(data_.data(), static_cast<DWORD>(data_.size()));
    return analyzer_.AnalyzeHttpSession();
  }
  Bytes PictureBytes() const { return Bytes(analyzer_.Picture(), analyzer_.Picture() + analyzer_.PictureLength()); }

  FakeOwner owner_;
  CJpegStreamAnalyze analyzer_;
  Bytes data_;
};

Bytes HeaderTags() {
  return Concat({TimeTag(17, 1300000000, 0, 9, 0, 0), Tag(18, Be16(25))});
}

}  // namespace

TEST_F(Analyzer, LivePartWithFrameHeaderGivesThePictureAndItsTime) {
  const Bytes picture = FakePicture(HeaderTags());
  const Bytes stream = Concat({Part(picture, "Content-Type: image/jpeg\r\nContent-Length: 99\r\n"), ToBytes("--myboundary\r\n")});
  ASSERT_EQ(Analyze(stream), 1);
  EXPECT_EQ(PictureBytes(), picture);
  EXPECT_EQ(owner_.headerUpdates, 1);
  EXPECT_EQ(owner_.header.seconds, 1300000000u);
  EXPECT_EQ(owner_.header.zoneSign, 0);
  EXPECT_EQ(owner_.header.zoneHours, 9);
  EXPECT_EQ(owner_.header.zoneMinutes, 0);
  EXPECT_EQ(owner_.header.summerTime, 0);
  EXPECT_EQ(owner_.header.hundredths, 25);
  EXPECT_EQ(owner_.header.tag12, 1);  // a header without tag 12 shows the picture
  // The caller carries over from the next boundary.
  EXPECT_EQ(analyzer_.Position(), stream.size() - 14);
}

TEST_F(Analyzer, UnclosedPictureWaitsInLiveModeAndEndsAtTheDataInPlayback) {
  const Bytes picture = FakePicture(HeaderTags());
  const Bytes stream = Concat({ToBytes("--myboundary\r\n\r\n"), picture});
  EXPECT_EQ(Analyze(stream), 0);
  EXPECT_EQ(analyzer_.LastOutcome(), CJpegStreamAnalyze::Outcome::kNeedMore);
  owner_.mode = 2;
  ASSERT_EQ(Analyze(stream), 1);
  EXPECT_EQ(PictureBytes(), picture);
}

TEST_F(Analyzer, PictureTimeOfOneDayOrLessIsNotHandedOn) {
  const Bytes picture = FakePicture(Concat({TimeTag(17, 86400, 0, 9, 0, 0), Tag(18, Be16(25))}));
  ASSERT_EQ(Analyze(Concat({Part(picture), ToBytes("--myboundary\r\n")})), 1);
  EXPECT_EQ(analyzer_.Header().seconds, 86400u);
  EXPECT_EQ(owner_.headerUpdates, 0);
}

TEST_F(Analyzer, TagOfLengthZeroEndsTheWalk) {
  const Bytes tags = Concat({TimeTag(17, 1300000000, 0, 9, 0, 0), Be16(4), Be16(0), Tag(18, Be16(25))});
  ASSERT_EQ(Analyze(Concat({Part(FakePicture(tags)), ToBytes("--myboundary\r\n")})), 1);
  EXPECT_EQ(owner_.header.seconds, 1300000000u);
  EXPECT_EQ(owner_.header.hundredths, 0);  // behind the empty tag: never read
}

TEST_F(Analyzer, EveryTagLandsInItsField) {
  const Bytes tags = Concat({Tag(1, {}), Tag(4, Be16(0x0404)), Tag(5, Be16(0x0505)), Tag(6, Be32(0x06060606)),
                             TimeTag(7, 1400000000, 1, 5, 30, 1), Tag(8, Be16(0x0808)), Tag(9, Be16(150)),
                             Tag(10, Be16(42)), Tag(11, Concat({Be32(0x01020304), Be32(0x05060708)})),
                             Tag(12, Be16(0)), Tag(13, Bytes{0xAB, 0xCD}), Tag(99, Bytes(7, 0xEE))});
  ASSERT_EQ(Analyze(Concat({Part(FakePicture(tags)), ToBytes("--myboundary\r\n")})), 1);
  const JpegFrameHeader& h = owner_.header;
  EXPECT_EQ(h.tag4, 0x0404);
  EXPECT_EQ(h.tag5, 0x0505);
  EXPECT_EQ(h.tag6, 0x06060606u);
  EXPECT_EQ(h.seconds, 1400000000u);
  EXPECT_EQ(h.zoneSign, 1);
  EXPECT_EQ(h.zoneHours, 5);
  EXPECT_EQ(h.zoneMinutes, 30);
  EXPECT_EQ(h.summerTime, 1);
  EXPECT_EQ(h.tag8, 0x0808);
  EXPECT_EQ(h.tag9, 150);
  EXPECT_EQ(h.hundredths, 42);
  EXPECT_EQ(h.tag11, 0x0102030405060708ull);
  EXPECT_EQ(h.tag12, 0);
  EXPECT_EQ(h.tag13[0], 0xAB);
  EXPECT_EQ(h.tag13[1], 0xCD);
}

TEST_F(Analyzer, SecondSegmentDoesNotOverrideTheFirstSegmentsTime) {
  const Bytes first = HeaderTags();
  const Bytes second = Concat({TimeTag(17, 1500000000, 0, 1, 0, 0), Tag(18, Be16(77)), Tag(4, Be16(9))});
  Bytes picture = FakePicture(first);
  const Bytes segment = Concat({Bytes{0xFF, 0xFE}, Be16(static_cast<uint16_t>(second.size() + 4)), second, Bytes{0, 0}});
  picture.insert(picture.begin() + 4 + 2 + first.size() + 2, segment.begin(), segment.end());
  ASSERT_EQ(Analyze(Concat({Part(picture), ToBytes("--myboundary\r\n")})), 1);
  EXPECT_EQ(owner_.header.seconds, 1300000000u);
  EXPECT_EQ(owner_.header.hundredths, 25);
  EXPECT_EQ(owner_.header.tag4, 9);
  EXPECT_EQ(PictureBytes(), picture);
}

TEST_F(Analyzer, TagLongerThanItsSegmentIsRefusedButThePictureIsDelivered) {
  // Tag 5 claims 0x7FF0 bytes inside a segment of a few: nothing beyond the segment is read.
  const Bytes tags = Concat({HeaderTags(), Be16(5), Be16(0x7FF0), Be16(1)});
  const Bytes picture = FakePicture(tags);
  ASSERT_EQ(Analyze(Concat({Part(picture), ToBytes("--myboundary\r\n")})), 1);
  EXPECT_EQ(PictureBytes(), picture);
  EXPECT_EQ(owner_.headerUpdates, 0);
  EXPECT_EQ(analyzer_.Header().seconds, 0u);
}

TEST_F(Analyzer, TagHeadCutByTheSegmentEndIsRefused) {
  // Three bytes of a four-byte head inside the walked span, and nothing of the segment behind.
  const Bytes tags = Concat({HeaderTags(), Bytes{0x00, 0x04, 0x00}});
  ASSERT_EQ(Analyze(Concat({Part(FakePicture(tags, 32, 0)), ToBytes("--myboundary\r\n")})), 1);
  EXPECT_EQ(owner_.headerUpdates, 0);
}

// Devices differ in what follows the tag list: two unused bytes, or nothing (the tags fill the
// segment, so the last tag, or the head of the empty tag that closes the list, lies in the
// segment's last bytes). Every layout gives the whole header.
struct SegmentLayout {
  const char* name;
  Bytes tags;
  size_t spare;
};
void PrintTo(const SegmentLayout& layout, std::ostream* out) { *out << layout.name; }

class AnalyzerSegmentLayout : public Analyzer, public ::testing::WithParamInterface<SegmentLayout> {};

TEST_P(AnalyzerSegmentLayout, TagsUpToTheSegmentEndAreRead) {
  const Bytes picture = FakePicture(GetParam().tags, 32, GetParam().spare);
  ASSERT_EQ(Analyze(Concat({Part(picture), ToBytes("--myboundary\r\n")})), 1);
  EXPECT_EQ(PictureBytes(), picture);
  ASSERT_EQ(owner_.headerUpdates, 1);
  EXPECT_EQ(owner_.header.seconds, 1300000000u);
  EXPECT_EQ(owner_.header.zoneHours, 9);
  EXPECT_EQ(owner_.header.hundredths, 25);
  // The tag block handed to the host holds every tag of the list.
  const Bytes& tags = GetParam().tags;
  ASSERT_GE(analyzer_.TagBlockLength(), 18u);
  EXPECT_EQ(Bytes(analyzer_.TagBlock(), analyzer_.TagBlock() + 18), Bytes(tags.begin(), tags.begin() + 18));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AnalyzerSegmentLayout,
    ::testing::Values(SegmentLayout{"TwoSpareBytes", HeaderTags(), 2},
                      // Tags 17 and 18 only: the segment length is 20.
                      SegmentLayout{"TagsFillTheSegment", HeaderTags(), 0},
                      SegmentLayout{"EmptyEndTagInTheLastBytes", Concat({HeaderTags(), Be16(0), Be16(0)}), 0},
                      SegmentLayout{"EmptyEndTagOverTheSpareBytes", Concat({HeaderTags(), Be16(3), Be16(0)}), 2}),
    [](const ::testing::TestParamInfo<SegmentLayout>& info) { return std::string(info.param.name); });

TEST_F(Analyzer, PartWithoutStartOfImageIsSkippedToTheNextBoundary) {
  const Bytes picture = FakePicture(HeaderTags());
  const Bytes stream = Concat({ToBytes("--myboundary\r\n\r\n"), Bytes(200, 'x'), ToBytes("\r\n"), Part(picture),
                               ToBytes("--myboundary\r\n")});
  ASSERT_EQ(Analyze(stream), 1);
  EXPECT_EQ(PictureBytes(), picture);
}

TEST_F(Analyzer, PartWithoutStartOfImageIsDropped) {
  const Bytes junk(200, 'x');
  EXPECT_EQ(Analyze(Concat({ToBytes("--myboundary\r\n\r\n"), junk})), 0);
  EXPECT_EQ(analyzer_.LastOutcome(), CJpegStreamAnalyze::Outcome::kDropped);
  EXPECT_EQ(analyzer_.DataLength(), 0u);
}

TEST_F(Analyzer, HeaderLinesPushingTheMarkerPastTheSearchWindowDropThePart) {
  const std::string headers = "Content-Type: image/jpeg\r\nX-Long: " + std::string(120, 'h') + "\r\n";
  const Bytes good = FakePicture(HeaderTags());
  ASSERT_EQ(Analyze(Concat({Part(FakePicture({}, 60), headers), Part(good), ToBytes("--myboundary\r\n")})), 1);
  EXPECT_EQ(PictureBytes(), good);
}

TEST_F(Analyzer, ShortHeadWithoutMarkerWaitsForMoreBytes) {
  EXPECT_EQ(Analyze(ToBytes("--myboundary\r\nContent-Type: image/jpeg\r\n")), 0);
  EXPECT_EQ(analyzer_.LastOutcome(), CJpegStreamAnalyze::Outcome::kNeedMore);
}

struct CodecCase {
  uint8_t kind;
  LONG mode;
  LONG flag;
};

class AnalyzerCodec : public Analyzer, public ::testing::WithParamInterface<CodecCase> {};

TEST_P(AnalyzerCodec, DeviceFrameHeadSetsTheCodecFlagOutsideLiveMode) {
  owner_.mode = GetParam().mode;
  Bytes stream = ToBytes("--myboundary\r\n\r\n");
  stream.insert(stream.end(), {0xFF, GetParam().kind});
  stream.insert(stream.end(), 200, 0x11);
  EXPECT_EQ(Analyze(stream), 0);
  EXPECT_EQ(owner_.codecFlag, GetParam().flag);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnalyzerCodec,
                         ::testing::Values(CodecCase{0x01, 2, 1}, CodecCase{0x0B, 2, 1}, CodecCase{0x08, 2, 3},
                                           CodecCase{0x0C, 5, 3}, CodecCase{0x04, 2, 2}, CodecCase{0x04, 1, 0},
                                           CodecCase{0x01, 1, 0}, CodecCase{0x05, 2, 0}));

TEST_F(Analyzer, EndMarkerInFrontOfAPartIsReported) {
  owner_.mode = 2;
  const Bytes stream = Concat({ToBytes("--myboundary\r\n\r\n"), Bytes{0xFF, 0x99, 0x00}, FakePicture({})});
  ASSERT_EQ(Analyze(stream), 1);
  EXPECT_EQ(analyzer_.EndMarker(), CJpegStreamAnalyze::kEndMarker);
  ASSERT_EQ(Analyze(Concat({ToBytes("--myboundary\r\n\r\n"), FakePicture({})})), 1);
  EXPECT_EQ(analyzer_.EndMarker(), 0);
}

TEST_F(Analyzer, BodyWithoutBoundaryIsOnePictureFromItsFirstMarker) {
  owner_.mode = 2;
  const Bytes picture = FakePicture(HeaderTags());
  ASSERT_EQ(Analyze(Concat({ToBytes("\r\n\r\n"), picture})), 1);
  EXPECT_EQ(PictureBytes(), picture);
}

TEST_F(Analyzer, PictureLargerThanTheBufferIsNeverReturned) {
  owner_.mode = 2;
  Bytes big = FakePicture({}, CJpegStreamAnalyze::kPictureBufferBytes);
  EXPECT_EQ(Analyze(Concat({ToBytes("--myboundary\r\n\r\n"), big})), 0);
  EXPECT_EQ(analyzer_.PictureLength(), 0u);
  owner_.mode = 1;
  EXPECT_EQ(Analyze(Concat({Part(big), ToBytes("--myboundary\r\n")})), 0);
  EXPECT_EQ(analyzer_.LastOutcome(), CJpegStreamAnalyze::Outcome::kDropped);
}

TEST_F(Analyzer, ModesWithoutPicturesResetTheAnalysis) {
  owner_.mode = 3;
  EXPECT_EQ(Analyze(Concat({Part(FakePicture({})), ToBytes("--myboundary\r\n")})), 0);
  EXPECT_EQ(analyzer_.GetState(), CJpegStreamAnalyze::kBoundary);
  EXPECT_EQ(analyzer_.PictureLength(), 0u);
}

TEST_F(Analyzer, CommentSegmentCutByTheDataEndWaitsForMoreBytes) {
  const Bytes stream = Concat({Part(FakePicture(HeaderTags())), ToBytes("--myboundary\r\n")});
  const Bytes cut(stream.begin(), stream.begin() + 50);  // inside the comment segment
  EXPECT_EQ(Analyze(cut), 0);
  EXPECT_EQ(analyzer_.GetState(), CJpegStreamAnalyze::kCommentSegment);
  EXPECT_EQ(Analyze(stream), 1);
}

TEST_F(Analyzer, BoundaryNeedsOneByteBehindIt) {
  data_ = ToBytes("ab--myboundary");
  analyzer_.SetInput(data_.data(), static_cast<DWORD>(data_.size()));
  DWORD position = 0;
  EXPECT_FALSE(analyzer_.FindBoundary(&position, static_cast<DWORD>(data_.size())));
  data_ = ToBytes("ab--myboundary\r");
  analyzer_.SetInput(data_.data(), static_cast<DWORD>(data_.size()));
  position = 0;
  EXPECT_TRUE(analyzer_.FindBoundary(&position, static_cast<DWORD>(data_.size())));
  EXPECT_EQ(position, 2u);
  position = static_cast<DWORD>(data_.size());
  EXPECT_FALSE(analyzer_.FindBoundary(&position, static_cast<DWORD>(data_.size())));
  EXPECT_EQ(position, 0u);
}

TEST_F(Analyzer, MarkerScanCountsBytesBeforeTheMarkerOrTriesLeft) {
  data_ = Bytes(10, 0x00);
  data_.insert(data_.end(), {0xFF, 0xD8});
  analyzer_.SetInput(data_.data(), static_cast<DWORD>(data_.size()));
  DWORD count = 99;
  EXPECT_TRUE(analyzer_.ScanJpegMarkers(0, static_cast<DWORD>(data_.size()), &count));
  EXPECT_EQ(count, 10u);
  data_ = Bytes(50, 0x00);
  analyzer_.SetInput(data_.data(), static_cast<DWORD>(data_.size()));
  EXPECT_FALSE(analyzer_.ScanJpegMarkers(0, 50, &count));
  EXPECT_EQ(count, 128u - 49u);  // 49 pairs fit before the end
  data_ = Bytes(300, 0x00);
  analyzer_.SetInput(data_.data(), static_cast<DWORD>(data_.size()));
  EXPECT_FALSE(analyzer_.ScanJpegMarkers(0, 300, &count));
  EXPECT_EQ(count, 0u);
}

TEST_F(Analyzer, LaxSendersPartsAreCutAlike) {
  // No part headers, bare "\n" line ends, blank lines in front of the boundaries.
  const Bytes a = FakePicture(HeaderTags(), 40);
  const Bytes b = FakePicture({}, 50);
  const Bytes stream = Concat({ToBytes("\r\n\r\n--myboundary\n\n"), a, ToBytes("\n\n--myboundary\r\n\r\n"), b,
                               ToBytes("\r\n--myboundary\r\n")});
  StreamFeeder feeder(analyzer_);
  feeder.FeedInChunks(stream, 7);
  ASSERT_EQ(feeder.Pictures().size(), 2u);
  EXPECT_EQ(Bytes(feeder.Pictures()[0].begin(), feeder.Pictures()[0].begin() + a.size()), a);
  EXPECT_EQ(feeder.Pictures()[1], b);
}

TEST_F(Analyzer, GarbageAndTruncatedPicturesDoNotStopTheStream) {
  Bytes stream;
  for (int i = 0; i < 20; ++i) {
    Bytes picture = FakePicture(HeaderTags(), 100 + i);
    if (i % 5 == 2) picture.resize(picture.size() / 2);
    if (i % 7 == 3) stream = Concat({stream, ToBytes("GARBAGE\r\n--myboundary\r\n\r\n"), Bytes(300, 'g')});
    stream = Concat({stream, Part(picture)});
  }
  stream = Concat({stream, ToBytes("--myboundary\r\n")});
  StreamFeeder feeder(analyzer_);
  feeder.FeedInChunks(stream, 1000);
  // Bogus parts are skipped; the cut pictures still go out (the decoder judges them).
  EXPECT_EQ(feeder.Pictures().size(), 20u);
}

TEST_F(Analyzer, BlobTagsAreAnnouncedOnceAndCarriedCopiesKept) {
  RecordingSink sink;
  owner_.sink = &sink;
  ASSERT_EQ(Analyze(Concat({Part(FakePicture(HeaderTags())), ToBytes("--myboundary\r\n")})), 1);
  const std::vector<SinkCall> announced = {{2, false, 14, 0}, {3, false, 14, 0}, {2, false, 15, 0},
                                           {3, false, 15, 0}, {2, false, 24, 0}, {3, false, 24, 0}};
  EXPECT_EQ(sink.calls, announced);
  sink.calls.clear();

  const Bytes blob = Tag(14, Bytes{1, 2, 3, 4, 5});
  ASSERT_EQ(Analyze(Concat({Part(FakePicture(Concat({HeaderTags(), blob}))), ToBytes("--myboundary\r\n")})), 1);
  EXPECT_TRUE(sink.calls.empty());  // met in this call: waits
  ASSERT_TRUE(analyzer_.IsBlobCarried(0));
  BYTE* copy = nullptr;
  DWORD length = 0;
  ASSERT_TRUE(analyzer_.TakeBlob(0, &copy, &length));
  EXPECT_EQ(Bytes(copy, copy + length), blob);  // the whole tag, head included
  delete[] copy;
  EXPECT_FALSE(analyzer_.IsBlobCarried(0));

  ASSERT_EQ(Analyze(Concat({Part(FakePicture(HeaderTags())), ToBytes("--myboundary\r\n")})), 1);
  const std::vector<SinkCall> gone = {{2, false, 14, 0}, {3, false, 14, 0}};
  EXPECT_EQ(sink.calls, gone);
}

TEST_F(Analyzer, WithoutTagSinkBlobTagsAreSkipped) {
  const Bytes blob = Tag(15, Bytes(9, 7));
  ASSERT_EQ(Analyze(Concat({Part(FakePicture(Concat({HeaderTags(), blob}))), ToBytes("--myboundary\r\n")})), 1);
  EXPECT_FALSE(analyzer_.IsBlobCarried(1));
  EXPECT_EQ(owner_.header.hundredths, 25);
}

TEST(ProbeJpegSize, ReadsTheSizeOfARealPicture) {
  const Bytes jpeg = devicesim::EncodeTestJpeg(320, 176, 3);
  LONG width = 0;
  LONG height = 0;
  ASSERT_EQ(ProbeJpegSize(jpeg.data(), static_cast<DWORD>(jpeg.size()), &width, &height), 1);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 176);
}

TEST(ProbeJpegSize, RefusesBytesThatAreNoPicture) {
  const Bytes junk(64, 0x42);
  LONG width = -1;
  LONG height = -1;
  EXPECT_EQ(ProbeJpegSize(junk.data(), static_cast<DWORD>(junk.size()), &width, &height), 0);
  EXPECT_EQ(ProbeJpegSize(nullptr, 0, &width, &height), 0);
}
