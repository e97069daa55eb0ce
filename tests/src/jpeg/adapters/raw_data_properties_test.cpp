// The raw data receiver's property page from the registered module in the headless property
// frame: the receiver's state shown on opening and on refresh, the apply button writing the
// typed settings, and the test feeder cutting "D:\RawData\READ\RawData.dat" into RawFrames,
// stopped when the page lets go.
#include <gtest/gtest.h>

#include <dshow_sinks.h>
#include <drivepath.h>
#include <property_frame.h>

#include <filesystem>
#include <memory>

#include "jpeg/adapters/raw_data/raw_data_receiver.h"
#include "jpeg_test_support.h"
#include "lumora/class_ids.h"
#include "raw_frames.h"
#include "registered_module.h"

namespace jpegtest {
namespace {

using lumora::sinks::CaptureSink;

constexpr int kFeed = 1000, kApply = 1001, kRefresh = 1002;
constexpr int kMode = 1007, kWindow = 1008, kTime = 1009, kZone = 1010, kSummer = 1011, kHundredths = 1012,
              kDelay = 1016;

class RawDataPage : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    lumora::platform::SetDriveRootForTesting(folder_.Path() + "/drives");
    module_ = std::make_unique<lumora::test::RegisteredModule>(std::initializer_list<CLSID>{CLSID_RawDataReceiverPropertyPage});
    ASSERT_TRUE(module_->ok()) << LUMORA_MODULE_PATH;
    HRESULT hr = E_FAIL;
    receiver_ = Add(static_cast<CRawDataReceiver*>(CRawDataReceiver::CreateInstance(nullptr, &hr)), u"Receiver");
    sink_ = Add(new CaptureSink(), u"Sink");
    ASSERT_EQ(S_OK, Connect(receiver_, sink_));
  }
  void TearDown() override {
    frame_.Close();
    GraphTest::TearDown();
    module_.reset();
    lumora::platform::SetDriveRootForTesting("");
  }

  lumora::PropertyFramePage& Open() {
    EXPECT_EQ(S_OK, frame_.OpenFor(static_cast<IBaseFilter*>(receiver_)));
    EXPECT_EQ(frame_.page_count(), 1u);
    EXPECT_EQ(S_OK, frame_.page(0).Activate());
    return frame_.page(0);
  }

  void Feed(const std::vector<BYTE>& frame) {
    const size_t before = sink_->SampleCount();
    ASSERT_EQ(S_OK, receiver_->put_Data(const_cast<BYTE*>(frame.data()), static_cast<LONG>(frame.size())));
    ASSERT_TRUE(sink_->WaitForSamples(before + 1, 10000));
  }

  // The test file where the feeder looks for it.
  void PlaceTestFile(const std::vector<BYTE>& bytes) {
    const std::string path = MapDrivePath("D:\\RawData\\READ\\RawData.dat");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(WriteBytes(path, bytes));
  }

  std::string Text(lumora::PropertyFramePage& page, int id) { return page.Driver().ReadBack(id)->text; }

  std::unique_ptr<lumora::test::RegisteredModule> module_;
  CRawDataReceiver* receiver_ = nullptr;
  CaptureSink* sink_ = nullptr;
  lumora::PropertyFrame frame_;
};

TEST_F(RawDataPage, ShowsTheReceiverOnOpeningAndOnRefresh) {
  ASSERT_EQ(S_OK, receiver_->put_StreamMode(3));
  ASSERT_EQ(S_OK, receiver_->put_InfoDelay(1));
  ASSERT_EQ(S_OK, Run());
  lumora::PropertyFramePage& page = Open();
  EXPECT_EQ(page.title(), u"RawData Receiver");
  EXPECT_EQ(Text(page, kMode), "3");
  EXPECT_EQ(Text(page, kDelay), "1");
  EXPECT_EQ(Text(page, kTime), "");
  EXPECT_EQ(Text(page, kSummer), "1");
  Feed(MakeRawFrame({TimeTag(1300000000, 1, 9, 30, 0), HundredthsTag(77), KindTag(3)}, {1, 2}));
  EXPECT_EQ(Text(page, kHundredths), "0") << "nothing changes until refresh";
  ASSERT_TRUE(page.Driver().Click(kRefresh));
  EXPECT_EQ(Text(page, kTime), "2011/03/12 21:36:40");
  EXPECT_EQ(Text(page, kZone), "-570");
  EXPECT_EQ(Text(page, kSummer), "0");
  EXPECT_EQ(Text(page, kHundredths), "77");
}

