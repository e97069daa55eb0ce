// The raw data receiver in a graph: MPEG-4, Motion JPEG and H.264 frames made by ffmpeg go in
// as RawFrames and come out bare, one per sample; mismatching tags are told to the host's
// window while the frame still goes on; malformed RawFrames are told or logged and dropped;
// the frame information and its delay; the settings and the pin.
#include <gtest/gtest.h>

#include <dshow_sinks.h>

#include "jpeg/decoder/jpeg_decoder.h"
#include "jpeg/adapters/raw_data/raw_data_receiver.h"
#include "jpeg_test_support.h"
#include "lumora/class_ids.h"
#include "lumora/media_types.h"
#include "raw_frames.h"

namespace jpegtest {
namespace {

using lumora::sinks::CaptureSink;

// Common ground of the receiver tests: SetUp leaves the receiver and the sink in the graph but
// unconnected, so that a test can still put its settings. The order in a test is then settings,
// Build (or its own Connect), Run, Feed.
class RawDataGraph : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    HRESULT hr = E_FAIL;
    // hr starts as E_FAIL, so the check below passes only if CreateInstance itself reported
    // success.
    receiver_ = Add(static_cast<CRawDataReceiver*>(CRawDataReceiver::CreateInstance(nullptr, &hr)), u"Receiver");
    ASSERT_EQ(hr, S_OK);
    sink_ = Add(new CaptureSink(), u"Sink");
    ASSERT_EQ(S_OK, receiver_->put_NotifyWindow(window_.hwnd()));
  }

  // The sink is narrowed to one subtype before connecting. The receiver's pin offers MPEG-4, JPEG
  // and H.264 in that order, and the sink's choice settles which of them the connection gets. The
  // type has no format block, as the pin's own types have none.
  void Build(const GUID& subtype) {
    CMediaType type;
    type.SetType(&MEDIATYPE_Video);
    type.SetSubtype(&subtype);
    sink_->AcceptMediaType(type);
    ASSERT_EQ(S_OK, Connect(receiver_, sink_));
  }

  // Hands in one RawFrame and waits until the pin has dealt with it: a sample, or (for a
  // refused frame) the queue drained and nothing more arriving.
  void Feed(const std::vector<BYTE>& frame, bool delivered = true) {
    // Counted before the frame goes in: the sample may arrive before put_Data's caller runs on,
    // and a later count would then wait for one sample too many.
    const size_t before = sink_->SampleCount();
    ASSERT_EQ(S_OK, receiver_->put_Data(const_cast<BYTE*>(frame.data()), static_cast<LONG>(frame.size())));
    if (delivered) {
      ASSERT_TRUE(sink_->WaitForSamples(before + 1, 10000));
    } else {
      // Nothing signals that a frame was dropped, so a fixed pause stands in for it. The caller
      // reads the notices right after this, so the pause also gives the receiver time to post
      // them.
      Sleep(50);
      ASSERT_EQ(sink_->SampleCount(), before);
    }
  }

  // Gets the WM_APP + 1 messages by which the receiver tells of a bad or mismatching frame; wParam
  // is the number of the notice.
  MessageWindow window_;
  CRawDataReceiver* receiver_ = nullptr;
  CaptureSink* sink_ = nullptr;
};

// One stream file with the tags put on each of its frames. The notices are those of a single
// frame: with {1} and ten frames the test expects ten messages of 1.
struct StreamCase {
  const char* name;
  const char* file;
  // The bytes that begin a new frame; CutStream cuts the file at them.
  std::vector<BYTE> marker;
  LONG mode;
  std::vector<RawTag> tags;
  const GUID* subtype;
  std::vector<WPARAM> notices;  // per frame
};

