// "H264 RTP RPH Stream": each sample a descriptor of a frame copy with its key-frame flag and
// capture time, the copy owned by one side at a time (the receiver once it took the sample,
// the handler when the sample never got there), the frame-interval reports, and no host
// notifications.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "h264_harness.h"

namespace rphtest {
namespace {

struct Taken {
  H264FrameDescriptor descriptor;
  std::vector<uint8_t> frame;
};

// The receiver's side of the rule: it reads and frees every copy it is handed.
void TakeFrames(H264StreamHarness& h, std::vector<Taken>* taken) {
  h.output().SetOnDeliver([taken](IMediaSample* sample) {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    EXPECT_EQ(sample->GetActualDataLength(), static_cast<LONG>(sizeof(H264FrameDescriptor)));
    Taken t{};
    std::memcpy(&t.descriptor, data, sizeof t.descriptor);
    t.frame.assign(t.descriptor.frame, t.descriptor.frame + t.descriptor.frameLength);
    VirtualFree(t.descriptor.frame, 0, MEM_RELEASE);
    taken->push_back(t);
  });
}

Bytes Flatten(std::initializer_list<Bytes> nals) {
  Bytes out;
  for (const Bytes& nal : nals) {
    out.insert(out.end(), {0, 0, 1});
    out.insert(out.end(), nal.begin(), nal.end());
  }
  return out;
}

TEST(H264StreamVariant, DescriptorsCarryTheKeyFlagTheCaptureTimeAndACopyOfTheFrame) {
  H264StreamHarness h;
  std::vector<Taken> taken;
  TakeFrames(h, &taken);
  const Bytes time = Extension({ExtensionItem(7, {0x3B, 0x9A, 0xCA, 0x00, 1, 9, 0, 0}), ExtensionItem(10, {0, 25})});
  const std::vector<Bytes> idr = FuA(IdrSlice(120), 50);
  h.Feed(H264Packet(1, 0, false, TestSps(), time));
  h.Feed(H264Packet(2, 0, false, TestPps()));
  for (size_t i = 0; i < idr.size(); ++i) h.Feed(H264Packet(static_cast<uint16_t>(3 + i), 0, i + 1 == idr.size(), idr[i]));
  h.Feed(H264Packet(10, 3600, true, PSlice()));
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].descriptor.keyFrame, 1);
  EXPECT_EQ(taken[0].descriptor.captureTime, 1000000000250LL) << "10^9 s and item 10 of 25";
  EXPECT_EQ(taken[0].frame, Flatten({TestSps(), TestPps(), IdrSlice(120)})) << "no trailer byte";
  EXPECT_EQ(taken[1].descriptor.keyFrame, 0);
  EXPECT_EQ(taken[1].descriptor.captureTime, 1000000000250LL) << "no new time item: the same time";
  EXPECT_EQ(taken[1].frame, Flatten({PSlice()}));
  EXPECT_EQ(taken[1].descriptor.zero4, 0u);
  for (const RecordedSample& sample : h.output().Samples()) EXPECT_FALSE(sample.timeSet) << "the time is in the descriptor";
  char text[20] = "x";
  CRphExtensionState& values = h.rules().Extension();
  values.FormatLocalTime(text, sizeof text);
  EXPECT_STREQ(text, "") << "the time item is kept only as the capture time";
  EXPECT_EQ(values.TimeZoneMinutes(), 0);
  EXPECT_EQ(values.TimeFlag(), 0);
}

// The copy is mapped while someone owns it: the handler gives it back when Deliver fails.
bool Mapped(const void* address, size_t length) {
  const uintptr_t page = reinterpret_cast<uintptr_t>(address) & ~(static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)) - 1);
  return msync(reinterpret_cast<void*>(page), length, MS_ASYNC) == 0;
}

TEST(H264StreamVariant, TheHandlerFreesTheCopyOfAFrameThatNeverReachedTheReceiver) {
  for (HRESULT refusal : {E_FAIL, VFW_E_NOT_CONNECTED, VFW_E_WRONG_STATE}) {
    H264StreamHarness h;
    h.output().SetDeliverResult(refusal);
    std::vector<std::pair<BYTE*, DWORD>> copies;
    h.output().SetOnDeliver([&](IMediaSample* sample) {
      BYTE* data = nullptr;
      sample->GetPointer(&data);
      H264FrameDescriptor descriptor{};
      std::memcpy(&descriptor, data, sizeof descriptor);
      EXPECT_TRUE(Mapped(descriptor.frame, descriptor.frameLength)) << "the copy exists while Deliver runs";
      copies.emplace_back(descriptor.frame, descriptor.frameLength);
    });
    h.Feed(H264Packet(1, 0, false, TestSps()));
    h.Feed(H264Packet(2, 0, false, TestPps()));
    h.Feed(H264Packet(3, 0, true, IdrSlice(5000)));
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_FALSE(Mapped(copies[0].first, copies[0].second)) << "freed by the handler";
  }
}

TEST(H264StreamVariant, FrameIntervalReportsGoToTheSinksFifthEntry) {
  H264StreamHarness h;
  RecordingDataSink sink;
  h.rules().PutExtDataSink(&sink);
  uint16_t sequence = 1;
  uint32_t timestamp = 90000;
  auto frame = [&](uint32_t after) {
    timestamp += after;
    h.Feed(H264Packet(sequence++, timestamp, true, PSlice()));
  };
  // Windows close at the first frame more than 1000 ms after their start: with a frame every
  // 40 ms, at every 26th; the 78th closes the third, and the pause begins there.
  frame(0);
  for (int i = 1; i <= 78; ++i) frame(3600);
  for (int i = 0; i < 3; ++i) frame(180000);  // 2000 ms
  ASSERT_EQ(sink.calls.size(), 2u);
  EXPECT_EQ(sink.calls[0].entry, 5);
  EXPECT_DOUBLE_EQ(sink.calls[0].measured, 40.0);
  EXPECT_DOUBLE_EQ(sink.calls[0].previous, 0.0);
  EXPECT_DOUBLE_EQ(sink.calls[1].measured, 2000.0);
  EXPECT_DOUBLE_EQ(sink.calls[1].previous, 40.0);
}

TEST(H264StreamVariant, TheHostsNotificationSinkIsNeverCalled) {
  H264StreamHarness h;
  RecordingNotify notify;
  h.rules().SetEventCallback(&notify, 1);
  ASSERT_EQ(S_OK, h.rules().PutEventMode(1));
  for (uint16_t i = 0; i < 120; ++i) h.ReceiveOnly(H264Packet(i, 0, false, PSlice()));  // past the upper mark of 100
  EXPECT_TRUE(notify.Calls().empty());
}

}  // namespace
}  // namespace rphtest
