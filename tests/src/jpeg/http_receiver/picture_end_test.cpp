// A live picture leaves the analyser as soon as it is complete, before the boundary behind it
// arrives: at its declared Content-Length, or at its own end-of-image marker found by following
// its marker segments; a playback picture once the line break behind it is in too. Pictures
// made by cjpeg (restart markers, progressive scans, optimised tables) and multipart headers as
// ffmpeg and GStreamer write them.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

#include "analyzer_fakes.h"
#include "jpeg/http_receiver/stream/jpeg_end_finder.h"
#include "jpeg/http_receiver/stream/jpeg_stream_analyze.h"
#include "tool_streams.h"

using namespace jpeg_live_test;

namespace {

const Bytes& ToolPicture(const std::string& options) {
  static std::map<std::string, Bytes> made;
  auto it = made.find(options);
  if (it == made.end()) it = made.emplace(options, ToolMadePicture(options)).first;
  return it->second;
}

// The part headers of ffmpeg's mpjpeg muxer (lowercase "length"), of GStreamer's
// multipartmux, and none at all.
enum class Headers { kFfmpegLength, kGstreamerLength, kNone };

std::string HeadersFor(Headers kind, size_t length) {
  switch (kind) {
    case Headers::kFfmpegLength: return "Content-type: image/jpeg\r\nContent-length: " + std::to_string(length) + "\r\n";
    case Headers::kGstreamerLength:
      return "Content-Type: image/jpeg\r\nContent-Length: " + std::to_string(length) + "\r\n";
    case Headers::kNone: return "";
  }
  return "";
}

struct EndCase {
  const char* options;  // cjpeg's
  Headers headers;
  size_t chunk;         // bytes per feed
};

class PictureLeavesEarly : public ::testing::TestWithParam<EndCase> {};

std::string EndCaseName(const ::testing::TestParamInfo<EndCase>& info) {
  std::string name = info.param.options;
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  const char* headers[] = {"ffmpeg_length", "gstreamer_length", "no_length"};
  return name + "_" + headers[static_cast<int>(info.param.headers)] + "_chunk" + std::to_string(info.param.chunk);
}

// The device writes a part and waits before the next boundary: the picture is out already,
// byte for byte, and the next part's boundary only confirms it.
TEST_P(PictureLeavesEarly, BeforeTheNextBoundaryArrives) {
  const EndCase& c = GetParam();
  const Bytes& picture = ToolPicture(c.options);
  ASSERT_FALSE(picture.empty()) << "cjpeg " << c.options;
  FakeOwner owner;
  CJpegStreamAnalyze analyzer;
  analyzer.SetOwner(&owner);
  StreamFeeder feeder(analyzer);
  feeder.FeedInChunks(Part(picture, HeadersFor(c.headers, picture.size())), c.chunk);
  ASSERT_EQ(feeder.Pictures().size(), 1u);
  EXPECT_EQ(feeder.Pictures()[0], picture);
  EXPECT_TRUE(feeder.BeforeBoundary()[0]);

  const Bytes second = ToolPicture("-quality 50");
  feeder.FeedInChunks(Concat({Part(second, HeadersFor(c.headers, second.size())), ToBytes("--myboundary\r\n")}), c.chunk);
  ASSERT_EQ(feeder.Pictures().size(), 2u);
  EXPECT_EQ(feeder.Pictures()[1], second);
  EXPECT_EQ(feeder.Drops(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureLeavesEarly,
    ::testing::Values(EndCase{"-quality 85", Headers::kGstreamerLength, 100000},
                      EndCase{"-quality 85", Headers::kFfmpegLength, 1460},
                      EndCase{"-quality 85", Headers::kNone, 1460}, EndCase{"-quality 85", Headers::kNone, 1},
                      EndCase{"-restart 1", Headers::kNone, 7}, EndCase{"-restart 1", Headers::kGstreamerLength, 7},
                      EndCase{"-progressive", Headers::kNone, 1460},
                      EndCase{"-progressive", Headers::kFfmpegLength, 3},
                      EndCase{"-optimize -sample 1x1", Headers::kNone, 100000}),
    EndCaseName);

// After SOI: an application segment carrying a whole thumbnail picture (its own SOI ... EOI,
// as Exif's APP1 does) and a comment holding the bytes 0xFF 0xD9.
Bytes WithThumbnailAndComment(const Bytes& picture, const Bytes& thumbnail) {
  const Bytes app1 = Concat({Bytes{0xFF, 0xE1}, Be16(static_cast<uint16_t>(thumbnail.size() + 8)), ToBytes("Exif"),
                             Bytes{0, 0}, thumbnail});
  const Bytes comment = Concat({Bytes{0xFF, 0xFE}, Be16(8), Bytes{0xFF, 0xD9, 0xFF, 0xD9, 0x00, 0xFF}});
  return Concat({Bytes{0xFF, 0xD8}, app1, comment, Bytes(picture.begin() + 2, picture.end())});
}

TEST(PictureEnd, EndMarkersInsideSegmentsDoNotEndThePicture) {
  const Bytes thumbnail = ToolPicture("-quality 30 -grayscale");
  ASSERT_FALSE(thumbnail.empty());
  const Bytes picture = WithThumbnailAndComment(ToolPicture("-quality 85"), thumbnail);
  FakeOwner owner;
  CJpegStreamAnalyze analyzer;
  analyzer.SetOwner(&owner);
  StreamFeeder feeder(analyzer);
  const Bytes part = Part(picture, HeadersFor(Headers::kNone, 0));
  // Up to the end of the comment, behind the thumbnail's end marker and the comment's:
  // nothing is complete.
  const size_t pictureAt = part.size() - picture.size() - 2;
  const size_t headerEnd = pictureAt + 2 + (4 + 6 + thumbnail.size()) + 10;
  feeder.Feed(part.data(), headerEnd);
  EXPECT_TRUE(feeder.Pictures().empty());
  feeder.Feed(part.data() + headerEnd, part.size() - headerEnd);
  ASSERT_EQ(feeder.Pictures().size(), 1u);
  EXPECT_EQ(feeder.Pictures()[0], picture);
  EXPECT_TRUE(feeder.BeforeBoundary()[0]);
}

struct BoundaryCase {
  const char* what;
  long lengthChange;   // declared length minus the picture's; 0 without a Content-Length
  size_t keep;         // bytes of the picture sent (the rest is cut off); 0: all
  bool corruptStart;   // the bytes behind SOI are no marker: the picture cannot be followed
  bool early;          // the picture leaves before the boundary
};

class PictureEndsAtTheBoundary : public ::testing::TestWithParam<BoundaryCase> {};

// Where the length and the picture's markers disagree, or the markers cannot be followed
// without a length, the boundary ends the part as it always did: the picture is every byte up
// to it. A length the markers cannot contradict ends it early.
TEST_P(PictureEndsAtTheBoundary, WhenTheLengthOrTheMarkersCannotEndIt) {
  const BoundaryCase& c = GetParam();
  Bytes picture = ToolPicture("-quality 85");
  ASSERT_FALSE(picture.empty());
  if (c.keep != 0) picture.resize(c.keep);
  if (c.corruptStart) picture[2] = 0x00;
  const std::string headers =
      c.lengthChange == 0 && !c.corruptStart ? "Content-Type: image/jpeg\r\n"
                                             : HeadersFor(Headers::kGstreamerLength, picture.size() + c.lengthChange);
  FakeOwner owner;
  CJpegStreamAnalyze analyzer;
  analyzer.SetOwner(&owner);
  StreamFeeder feeder(analyzer);
  feeder.FeedInChunks(Part(picture, headers), 1000);
  EXPECT_EQ(feeder.Pictures().size(), c.early ? 1u : 0u) << c.what;
  feeder.FeedInChunks(ToBytes("--myboundary\r\n"), 1000);
  ASSERT_EQ(feeder.Pictures().size(), 1u) << c.what;
  EXPECT_EQ(feeder.Pictures()[0], picture) << c.what;
  EXPECT_EQ(feeder.BeforeBoundary()[0], c.early) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureEndsAtTheBoundary,
    ::testing::Values(BoundaryCase{"length shorter than the picture", -100, 0, false, false},
                      BoundaryCase{"length longer than the part", 50, 0, false, false},
                      BoundaryCase{"cut picture without a length", 0, 3000, false, false},
                      BoundaryCase{"unfollowable picture with its length", 0, 0, true, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct PlaybackCase {
  const char* name;
  const char* options;  // cjpeg's
  Headers headers;
  long lengthChange;    // declared length minus the picture's (with a length)
  size_t keep;          // bytes of the picture sent (the rest is cut off); 0: all
  bool corruptStart;    // the bytes behind SOI are no marker: the picture cannot be followed
  bool early;           // complete while the answer still goes on
};

// An analyser in playback, fed a recorder's answer as it arrives.
class PlaybackAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_.mode = 2;
    analyzer_.SetOwner(&owner_);
    analyzer_.SetAnswerGoesOn(TRUE);
  }
  FakeOwner owner_;
  CJpegStreamAnalyze analyzer_;
  StreamFeeder feeder_{analyzer_};
};

class PlaybackPictureEnd : public PlaybackAnswer, public ::testing::WithParamInterface<PlaybackCase> {};

// A playback answer holds one picture, which takes the answer's bytes to its end, the part's
// closing line break included. Read while the answer goes on, the picture leaves once its own
// end (its length, or its end-of-image marker) and that line break are in; where neither can
// end it, it ends with the answer, as it always did.
TEST_P(PlaybackPictureEnd, LeavesWithItsLineBreakOrWithTheAnswer) {
  const PlaybackCase& c = GetParam();
  Bytes picture = ToolPicture(c.options);
  ASSERT_FALSE(picture.empty());
  if (c.keep != 0) picture.resize(c.keep);
  if (c.corruptStart) picture[2] = 0x00;
  const size_t declared = static_cast<size_t>(static_cast<long>(picture.size()) + c.lengthChange);
  const Bytes answer = Part(picture, HeadersFor(c.headers, declared));
  const Bytes whole = Concat({picture, ToBytes("\r\n")});
  feeder_.FeedInChunks(Bytes(answer.begin(), answer.end() - 2), 1000);
  feeder_.Feed(answer.data() + answer.size() - 2, 1);
  EXPECT_TRUE(feeder_.Pictures().empty()) << "half of the line break behind it";
  feeder_.Feed(answer.data() + answer.size() - 1, 1);
  EXPECT_EQ(feeder_.Pictures().size(), c.early ? 1u : 0u);
  feeder_.EndAnswer();
  ASSERT_EQ(feeder_.Pictures().size(), 1u);
  EXPECT_EQ(feeder_.Pictures()[0], whole);
  EXPECT_EQ(feeder_.Drops(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaybackPictureEnd,
    ::testing::Values(PlaybackCase{"marker", "-quality 85", Headers::kNone, 0, 0, false, true},
                      PlaybackCase{"length", "-quality 85", Headers::kGstreamerLength, 0, 0, false, true},
                      PlaybackCase{"progressive_length", "-progressive", Headers::kFfmpegLength, 0, 0, false, true},
                      PlaybackCase{"length_counting_the_line_break", "-quality 85", Headers::kGstreamerLength, 2, 0,
                                   false, true},
                      PlaybackCase{"unfollowable_with_length", "-quality 85", Headers::kGstreamerLength, 0, 0, true,
                                   true},
                      PlaybackCase{"length_longer_than_the_answer", "-quality 85", Headers::kGstreamerLength, 50, 0,
                                   false, false},
                      PlaybackCase{"length_shorter_than_the_picture", "-quality 85", Headers::kGstreamerLength, -100,
                                   0, false, false},
                      PlaybackCase{"cut_without_length", "-quality 85", Headers::kNone, 0, 3000, false, false},
                      PlaybackCase{"unfollowable_without_length", "-quality 85", Headers::kNone, 0, 0, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The recorders' end-of-recording mark in front of a part is still reported when the picture
// behind it completes reads later.
TEST_F(PlaybackAnswer, EndMarkerInFrontOfThePartOutlivesTheReads) {
  const Bytes& picture = ToolPicture("-quality 85");
  ASSERT_FALSE(picture.empty());
  const Bytes answer = Concat({ToBytes("--myboundary\r\n\r\n"), Bytes{0xFF, 0x99, 0x00}, picture, ToBytes("\r\n")});
  feeder_.FeedInChunks(answer, 500);
  ASSERT_EQ(feeder_.Pictures().size(), 1u);
  EXPECT_EQ(analyzer_.EndMarker(), CJpegStreamAnalyze::kEndMarker);
}

// However the stream is split between reads, the boundary search that goes on from where it
// stopped finds every boundary, also one that arrives in pieces.
TEST(PictureEnd, BoundarySplitAtAnyByteIsFound) {
  const Bytes a = FakePicture({}, 300);  // no end the markers show: the boundary ends it
  const Bytes b = FakePicture({}, 200);
  const Bytes stream = Concat({Part(a), Part(b), ToBytes("--myboundary\r\n")});
  const size_t second = Part(a).size();
  for (size_t cut = second - 20; cut < second + 20; ++cut) {
    FakeOwner owner;
    CJpegStreamAnalyze analyzer;
    analyzer.SetOwner(&owner);
    StreamFeeder feeder(analyzer);
    feeder.Feed(stream.data(), cut);
    feeder.Feed(stream.data() + cut, stream.size() - cut);
    ASSERT_EQ(feeder.Pictures().size(), 2u) << cut;
    EXPECT_EQ(feeder.Pictures()[0], a) << cut;
    EXPECT_EQ(feeder.Pictures()[1], b) << cut;
  }
}

// The end finder alone, fed one byte at a time: it stops at the picture's own end marker.
TEST(JpegEndFinder, FindsTheEndOfToolPicturesFedByteByByte) {
  for (const char* options : {"-quality 85", "-restart 1", "-progressive", "-arithmetic"}) {
    const Bytes& picture = ToolPicture(options);
    if (picture.empty()) continue;  // cjpeg without arithmetic coding
    Bytes withTail = Concat({picture, ToBytes("\r\n--myboundary\r\n"), picture});
    CJpegEndFinder finder;
    finder.Reset();
    CJpegEndFinder::Result result = CJpegEndFinder::Result::kMore;
    DWORD fed = 0;
    while (result == CJpegEndFinder::Result::kMore && fed < withTail.size()) {
      result = finder.Walk(withTail.data(), ++fed);
    }
    ASSERT_EQ(result, CJpegEndFinder::Result::kEnd) << options;
    EXPECT_EQ(finder.End(), picture.size()) << options;
    EXPECT_EQ(fed, picture.size()) << options;
  }
  CJpegEndFinder finder;
  finder.Reset();
  const Bytes noMarker = {0xFF, 0xD8, 0x12, 0x34};
  EXPECT_EQ(finder.Walk(noMarker.data(), static_cast<DWORD>(noMarker.size())), CJpegEndFinder::Result::kLost);
}

}  // namespace