class RawDataStreams : public RawDataGraph, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(RawDataStreams, DeliverTheBareFramesAndTellMismatches) {
  const StreamCase& c = GetParam();
  const auto frames = CutStream(ReadBytes(Fixture(c.file)), c.marker);
  // Without this an empty cut would pass, as every loop below would have nothing to compare.
  ASSERT_EQ(frames.size(), 10u);
  ASSERT_EQ(S_OK, receiver_->put_StreamMode(c.mode));
  Build(*c.subtype);
  ASSERT_EQ(S_OK, Run());
  // Feed waits for each sample, so the receiver's queue does not fill up and discard frames, as it
  // does when 31 are handed in without a reader.
  for (const auto& frame : frames) Feed(MakeRawFrame(c.tags, frame));
  const auto samples = sink_->Samples();
  ASSERT_EQ(samples.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    // Header and tags are gone and the payload is untouched, in the mismatching cases too: a
    // notice does not hold the frame back.
    EXPECT_TRUE(samples[i].data == frames[i]) << i;
    EXPECT_TRUE(samples[i].syncPoint);
    EXPECT_EQ(samples[i].timeResult, VFW_E_SAMPLE_TIME_NOT_SET);
  }
  // Read after the last frame, so the messages of the whole run are compared at once, in the order
  // they were posted. A matching stream must leave the list empty.
  std::vector<LPARAM> lParams;
  const std::vector<WPARAM> posted = window_.Take(WM_APP + 1, &lParams);
  std::vector<WPARAM> expected;
  for (size_t i = 0; i < frames.size(); ++i) expected.insert(expected.end(), c.notices.begin(), c.notices.end());
  EXPECT_EQ(posted, expected);
  for (LPARAM lParam : lParams) EXPECT_EQ(lParam, 1);
}

// A four-byte start code and the header byte of an H.264 access unit delimiter (NAL unit type 9).
const std::vector<BYTE> kAccessUnitDelimiter{0, 0, 0, 1, 9};
// The start code of an MPEG-4 video object plane, that is, of one coded picture.
const std::vector<BYTE> kVopStart{0, 0, 1, 0xB6};
// The JPEG start of image marker FF D8 and the FF that opens the marker after it.
const std::vector<BYTE> kStartOfImage{0xFF, 0xD8, 0xFF};

// Mode 3 agrees with kind 4 and variant 3, mode 1 with kind 1 and variant 2, mode 0 with kind 0
// and variant 0. H264WrongKind sends kind 3 in mode 1 and gets notice 1 alone; variant 2 in mode 0
// gives notice 3, and variant 0xFF01 gives notice 5.
INSTANTIATE_TEST_SUITE_P(
    Codecs, RawDataStreams,
    ::testing::Values(
        StreamCase{"H264Matching", "stream.h264", kAccessUnitDelimiter, 3, {KindTag(4), VariantTag(3)}, &MEDIASUBTYPE_H264Video, {}},
        StreamCase{"H264WrongKind", "stream.h264", kAccessUnitDelimiter, 1, {KindTag(3), VariantTag(1)}, &MEDIASUBTYPE_H264Video, {1}},
        StreamCase{"Mpeg4Matching", "stream.m4v", kVopStart, 1, {KindTag(1), VariantTag(2)}, &MEDIASUBTYPE_Mpeg4Video, {}},
        StreamCase{"Mpeg4ReservedVariant", "stream.m4v", kVopStart, 1, {KindTag(1), VariantTag(0xFF01)}, &MEDIASUBTYPE_Mpeg4Video, {5}},
        StreamCase{"JpegMatching", "stream.mjpeg", kStartOfImage, 0, {KindTag(0), VariantTag(0)}, &MEDIASUBTYPE_JpegFrame, {}},
        StreamCase{"JpegWrongVariant", "stream.mjpeg", kStartOfImage, 0, {KindTag(0), VariantTag(2)}, &MEDIASUBTYPE_JpegFrame, {3}}),
    [](const auto& info) { return std::string(info.param.name); });