// The apply button writes the stream mode, the window typed as a number and the delay.
TEST_F(RawDataPage, ApplyButtonWritesTheTypedSettings) {
  MessageWindow window;
  lumora::PropertyFramePage& page = Open();
  lumora::DialogDriver driver = page.Driver();
  ASSERT_TRUE(driver.Type(kMode, "1"));
  ASSERT_TRUE(driver.Type(kWindow, std::to_string(reinterpret_cast<LONG_PTR>(window.hwnd()))));
  ASSERT_TRUE(driver.Type(kDelay, "2"));
  LONG mode = -1;
  receiver_->get_StreamMode(&mode);
  EXPECT_EQ(mode, 0) << "typing alone writes nothing";
  ASSERT_TRUE(driver.Click(kApply));
  LONG delay = -1;
  receiver_->get_StreamMode(&mode);
  receiver_->get_InfoDelay(&delay);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(delay, 2);
  ASSERT_EQ(S_OK, Run());
  Feed(MakeRawFrame({KindTag(0)}, {5}));  // kind 0 in mode 1: the typed window is told
  EXPECT_EQ(window.Take(WM_APP + 1), std::vector<WPARAM>{1});
  ASSERT_TRUE(driver.Type(kMode, "2"));
  ASSERT_TRUE(driver.Click(kApply));
  receiver_->get_StreamMode(&mode);
  EXPECT_EQ(mode, 1) << "a refused mode leaves the old one";
}

// Each access unit delimiter of the file after its fourth byte ends one frame; the bytes
// after the last delimiter are not sent.
TEST_F(RawDataPage, FeederSendsTheFilesAccessUnitsAsRawFrames) {
  const std::vector<BYTE> stream = ReadBytes(Fixture("stream.h264"));
  const auto units = CutStream(stream, {0, 0, 0, 1, 9});
  ASSERT_EQ(units.size(), 10u);
  PlaceTestFile(stream);
  ASSERT_EQ(S_OK, receiver_->put_StreamMode(3));
  MessageWindow window;
  ASSERT_EQ(S_OK, receiver_->put_NotifyWindow(window.hwnd()));
  ASSERT_EQ(S_OK, Run());
  lumora::PropertyFramePage& page = Open();
  ASSERT_TRUE(page.Driver().Click(kFeed));
  ASSERT_TRUE(sink_->WaitForSamples(9, 20000));
  Sleep(200);
  const auto samples = sink_->Samples();
  ASSERT_EQ(samples.size(), 9u);
  // The frames follow each other through the file; each ends where a 00 00 01 09 begins
  // (so the first zero of a 4-byte start code stays with the frame before it).
  size_t offset = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    ASSERT_LE(offset + samples[i].data.size(), stream.size());
    EXPECT_TRUE(std::equal(samples[i].data.begin(), samples[i].data.end(), stream.begin() + static_cast<long>(offset)))
        << i;
    offset += samples[i].data.size();
    EXPECT_TRUE(offset + 4 <= stream.size() && stream[offset] == 0 && stream[offset + 1] == 0 &&
                stream[offset + 2] == 1 && stream[offset + 3] == 9)
        << "frame " << i << " ends at a delimiter";
  }
  EXPECT_TRUE(window.Take(WM_APP + 1).empty()) << "kind 4 and variant 3 suit mode 3";
  LONG hundredths = 0;
  receiver_->get_FrameHundredths(&hundredths);
  EXPECT_EQ(hundredths, 9) << "counted from 1, one per frame";
}

// Closing the page stops a feeder that is still sending before the page lets go.
TEST_F(RawDataPage, ClosingThePageStopsTheFeeder) {
  std::vector<BYTE> stream;
  const std::vector<BYTE> one = ReadBytes(Fixture("stream.h264"));
  for (int i = 0; i < 30; ++i) stream.insert(stream.end(), one.begin(), one.end());  // 300 units, 10 s
  PlaceTestFile(stream);
  ASSERT_EQ(S_OK, Run());
  lumora::PropertyFramePage& page = Open();
  ASSERT_TRUE(page.Driver().Click(kFeed));
  ASSERT_TRUE(sink_->WaitForSamples(2, 20000));
  const DWORD start = GetTickCount();
  frame_.Close();
  EXPECT_LT(GetTickCount() - start, 5000u);
  const size_t afterClose = sink_->SampleCount();
  Sleep(300);
  EXPECT_LE(sink_->SampleCount(), afterClose + 1);
  EXPECT_LT(sink_->SampleCount(), 100u);
}

TEST_F(RawDataPage, FeederWithoutItsFileSendsNothing) {
  ASSERT_EQ(S_OK, Run());
  lumora::PropertyFramePage& page = Open();
  ASSERT_TRUE(page.Driver().Click(kFeed));
  Sleep(200);
  ASSERT_TRUE(page.Driver().Click(kRefresh));  // and the ended thread is cleaned up
  EXPECT_EQ(sink_->SampleCount(), 0u);
}

}  // namespace
}  // namespace jpegtest
