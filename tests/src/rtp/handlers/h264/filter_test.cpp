// Both H.264 handlers as filters: made by the class table's creation functions, their
// interfaces and pages, media types and buffers, the defaults and bounds of the settings
// interface they share, and the log tag of each.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "h264_harness.h"
#include "handler_graph.h"
#include "lumora/class_ids.h"
#include "lumora/h264_rtp_rph.h"
#include "lumora/media_types.h"
#include "module/class_factories.h"
#include "rtp/handlers/h264/h264_rph_filter.h"
#include "scoped_temp_folder.h"

namespace rphtest {
namespace {

// What differs between the two handlers, one row each, so that every H264Filter test runs on both.
// `otherSettings` is the settings interface of the other handler, which this one must refuse, and
// `tag` is how its log header starts.
struct Kind {
  const char* name;
  CUnknown* (CALLBACK* create)(LPUNKNOWN, HRESULT*);
  const IID* settings;
  const IID* log;
  const IID* otherSettings;
  const CLSID* settingsPage;
  const CLSID* logPage;
  const char* tag;
};

const Kind kKinds[] = {
    {"Qx", CreateH264RtpRphQx, &IID_IH264RTPRPH, &IID_IH264RTPRPHLog, &IID_IH264RtpRphStream,
     &CLSID_H264RtpRphPropertyPage, &CLSID_H264RtpRphPropertyPageLog, "#[H264RTPRPH]"},
    {"Stream", CreateH264RtpRphStream, &IID_IH264RtpRphStream, &IID_IH264RtpRphStreamLog, &IID_IH264RTPRPH,
     &CLSID_H264RtpRphStreamPropertyPage, &CLSID_H264RtpRphStreamPropertyPageLog, "#[H264RtpRphStream]"},
};

// Makes a fresh handler for each test without a graph. The fixture holds one reference through
// object_; settings_ and log_ are borrowed pointers that live only as long as it does.
class H264Filter : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    TestResolution();
    HRESULT hr = E_FAIL;
    CUnknown* object = GetParam().create(nullptr, &hr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_NE(object, nullptr);
    // A CUnknown starts with a count of zero. Without this reference the Release after the first
    // query would bring the count back to zero and delete the object.
    object->NonDelegatingAddRef();
    // Stored as soon as the reference is held, so TearDown gives it back even if a query below
    // fails.
    object_ = object;
    ASSERT_EQ(S_OK, object_->NonDelegatingQueryInterface(*GetParam().settings, reinterpret_cast<void**>(&settings_)));
    settings_->Release();
    ASSERT_EQ(S_OK, object_->NonDelegatingQueryInterface(*GetParam().log, reinterpret_cast<void**>(&log_)));
    log_->Release();
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there may be no object. After this release
    // settings_ and log_ must not be used.
    if (object_ != nullptr) object_->NonDelegatingRelease();
  }
  CTransformFilter* Filter() { return dynamic_cast<CTransformFilter*>(object_); }

  CUnknown* object_ = nullptr;
  IH264RphSettings* settings_ = nullptr;
  IRphLog* log_ = nullptr;
};

TEST_P(H264Filter, AnswersItsOwnInterfacesAndNamesItsTwoPages) {
  void* other = nullptr;
  EXPECT_EQ(E_NOINTERFACE, object_->NonDelegatingQueryInterface(*GetParam().otherSettings, &other));
  ISpecifyPropertyPages* pages = nullptr;
  ASSERT_EQ(S_OK, object_->NonDelegatingQueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)));
  CAUUID ids{};
  ASSERT_EQ(S_OK, pages->GetPages(&ids));
  ASSERT_EQ(ids.cElems, 2u);
  EXPECT_EQ(ids.pElems[0], *GetParam().settingsPage);
  EXPECT_EQ(ids.pElems[1], *GetParam().logPage);
  // GetPages allocates the array with the COM task allocator and leaves it to the caller to free.
  CoTaskMemFree(ids.pElems);
  pages->Release();
}

TEST_P(H264Filter, OffersOneOutputTypeAndTakesOnlyRtpPackets) {
  CTransformFilter* filter = Filter();
  ASSERT_NE(filter, nullptr);
  CMediaType type;
  ASSERT_EQ(S_OK, filter->GetMediaType(0, &type));
  EXPECT_EQ(*type.Type(), MEDIATYPE_Video);
  EXPECT_EQ(*type.Subtype(), MEDIASUBTYPE_H264Video);
  EXPECT_EQ(type.FormatLength(), 0u);
  // Position 0 is the only one with a type. Positions 1 and 2 are errors, and the end of the list
  // is reported from 3 on the next line, with a success code.
  for (int position : {-1, 1, 2}) EXPECT_EQ(E_INVALIDARG, filter->GetMediaType(position, &type)) << position;
  EXPECT_EQ(VFW_S_NO_MORE_ITEMS, filter->GetMediaType(3, &type));
  CMediaType input;
  input.SetType(&MEDIATYPE_Stream);
  input.SetSubtype(&MEDIASUBTYPE_RtpPacket);
  EXPECT_EQ(S_OK, filter->CheckInputType(&input));
  // The subtype stays as it was, so the refusal comes from the major type alone.
  input.SetType(&MEDIATYPE_Video);
  EXPECT_EQ(E_INVALIDARG, filter->CheckInputType(&input));
}