// ffmpeg's Motion JPEG through the receiver and the decoder: one frame per picture.
TEST_F(RawDataGraph, JpegFramesDecodeDownstream) {
  // The stream mode stays at its initial 0, which kind 0 agrees with. Feed waits at the sink
  // behind the decoder here, so a frame counts as dealt with once its decoded picture has arrived.
  HRESULT hr = E_FAIL;
  CJpegDecoder* decoder = Add(static_cast<CJpegDecoder*>(CJpegDecoder::CreateInstance(nullptr, &hr)), u"Decoder");
  ASSERT_EQ(S_OK, decoder->put_OutputSize(320, 240));
  CMediaType rgb;
  rgb.SetType(&MEDIATYPE_Video);
  rgb.SetSubtype(&MEDIASUBTYPE_RGB24);
  sink_->AcceptMediaType(rgb);
  ASSERT_EQ(S_OK, Connect(receiver_, decoder));
  ASSERT_EQ(S_OK, Connect(decoder, sink_));
  ASSERT_EQ(S_OK, Run());
  for (const auto& frame : CutStream(ReadBytes(Fixture("stream.mjpeg")), kStartOfImage)) {
    Feed(MakeRawFrame({KindTag(0)}, frame));
  }
  // The decoder sends an empty sample for a picture it cannot decode, so a mere count of samples
  // would not show that decoding worked; the full 230,400 bytes do.
  for (const auto& sample : sink_->Samples()) EXPECT_EQ(sample.data.size(), 320u * 240u * 3u);
}

// A malformed RawFrame and the traces it must leave: messages to the window, a line in the
// debugger output, or both.
struct BadFrameCase {
  const char* name;
  std::vector<BYTE> frame;
  std::vector<WPARAM> notices;
  // Null where no line is looked for.
  const char* debuggerLine;
};

// Kind 0 agrees with the initial mode 0, so this frame causes no notice of its own, and whatever a
// patched copy causes comes from the patch.
std::vector<BYTE> Good() { return MakeRawFrame({KindTag(0)}, std::vector<BYTE>(64, 0x42)); }

// Overwrites four bytes of a good frame, high byte first. Offset 0 is the total length and offset
// 4 the header length; the offset must leave four bytes inside the frame.
std::vector<BYTE> Patched(size_t offset, DWORD value) {
  std::vector<BYTE> frame = Good();
  PutBig32(frame.data() + offset, value);
  return frame;
}

// Byte 8 is where the first tag begins, behind the two 4-byte lengths. Those stay correct, so the
// frame gets past the length checks and only the tag itself is wrong.
std::vector<BYTE> LongTag() {
  std::vector<BYTE> frame = Good();
  frame[8 + 3] = 200;  // the tag claims more than the header and the frame hold
  return frame;
}

class RawDataBadFrames : public RawDataGraph, public ::testing::WithParamInterface<BadFrameCase> {};

// put_Data copies the frame into a buffer of exactly its size: AddressSanitizer would see a
// read past it. The next good frame still goes through.
TEST_P(RawDataBadFrames, AreDroppedWithTheirNotice) {
  const BadFrameCase& c = GetParam();
  // The subtype does not have to suit the payload: the 64 bytes of 0x42 are no H.264, and the
  // receiver still passes them on.
  Build(MEDIASUBTYPE_H264Video);
  ASSERT_EQ(S_OK, Run());
  lumora::platform::DebugOutputCapture capture;
  // Feed asserts that put_Data answers S_OK even for these frames. The refusal comes later, when
  // the frame is taken from the queue, and shows as a notice or a log line.
  Feed(c.frame, false);
  EXPECT_EQ(window_.Take(WM_APP + 1), c.notices);
  if (c.debuggerLine != nullptr) {
    EXPECT_TRUE(capture.Contains(c.debuggerLine));
  }
  Feed(Good());
  // Sample 0 is the good frame, so the bad one left no sample behind and did not stop the
  // delivery.
  EXPECT_EQ(sink_->Sample(0).data, std::vector<BYTE>(64, 0x42));
}

// Patched(0, 30) claims 30 bytes for a frame whose payload alone has 64. A header length of 3 is
// less than the fixed part, and one of 1000 is more than the whole frame; both give notice 4. The
// overlong tag gives no message, only the debugger line.
INSTANTIATE_TEST_SUITE_P(
    Frames, RawDataBadFrames,
    ::testing::Values(BadFrameCase{"TotalLengthMismatch", Patched(0, 30), {2}, nullptr},
                      BadFrameCase{"HeaderBelowFixedPart", Patched(4, 3), {4}, nullptr},
                      BadFrameCase{"HeaderPastTotal", Patched(4, 1000), {4}, nullptr},
                      BadFrameCase{"TagPastHeader", LongTag(), {}, "a tag runs past the RawFrame header"}),
    [](const auto& info) { return std::string(info.param.name); });

