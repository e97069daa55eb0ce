// The "Video Data" pin: its one media type, its buffers, and one picture per sample with the
// frame counter as time stamp (the marker picture carries counter 0).
#include <thread>

#include "jpeg/http_receiver/stream/jpeg_stream_analyze.h"
#include "jpeg/http_receiver/stream/marker_picture.h"
#include "jpeg/http_receiver/stream/video_sender.h"
#include "live_fixture.h"
#include "lumora/media_types.h"

using namespace jpeg_live_test;

namespace {

// SetUp makes the receiver but no graph; a test that needs samples builds and runs one itself.
class VideoSender : public LiveTest {
 protected:
  void SetUp() override {
    LiveTest::SetUp();
    MakeReceiver(devicesim::DeviceKind::kCamera);
  }
};

}  // namespace

TEST_F(VideoSender, OffersOneJpegPictureType) {
  CVideoSenderPin* pin = filter_->Pin();
  ASSERT_NE(pin, nullptr);
  CMediaType type;
  ASSERT_EQ(pin->GetMediaType(0, &type), S_OK);
  EXPECT_TRUE(*type.Type() == MEDIATYPE_Video);
  EXPECT_TRUE(*type.Subtype() == MEDIASUBTYPE_JpegFrame);
  EXPECT_EQ(type.FormatLength(), 18u);
  CMediaType other;
  EXPECT_EQ(pin->GetMediaType(1, &other), VFW_S_NO_MORE_ITEMS);
  EXPECT_EQ(pin->GetMediaType(-1, &other), E_INVALIDARG);
  // Neither call above supplied a type, yet `other` is accepted: the check is not limited to the
  // type the pin offers.
  EXPECT_EQ(pin->CheckMediaType(&other), S_OK);
  PIN_INFO info{};
  ASSERT_EQ(pin->QueryPinInfo(&info), S_OK);
  EXPECT_EQ(std::u16string(info.achName), u"Video Data");
  // QueryPinInfo hands out a reference to the filter, which the caller has to release.
  if (info.pFilter != nullptr) info.pFilter->Release();
}

TEST_F(VideoSender, DeliversQueuedPicturesWithTheirCountersAndDropsThemOnPause) {
  JpegReceiverState* state = filter_->State();
  BuildGraph(false);
  ALLOCATOR_PROPERTIES properties{};
  bool own = false;
  Run();
  // Pictures go straight into the receiver's queue, so no device is needed. The large time and the
  // small counter differ on purpose of the checks below: a start of 0 and then 7 shows that the
  // counter became the time stamp.
  ASSERT_TRUE(state->QueuePicture(MarkerPicture(), MarkerPictureLength(), 1300000000250LL, 0));
  // This is no decodable JPEG, so its arrival byte for byte shows that the pin passes data on
  // without decoding it.
  const BYTE picture[] = {0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9};
  ASSERT_TRUE(state->QueuePicture(picture, sizeof picture, 1300000000500LL, 7));
  ASSERT_TRUE(sink_->WaitForSamples(2, 3000));
  const auto marker = sink_->Sample(0);
  EXPECT_EQ(marker.data, std::vector<BYTE>(MarkerPicture(), MarkerPicture() + MarkerPictureLength()));
  EXPECT_EQ(marker.start, 0);
  EXPECT_EQ(marker.stop, 1);
  const auto second = sink_->Sample(1);
  EXPECT_EQ(second.data, std::vector<BYTE>(std::begin(picture), std::end(picture)));
  EXPECT_EQ(second.start, 7);
  EXPECT_FALSE(second.syncPoint);
  EXPECT_FALSE(second.discontinuity);
  ASSERT_TRUE(sink_->NegotiatedAllocator(properties, own));
  EXPECT_GE(properties.cbBuffer, 2097152);
  EXPECT_EQ(filter_->Pin()->LastFrameCounter(), 7u);

  ASSERT_TRUE(SUCCEEDED(control_->Pause()));
  // Queuing still succeeds while the graph is paused; the picture must be gone later, not refused
  // here.
  ASSERT_TRUE(state->QueuePicture(picture, sizeof picture, 0, 8));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  StopGraph();
  // The count is read after the stop, so this shows what pause and stop leave together, not which
  // of them emptied the queue.
  EXPECT_EQ(state->QueuedPictures(), 0);  // pause and stop empty the queue
}

TEST_F(VideoSender, MarkerPictureIsATenByTenJpeg) {
  LONG width = 0;
  LONG height = 0;
  // Both sizes start at 0, so the tens can only come from the probe.
  ASSERT_EQ(ProbeJpegSize(MarkerPicture(), MarkerPictureLength(), &width, &height), 1);
  EXPECT_EQ(width, 10);
  EXPECT_EQ(height, 10);
}