TEST_P(H264Filter, StartsWithItsDefaults) {
  // Starts at a value that is no default, so a first getter that writes nothing fails its check.
  // The text buffers below start with "x" for the same reason.
  LONG value = -1;
  settings_->get_PayloadType(&value);
  EXPECT_EQ(value, 98);
  settings_->get_ReorderTime(&value);
  EXPECT_EQ(value, 0);
  settings_->get_PayloadOnly(&value);
  EXPECT_EQ(value, 1);
  settings_->get_QueueUpperLimit(&value);
  EXPECT_EQ(value, 100);
  settings_->get_QueueLowerLimit(&value);
  EXPECT_EQ(value, 50);
  settings_->get_TimeStampMode(&value);
  EXPECT_EQ(value, 2);
  settings_->get_ParseExtension(&value);
  EXPECT_EQ(value, 1);
  settings_->get_StatisticsWindows(&value);
  EXPECT_EQ(value, 10);
  settings_->get_ExtValue12(&value);
  EXPECT_EQ(value, 1);
  double scale = 0;
  settings_->get_TimeScale(&scale);
  EXPECT_EQ(scale, 1.0);
  LONG width = -1, height = -1;
  settings_->get_PictureSize(&width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  char text[20] = "x";
  EXPECT_EQ(S_OK, settings_->get_ExtTime(text));
  EXPECT_STREQ(text, "");
  char name[256] = "x";
  EXPECT_EQ(S_OK, log_->get_LogFile(name));
  EXPECT_STREQ(name, "");
  // A marker that is not null and is never dereferenced: the getter has to overwrite it with null.
  OverflowStatus* status = reinterpret_cast<OverflowStatus*>(1);
  settings_->get_OverflowStatus(&status);
  EXPECT_EQ(status, nullptr);
}

TEST_P(H264Filter, SettersKeepTheirBoundsAndGettersTheirNullAnswers) {
  struct Bound {
    HRESULT (STDMETHODCALLTYPE IH264RphSettings::*put)(LONG);
    LONG value;
    HRESULT expected;
  };
  // The rows run in this order on one object, and the queue limits depend on each other. With the
  // defaults 50 and 100, a lower limit of 101 and an upper limit of 49 are refused. A lower limit
  // of 500 is accepted only because the upper one has just been raised to 10000. Payload types run
  // from 96 to 127.
  const Bound bounds[] = {
      {&IH264RphSettings::put_PayloadType, 95, E_FAIL},       {&IH264RphSettings::put_PayloadType, 128, E_FAIL},
      {&IH264RphSettings::put_PayloadType, 96, S_OK},         {&IH264RphSettings::put_ReorderTime, 3001, E_FAIL},
      {&IH264RphSettings::put_ReorderTime, 3000, S_OK},       {&IH264RphSettings::put_ReorderTime, 0, S_OK},
      {&IH264RphSettings::put_QueueLowerLimit, 600, E_FAIL},  {&IH264RphSettings::put_QueueLowerLimit, 101, E_FAIL},
      {&IH264RphSettings::put_QueueUpperLimit, 49, E_FAIL},   {&IH264RphSettings::put_QueueUpperLimit, 10001, E_FAIL},
      {&IH264RphSettings::put_QueueUpperLimit, 10000, S_OK},  {&IH264RphSettings::put_QueueLowerLimit, 500, S_OK},
      {&IH264RphSettings::put_EventMode, 2, E_FAIL},          {&IH264RphSettings::put_StatisticsWindows, 61, E_FAIL},
      {&IH264RphSettings::put_StatisticsWindows, 60, S_OK},   {&IH264RphSettings::put_StatisticsWindows, -1, E_FAIL},
  };
  for (const Bound& b : bounds) EXPECT_EQ((settings_->*b.put)(b.value), b.expected) << b.value;
  EXPECT_EQ(E_FAIL, settings_->put_NotifyWindow(nullptr));
  // The answer to a null pointer differs by getter: E_POINTER for these three, E_FAIL for the next
  // five and E_INVALIDARG for get_ExtTime.
  EXPECT_EQ(E_POINTER, settings_->get_TimeStampMode(nullptr));
  EXPECT_EQ(E_POINTER, settings_->get_TimeScale(nullptr));
  EXPECT_EQ(E_POINTER, settings_->get_ParseExtension(nullptr));
  EXPECT_EQ(E_FAIL, settings_->get_FrameRate(nullptr));
  EXPECT_EQ(E_FAIL, settings_->get_BitRate(nullptr));
  EXPECT_EQ(E_FAIL, settings_->get_StatisticsWindows(nullptr));
  EXPECT_EQ(E_FAIL, settings_->get_EventMode(nullptr));
  EXPECT_EQ(E_FAIL, settings_->get_StartDelay(nullptr));
  float rate = 0, other = 0;
  LONG waiting = 0;
  // One null among the three pointers fails the whole call; the same call with all three set
  // succeeds.
  EXPECT_EQ(E_FAIL, settings_->get_ReceiveStatus(&rate, nullptr, &waiting));
  EXPECT_EQ(S_OK, settings_->get_ReceiveStatus(&rate, &other, &waiting));
  EXPECT_EQ(E_INVALIDARG, settings_->get_ExtTime(nullptr));
}

TEST_P(H264Filter, TheLogHeaderNamesTheHandlerAndTheNameComesBackWhole) {
  lumora::test::TempFolder folder;
  const std::string path = folder.path() + "/a-log-file-name-of-forty-characters.txt";
  // The order matters: the mode can be set to 2 only after put_LogFile has named a file, and from
  // then on put_LogFile is refused, even for the same path.
  EXPECT_EQ(E_FAIL, log_->put_LogMode(2)) << "no file open";
  ASSERT_EQ(S_OK, log_->put_LogFile(const_cast<char*>(path.c_str())));
  char name[256] = {};
  ASSERT_EQ(S_OK, log_->get_LogFile(name));
  EXPECT_EQ(std::string(name), path);
  ASSERT_EQ(S_OK, log_->put_LogMode(2));
  EXPECT_EQ(E_FAIL, log_->put_LogFile(const_cast<char*>(path.c_str())));
  // The file is read while the handler still logs to it, so the header must already have been
  // written out when put_LogMode returns.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // Searching backwards from position 0 can match only at the start, so this checks a prefix: a
  // line break, the tag and an opening bracket, as in "#[H264RTPRPH][".
  EXPECT_EQ(text.str().rfind(std::string("\n") + GetParam().tag + "[", 0), 0u) << text.str();
}

// The row's name becomes the end of the test's name, so it must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(BothHandlers, H264Filter, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

// The whole handler in a graph with a reorder time: the worker's timer is a real one, so the
// time is long enough that a pushing thread held up on a loaded machine still brings the
// swapped packet within it (a packet in its place ends the wait at once).
TEST(H264FilterGraph, ReorderModeInAGraphPutsSwappedPacketsBack) {
  HandlerGraph graph(CreateH264RtpRphQx, PrepareH264Graph);
  ASSERT_TRUE(graph.Ready());
  IH264RTPRPH* handler = graph.As<IH264RTPRPH>(IID_IH264RTPRPH);
  ASSERT_EQ(S_OK, handler->put_ReorderTime(1000));
  // The packets are pushed without pacing, so the default limit of 100 could be reached before the
  // worker has taken them.
  ASSERT_EQ(S_OK, handler->put_QueueUpperLimit(10000));
  std::vector<Bytes> packets = LoadCapture(Fixture("ffmpeg_high_slices4.rtp"));
  const size_t units = AccessUnits(SplitAnnexB(ReadFile(Fixture("ffmpeg_high_slices4.h264")))).size();
  // Swaps packets 1 and 3, 5 and 7 and so on, giving 0 3 2 1 4 7 6 5. Packet 0 keeps its place
  // because the first one to arrive starts the sequence, and the bound keeps i + 2 inside the
  // capture.
  for (size_t i = 1; i + 2 < packets.size(); i += 4) std::swap(packets[i], packets[i + 2]);
  ASSERT_EQ(S_OK, graph.Run());
  for (HRESULT answer : graph.Push(packets)) ASSERT_EQ(answer, S_OK);
  ASSERT_TRUE(graph.WaitForSamples(units)) << graph.Sink()->SampleCount() << " of " << units;
  // A last byte of 0 says that nothing was skipped in the frame, so every swap was undone in time.
  for (const auto& sample : graph.Sink()->Samples()) EXPECT_EQ(sample.data.back(), 0);
  EXPECT_EQ(S_OK, graph.Stop());
}

}  // namespace
}  // namespace rphtest