// put_Data looks at the pointer and the size, not at the contents: all-zero bytes are accepted
// although they are no valid RawFrame. It also works before the pin is connected or the graph
// runs. The accepted sizes go from 9 to 0x1FFFFF (2,097,151) bytes.
TEST_F(RawDataGraph, PutDataTakesNineToJustUnder2MiB) {
  std::vector<BYTE> bytes(0x200000, 0);
  lumora::platform::DebugOutputCapture capture;
  EXPECT_EQ(E_FAIL, receiver_->put_Data(bytes.data(), 8));
  EXPECT_TRUE(capture.Contains("Parameta Error pData:0x%x  lDataSize:%d"));
  EXPECT_EQ(E_FAIL, receiver_->put_Data(bytes.data(), 0x200000));
  EXPECT_EQ(E_FAIL, receiver_->put_Data(nullptr, 100));
  EXPECT_EQ(S_OK, receiver_->put_Data(bytes.data(), 9));
  EXPECT_EQ(S_OK, receiver_->put_Data(bytes.data(), 0x1FFFFF));
}

TEST_F(RawDataGraph, ThirtyFirstFrameEmptiesTheQueueFirst) {
  Build(MEDIASUBTYPE_H264Video);
  // Nothing takes frames out while the graph is stopped, so 30 of them wait when the 31st comes.
  // It clears them and is queued alone. Each payload repeats its own number, which tells later
  // which frame survived.
  for (BYTE i = 1; i <= 31; ++i) {
    const std::vector<BYTE> frame = MakeRawFrame({}, std::vector<BYTE>(8, i));
    ASSERT_EQ(S_OK, receiver_->put_Data(const_cast<BYTE*>(frame.data()), static_cast<LONG>(frame.size())));
  }
  ASSERT_EQ(S_OK, Run());
  ASSERT_TRUE(sink_->WaitForSamples(1, 10000));
  // Leaves time for further frames to come out, so that the count of one is not just the first of
  // several.
  Sleep(100);
  ASSERT_EQ(sink_->SampleCount(), 1u);
  EXPECT_EQ(sink_->Sample(0).data, std::vector<BYTE>(8, 31));
}

// With delay 2 and a stream kind of 4 the host reads the previous frame's information.
TEST_F(RawDataGraph, InformationDelayLagsOneFrameBehind) {
  ASSERT_EQ(S_OK, receiver_->put_StreamMode(3));
  ASSERT_EQ(S_OK, receiver_->put_InfoDelay(2));
  Build(MEDIASUBTYPE_H264Video);
  ASSERT_EQ(S_OK, Run());
  std::vector<LONG> seen;
  // Feeding 10, 11, 12 and 13 reads back 0, 10, 11 and 12: at the first frame there is no earlier
  // one to show, and the 13 is not seen within the loop.
  for (WORD h = 10; h < 14; ++h) {
    Feed(MakeRawFrame({KindTag(4), HundredthsTag(h)}, {0, 0, 1, 9}));
    LONG hundredths = -1;
    receiver_->get_FrameHundredths(&hundredths);
    seen.push_back(hundredths);
  }
  EXPECT_EQ(seen, (std::vector<LONG>{0, 10, 11, 12}));
}

