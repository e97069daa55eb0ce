// The "RTP Packet" pin: its name, its three media types in their order, any type taken, five
// buffers of 200,000 bytes (smaller ones refused), a packet of 65,536 bytes delivered whole, a
// pause that empties the queue, and a wake-up for an empty queue that never swallows a put.
#include <thread>

#include "common/media_pins.h"
#include "lumora/media_types.h"
#include "packets.h"
#include "receiver_fixture.h"

namespace rtp_receiver_test {
namespace {

// A pin whose pause after an empty wake-up is the moment a packet is queued.
class RacingPin : public c_core_stream {
 public:
  RacingPin(HRESULT* phr, CSource* filter, CQueueManage* queue, std::atomic<LONG>* run)
      : c_core_stream(phr, filter, queue, run), queue_(queue) {}
  using c_core_stream::FillBuffer;

 protected:
  void PauseWhenEmpty() override {
    BYTE* packet = new BYTE[12]();
    packet[0] = 0x80;
    queue_->PutData(packet, 12, 0);
  }

 private:
  CQueueManage* queue_;
};

// An allocator that grants buffers of at most 100,000 bytes.
class SmallAllocator : public CMemAllocator {
 public:
  explicit SmallAllocator(HRESULT* phr) : CMemAllocator(NAME("small"), nullptr, phr) {}
  STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override {
    ALLOCATOR_PROPERTIES capped = *request;
    if (capped.cbBuffer > 100000) capped.cbBuffer = 100000;
    return CMemAllocator::SetProperties(&capped, actual);
  }
};

TEST(PacketPin, AWakeUpForAnEmptyQueueNeverSwallowsAPut) {
  HRESULT hr = S_OK;
  CSource filter(NAME("test source"), nullptr, GUID_NULL);
  CQueueManage queue;
  std::atomic<LONG> run{0};
  auto* pin = new RacingPin(&hr, &filter, &queue, &run);  // the filter owns it from now on
  ASSERT_EQ(hr, S_OK);
  CMemAllocator* allocator = new CMemAllocator(NAME("allocator"), nullptr, &hr);
  allocator->AddRef();
  ALLOCATOR_PROPERTIES request{1, 200000, 1, 0};
  ALLOCATOR_PROPERTIES actual{};
  ASSERT_EQ(allocator->SetProperties(&request, &actual), S_OK);
  ASSERT_EQ(allocator->Commit(), S_OK);
  IMediaSample* sample = nullptr;
  ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);