TEST_F(RawDataGraph, FrameTimeIsShownInItsOwnZone) {
  Build(MEDIASUBTYPE_H264Video);
  ASSERT_EQ(S_OK, Run());
  // The filler shows how far the getter writes.
  std::vector<char> text(64, '#');
  ASSERT_EQ(S_OK, receiver_->get_FrameTime(text.data()));
  EXPECT_STREQ(text.data(), "") << "no frame yet";
  LONG summer = -1;
  receiver_->get_SummerTime(&summer);
  EXPECT_EQ(summer, 1) << "the initial value";
  // 1,300,000,000 s is 2011-03-13 07:06:40 UTC.
  Feed(MakeRawFrame({TimeTag(1300000000, 1, 9, 30, 0), HundredthsTag(42)}, {1}));
  std::fill(text.begin(), text.end(), '#');
  ASSERT_EQ(S_OK, receiver_->get_FrameTime(text.data()));
  // The tag says 9 hours 30 minutes with sign 1, behind UTC: 07:06:40 less 9:30 is 21:36:40 on the
  // day before. The zone offset is in minutes, so it reads -(9 * 60 + 30) = -570.
  EXPECT_STREQ(text.data(), "2011/03/12 21:36:40");
  // The text has 19 characters and its terminator, which fill indexes 0 to 19.
  EXPECT_EQ(text[20], '#') << "20 bytes at most";
  LONG zone = 0, hundredths = 0;
  receiver_->get_TimeZoneOffset(&zone);
  receiver_->get_SummerTime(&summer);
  receiver_->get_FrameHundredths(&hundredths);
  EXPECT_EQ(zone, -570);
  EXPECT_EQ(summer, 0);
  EXPECT_EQ(hundredths, 42);
  // Sign 0 is ahead of UTC: 07:06:40 plus 9 hours is 16:06:40. The summer time flag is 1 here, yet
  // no extra hour is added to the text.
  Feed(MakeRawFrame({TimeTag(1300000000, 0, 9, 0, 1)}, {1}));
  receiver_->get_FrameTime(text.data());
  EXPECT_STREQ(text.data(), "2011/03/13 16:06:40");
  receiver_->get_TimeZoneOffset(&zone);
  EXPECT_EQ(zone, 540);
  // A sign that is neither 0 nor 1 makes the offset 0, whatever hours the tag gives, and the time
  // is shown in UTC.
  Feed(MakeRawFrame({TimeTag(1300000000, 7, 9, 0, 1)}, {1}));
  receiver_->get_FrameTime(text.data());
  EXPECT_STREQ(text.data(), "2011/03/13 07:06:40");
  receiver_->get_TimeZoneOffset(&zone);
  EXPECT_EQ(zone, 0);
}

// One call on a fresh receiver and its answer. The lambdas in the table capture nothing, so they
// convert to this plain function pointer.
struct SettingCase {
  const char* name;
  HRESULT (*call)(IRawDataReceiver*);
  HRESULT result;
};

class RawDataSettings : public RawDataGraph, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(RawDataSettings, AnswerAsTheirBoundsSay) { EXPECT_EQ(GetParam().result, GetParam().call(receiver_)); }

// The modes are 0, 1 and 3, with a gap at 2. A null window is refused, so put_NotifyWindow cannot
// take a window back once it is set. Null out-pointers are answered with E_FAIL, not E_POINTER.
INSTANTIATE_TEST_SUITE_P(
    Bounds, RawDataSettings,
    ::testing::Values(
        SettingCase{"Mode0", [](IRawDataReceiver* r) { return r->put_StreamMode(0); }, S_OK},
        SettingCase{"Mode1", [](IRawDataReceiver* r) { return r->put_StreamMode(1); }, S_OK},
        SettingCase{"Mode2", [](IRawDataReceiver* r) { return r->put_StreamMode(2); }, E_FAIL},
        SettingCase{"Mode3", [](IRawDataReceiver* r) { return r->put_StreamMode(3); }, S_OK},
        SettingCase{"Mode4", [](IRawDataReceiver* r) { return r->put_StreamMode(4); }, E_FAIL},
        SettingCase{"ModeMinus1", [](IRawDataReceiver* r) { return r->put_StreamMode(-1); }, E_FAIL},
        SettingCase{"NoWindow", [](IRawDataReceiver* r) { return r->put_NotifyWindow(nullptr); }, E_FAIL},
        SettingCase{"Delay2", [](IRawDataReceiver* r) { return r->put_InfoDelay(2); }, S_OK},
        SettingCase{"Delay3", [](IRawDataReceiver* r) { return r->put_InfoDelay(3); }, E_FAIL},
        SettingCase{"DelayMinus1", [](IRawDataReceiver* r) { return r->put_InfoDelay(-1); }, E_FAIL},
        SettingCase{"GetModeNull", [](IRawDataReceiver* r) { return r->get_StreamMode(nullptr); }, E_FAIL},
        SettingCase{"GetTimeNull", [](IRawDataReceiver* r) { return r->get_FrameTime(nullptr); }, E_FAIL},
        SettingCase{"GetZoneNull", [](IRawDataReceiver* r) { return r->get_TimeZoneOffset(nullptr); }, E_FAIL},
        SettingCase{"GetSummerNull", [](IRawDataReceiver* r) { return r->get_SummerTime(nullptr); }, E_FAIL},
        SettingCase{"GetHundredthsNull", [](IRawDataReceiver* r) { return r->get_FrameHundredths(nullptr); }, E_FAIL},
        SettingCase{"GetDelayNull", [](IRawDataReceiver* r) { return r->get_InfoDelay(nullptr); }, E_FAIL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RawDataGraph, ModeReadsBackAndRefusalKeepsIt) {
  ASSERT_EQ(S_OK, receiver_->put_StreamMode(3));
  EXPECT_EQ(E_FAIL, receiver_->put_StreamMode(2));
  LONG mode = -1;
  ASSERT_EQ(S_OK, receiver_->get_StreamMode(&mode));
  EXPECT_EQ(mode, 3);
}

TEST_F(RawDataGraph, PinOffersThreeVideoTypesAndFiveLargeBuffers) {
  auto* pin = static_cast<CRawDataSender*>(receiver_->GetPin(0));
  ASSERT_NE(pin, nullptr);
  PIN_INFO info{};
  ASSERT_EQ(S_OK, pin->QueryPinInfo(&info));
  EXPECT_EQ(std::u16string(info.achName), u"Raw Data");
  // QueryPinInfo hands out a reference to the filter, which the caller has to give back.
  info.pFilter->Release();
  const GUID* expected[] = {&MEDIASUBTYPE_Mpeg4Video, &MEDIASUBTYPE_JpegFrame, &MEDIASUBTYPE_H264Video};
  for (int position = 0; position < 3; ++position) {
    CMediaType type;
    ASSERT_EQ(S_OK, pin->GetMediaType(position, &type));
    EXPECT_TRUE(type.majortype == MEDIATYPE_Video);
    EXPECT_TRUE(type.subtype == *expected[position]);
    EXPECT_EQ(type.cbFormat, 0u);
  }
  CMediaType type;
  EXPECT_EQ(E_INVALIDARG, pin->GetMediaType(3, &type));
  EXPECT_EQ(E_INVALIDARG, pin->GetMediaType(-1, &type));
  HRESULT hr = S_OK;
  // This allocator grants one byte less than the 0x200000 the pin asks for, and it records the
  // request. The pin must fail instead of going on with buffers that are too small.
  ShortAllocator* allocator = new ShortAllocator(0x1FFFFF, &hr);
  allocator->AddRef();
  // All zero, so the five buffers and their size can come only from the pin.
  ALLOCATOR_PROPERTIES request{};
  EXPECT_EQ(E_FAIL, pin->DecideBufferSize(allocator, &request));
  EXPECT_EQ(allocator->asked.cBuffers, 5);
  EXPECT_EQ(allocator->asked.cbBuffer, 0x200000);
  allocator->Release();
}

TEST_F(RawDataGraph, NamesItsPage) {
  CAUUID ids{};
  ASSERT_EQ(S_OK, static_cast<ISpecifyPropertyPages*>(receiver_)->GetPages(&ids));
  ASSERT_EQ(ids.cElems, 1u);
  EXPECT_TRUE(ids.pElems[0] == CLSID_RawDataReceiverPropertyPage);
  // GetPages allocates the array, and the caller frees it.
  CoTaskMemFree(ids.pElems);
}

}  // namespace
}  // namespace jpegtest