  // Woken for nothing (the filter's pause does that), and a packet arrives during the pause.
  SetEvent(queue.GetEvent());
  ASSERT_EQ(pin->FillBuffer(sample), S_OK);
  EXPECT_EQ(sample->GetActualDataLength(), 0);
  EXPECT_EQ(queue.NumOfData(), 1);
  EXPECT_EQ(WaitForSingleObject(queue.GetEvent(), 0), WAIT_OBJECT_0) << "the put's signal was reset";
  // The packet is then delivered, and the empty queue lets the event down.
  ASSERT_EQ(pin->FillBuffer(sample), S_OK);
  EXPECT_EQ(sample->GetActualDataLength(), 12);
  EXPECT_EQ(WaitForSingleObject(queue.GetEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  sample->Release();
  allocator->Decommit();
  allocator->Release();
  delete pin;
}

TEST(PacketPin, RefusesAllocatorsWithSmallerBuffers) {
  HRESULT hr = S_OK;
  CSource filter(NAME("test source"), nullptr, GUID_NULL);
  CQueueManage queue;
  std::atomic<LONG> run{0};
  auto* pin = new c_core_stream(&hr, &filter, &queue, &run);
  auto* small = new SmallAllocator(&hr);
  small->AddRef();
  ALLOCATOR_PROPERTIES request{};
  EXPECT_EQ(pin->DecideBufferSize(small, &request), E_FAIL);
  small->Release();
  auto* plain = new CMemAllocator(NAME("plain"), nullptr, &hr);
  plain->AddRef();
  EXPECT_EQ(pin->DecideBufferSize(plain, &request), S_OK);
  ALLOCATOR_PROPERTIES granted{};
  ASSERT_EQ(plain->GetProperties(&granted), S_OK);
  EXPECT_EQ(granted.cBuffers, 5);
  EXPECT_EQ(granted.cbBuffer, 200000);
  plain->Release();
  delete pin;
}

class PacketPinInGraph : public ReceiverTest {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    MakeReceiver(Build::kRecorder);
  }
  void Queue(const Bytes& packet) {
    BYTE* copy = new BYTE[packet.size()];
    std::memcpy(copy, packet.data(), packet.size());
    filter_->Data().queue.PutData(copy, packet.size(), 0);
  }
};

TEST_F(PacketPinInGraph, IsNamedAndOffersTheThreeRtpPacketTypesInOrder) {
  c_core_stream* pin = filter_->Pin();
  PIN_INFO info{};
  ASSERT_EQ(pin->QueryPinInfo(&info), S_OK);
  EXPECT_EQ(std::u16string(info.achName), u"RTP Packet");
  EXPECT_EQ(info.dir, PINDIR_OUTPUT);
  if (info.pFilter != nullptr) info.pFilter->Release();
  CMediaType type;
  ASSERT_EQ(pin->GetMediaType(0, &type), S_OK);
  EXPECT_TRUE(*type.Type() == MEDIATYPE_Stream && *type.Subtype() == MEDIASUBTYPE_RtpPacket);
  ASSERT_EQ(pin->GetMediaType(1, &type), S_OK);
  EXPECT_TRUE(*type.Type() == MEDIATYPE_Audio && *type.Subtype() == MEDIASUBTYPE_PCM);
  ASSERT_EQ(pin->GetMediaType(2, &type), S_OK);
  EXPECT_TRUE(*type.Type() == MEDIATYPE_Video && *type.Subtype() == MEDIASUBTYPE_RtpVideoPacket);
  EXPECT_EQ(pin->GetMediaType(4, &type), VFW_S_NO_MORE_ITEMS);
  // Any type is taken: the handler behind decides.
  CMediaType arbitrary;
  arbitrary.SetType(&MEDIATYPE_Text);
  EXPECT_EQ(pin->CheckMediaType(&arbitrary), S_OK);
}

TEST_F(PacketPinInGraph, DeliversTheLargestPacketWholeAndWithoutTimes) {
  BuildGraph();
  Run();
  Bytes largest = rtp_session_test::RtpPacket(1, 2, 3, 96, 65536 - 12);
  for (size_t i = 12; i < largest.size(); ++i) largest[i] = static_cast<BYTE>(i * 7);
  Queue(largest);
  ASSERT_TRUE(WaitUntil([&] { return Delivered().size() == 1; }));
  const auto sample = sink_->Sample(sink_->SampleCount() - 1);
  EXPECT_EQ(sample.data, largest);
  EXPECT_EQ(sample.timeResult, VFW_E_SAMPLE_TIME_NOT_SET);
  EXPECT_FALSE(sample.hasMediaTime);
  EXPECT_FALSE(sample.discontinuity);
  EXPECT_FALSE(sample.preroll);
}

TEST_F(PacketPinInGraph, APauseEmptiesTheQueueAndItsPacketsAreNeverDelivered) {
  BuildGraph();
  sink_->SetSampleDelay(300);
  Run();
  for (WORD seq = 0; seq < 10; ++seq) Queue(rtp_session_test::RtpPacket(seq, 0, 1));
  ASSERT_TRUE(WaitUntil([&] { return sink_->SampleCount() >= 1; }));
  ASSERT_TRUE(SUCCEEDED(control_->Pause()));
  ASSERT_TRUE(WaitUntil([&] { return filter_->Data().queue.NumOfData() == 0; }));
  const size_t delivered = Delivered().size();
  EXPECT_LT(delivered, 10u);
  sink_->SetSampleDelay(0);
  Run();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The pin's thread may have taken one packet off the queue just before the pause and hand it
  // on after the flush (a packet being delivered is no longer queued); none of those still
  // queued may follow it.
  EXPECT_LE(Delivered().size(), delivered + 1);
  EXPECT_EQ(filter_->Data().runFlag.load(), 1);
  StopGraph();
  EXPECT_EQ(filter_->Data().runFlag.load(), 0);
}

}  // namespace
}  // namespace rtp_receiver_test
