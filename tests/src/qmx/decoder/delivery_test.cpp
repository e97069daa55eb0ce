// The worker and the play control between a frame source and a capture sink: pacing, pause
// and resume, single steps with their turns of direction, flushes, the cut of a picture to
// its sample, a halted worker that waits instead of spinning, and a worker caught downstream
// when the decoder goes away.
#include <gtest/gtest.h>

#include <debugapi.h>

#include <ctime>
#include <fstream>
#include <string>
#include <thread>

#include "decoder_test_support.h"

namespace qmxdectest {
namespace {

using Pictures = std::vector<int>;

class Delivery : public DecoderGraph {
 protected:
  void SetUp() override {
    DecoderGraph::SetUp();
    Start();
  }
  std::vector<BYTE> Four(uint8_t flags, uint32_t time, uint32_t rate = kFastRate) {
    return Frame(GreyGroup(4), flags, Times(4, time), rate);
  }
  // Holds delivery and queues a frame of four pictures.
  void QueueHeld(uint8_t flags, uint32_t time, uint32_t rate = kFastRate) {
    HoldDelivery();
    ASSERT_EQ(S_OK, Push(Four(flags, time, rate)));
    ASSERT_EQ(QueueCount(), 4);
  }
  std::string CurrentTime() {
    char text[kQmxCurrentTimeBytes] = "unset";
    decoder_->get_CurrentTime(text);
    return text;
  }
};

TEST_F(Delivery, PicturesLeaveInOrderPacedByTheirDurations) {
  const size_t before = sink_->SampleCount();
  ASSERT_EQ(S_OK, Push(Four(0x10, 100, 25000000)));  // 40 ms each
  const std::vector<lumora::sinks::CapturedSample> samples = WaitForDelivered(4, before);
  ASSERT_EQ(samples.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(PictureOfSample(samples[i]), i);
    EXPECT_EQ(samples[i].timeResult, VFW_E_SAMPLE_TIME_NOT_SET) << "pictures go out without times";
    EXPECT_EQ(samples[i].data.size(), 720u * 480u * 3u);
  }
}

TEST_F(Delivery, StepsOnePictureAtATimeWhileHalted) {
  QueueHeld(0x10, 1400000200);
  const size_t before = sink_->SampleCount();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(S_OK, decoder_->Step());
    const std::vector<lumora::sinks::CapturedSample> samples = WaitForDelivered(1, before + i);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(PictureOfSample(samples[0]), i);
    EXPECT_EQ(QueueCount(), 3 - i);
  }
  EXPECT_EQ(S_FALSE, decoder_->Step()) << "nothing left: the step halts delivery";
  EXPECT_EQ(CurrentTime(), "2014/05/13 16:56:43");
}

TEST_F(Delivery, AStepAfterAFrameWithoutPicturesAnswersOnceThenHalts) {
  ASSERT_EQ(S_OK, Push(Frame({}, 0x10, {}, kFastRate)));
  EXPECT_EQ(S_OK, decoder_->Step());
  EXPECT_EQ(S_FALSE, decoder_->Step());
  // Halted: a new frame is queued but not delivered until a step or a resume.
  const size_t before = sink_->SampleCount();
  ASSERT_EQ(S_OK, Push(Four(0x10, 300)));
  EXPECT_FALSE(sink_->WaitForSamples(before + 1, 300));
  EXPECT_EQ(QueueCount(), 4);
  ASSERT_EQ(S_OK, decoder_->ResumeDelivery());
  EXPECT_EQ(DeliveredPictures(4, before), (Pictures{0, 1, 2, 3}));
}

TEST_F(Delivery, SteppingAgainstThePlayDirectionTurnsItFirst) {
  struct Case {
    const char* name;
    uint8_t flags;    // of the frame played before
    bool backward;    // StepBackward, else StepForward
    HRESULT result;
  } cases[] = {
      {"backward while playing forward", 0x10, true, VFW_S_CANT_CUE},
      {"forward while playing in reverse", 0x20, false, VFW_S_CANT_CUE},
      {"forward while playing fast forward", 0x30, false, VFW_S_CANT_CUE},
      {"backward while playing fast in reverse", 0x40, true, VFW_S_CANT_CUE},
      {"forward while playing forward", 0x10, false, S_OK},
      {"backward while playing in reverse", 0x20, true, S_OK},
  };
  uint32_t time = 10000;
  for (const Case& c : cases) {
    ASSERT_EQ(S_OK, decoder_->FlushQueue(1));
    time += 1000;
    QueueHeld(c.flags, time);
    const size_t before = sink_->SampleCount();
    const HRESULT hr = c.backward ? decoder_->StepBackward() : decoder_->StepForward();
    EXPECT_EQ(hr, c.result) << c.name;
    if (hr == VFW_S_CANT_CUE) {
      EXPECT_EQ(QueueCount(), 0) << c.name << ": the queue is emptied";
      // Halted: the next frame (of the new direction) waits for a step.
      ASSERT_EQ(S_OK, Push(Four(c.backward ? 0x20 : 0x10, c.backward ? time - 100 : time + 100)));
      EXPECT_EQ(QueueCount(), 4) << c.name;
      EXPECT_FALSE(sink_->WaitForSamples(before + 1, 200)) << c.name;
      EXPECT_EQ(S_OK, c.backward ? decoder_->StepBackward() : decoder_->StepForward()) << c.name;
    }
    const std::vector<lumora::sinks::CapturedSample> one = WaitForDelivered(1, before);
    ASSERT_EQ(one.size(), 1u) << c.name;
    EXPECT_EQ(PictureOfSample(one[0]), c.backward ? 3 : 0) << c.name;
  }
}

TEST_F(Delivery, FlushQueueEmptiesAndForgetsTheTimeOnlyWhenAsked) {
  ASSERT_EQ(S_OK, Push(Four(0x10, 1400000000)));
  ASSERT_EQ(WaitForDelivered(4).size(), 4u);
  ASSERT_EQ(CurrentTime(), "2014/05/13 16:53:23");
  QueueHeld(0x10, 1400000010);
  EXPECT_EQ(S_OK, decoder_->FlushQueue(0));
  EXPECT_EQ(QueueCount(), 0);
  EXPECT_EQ(CurrentTime(), "2014/05/13 16:53:23");
  QueueHeld(0x10, 1400000020);
  EXPECT_EQ(S_OK, decoder_->FlushQueue(1));
  EXPECT_EQ(QueueCount(), 0);
  EXPECT_EQ(CurrentTime(), "");
}

TEST_F(Delivery, PauseHoldsTheQueueUntilResume) {
  QueueHeld(0x10, 500, 10000000);  // 100 ms each
  ASSERT_EQ(S_OK, decoder_->ResumeDelivery());
  ASSERT_EQ(S_OK, decoder_->PauseDelivery());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a delivery under way ends
  const size_t paused = sink_->SampleCount();
  const LONG left = QueueCount();
  ASSERT_GT(left, 0);
  EXPECT_FALSE(sink_->WaitForSamples(paused + 1, 300));
  EXPECT_EQ(QueueCount(), left);
  ASSERT_EQ(S_OK, decoder_->ResumeDelivery());
  EXPECT_EQ(WaitForDelivered(static_cast<size_t>(left), paused).size(), static_cast<size_t>(left));
}

TEST_F(Delivery, StopEmptiesTheQueueAndResetsThePlayState) {
  QueueHeld(0x20, 700);
  ASSERT_EQ(S_OK, Stop());
  EXPECT_EQ(QueueCount(), 0);
  EXPECT_EQ(CurrentTime(), "");
  ASSERT_EQ(S_OK, Run());
  // Forward again, not halted: the next frame plays from its first picture.
  const size_t before = sink_->SampleCount();
  ASSERT_EQ(S_OK, Push(Four(0x50, 800)));
  EXPECT_EQ(DeliveredPictures(4, before), (Pictures{0, 1, 2, 3}));
}

// A picture larger than the output sample is cut to the sample's size.
TEST_F(Delivery, APictureLargerThanTheSampleIsCutToIt) {
  ASSERT_EQ(S_OK, Stop());
  ASSERT_EQ(S_OK, decoder_->put_Stretch(0));
  ASSERT_EQ(S_OK, decoder_->put_OutputSize(360, 240));
  // The output size reaches the media type at the next connection.
  ASSERT_EQ(S_OK, graph_->Disconnect(jpegtest::FirstPin(decoder_, PINDIR_OUTPUT)));
  ASSERT_EQ(S_OK, graph_->Disconnect(sink_->InputPin()));
  ASSERT_EQ(S_OK, Connect(decoder_, sink_));
  ASSERT_EQ(S_OK, Run());
  const size_t before = sink_->SampleCount();
  ASSERT_EQ(S_OK, Push(Four(0x10, 900)));
  const std::vector<lumora::sinks::CapturedSample> samples = WaitForDelivered(4, before);
  ASSERT_EQ(samples.size(), 4u);
  EXPECT_EQ(samples[0].bufferSize, 360 * 240 * 3);
  EXPECT_EQ(samples[0].data.size(), 360u * 240u * 3u) << "720 x 240 pictures in 360 x 240 samples";
}

double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// Halted with pictures queued (the not-empty event up), and resumed with nothing queued: the
// worker waits in both, it does not spin. (A spinning worker burns a whole second here.)
TEST_F(Delivery, AHaltedOrIdleWorkerWaitsInsteadOfSpinning) {
  QueueHeld(0x10, 600);
  const double start = ProcessSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LT(ProcessSeconds() - start, 0.3) << "halted";

  ASSERT_EQ(S_OK, decoder_->FlushQueue(0));
  ASSERT_EQ(S_OK, decoder_->ResumeDelivery());  // the event up with an empty queue
  const double idle = ProcessSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LT(ProcessSeconds() - idle, 0.3) << "resumed with nothing queued";
  // And it still delivers.
  const size_t before = sink_->SampleCount();
  ASSERT_EQ(S_OK, Push(Four(0x10, 650)));
  EXPECT_EQ(DeliveredPictures(4, before), (Pictures{0, 1, 2, 3}));
}

// The threads of the process, from /proc.
int ThreadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  }
  return -1;
}

}  // namespace

// A worker caught in a downstream Receive that outlasts the decoder's bounded wait is left to
// end by itself: the decoder reports it, and nothing the worker touches afterwards is freed
// (the address sanitizer of the test build would see it).
TEST(DeliveryWorker, CaughtDownstreamIsLeftToEndAndReported) {
  jpegtest::TempFolder folder;
  lumora::platform::DebugOutputCapture debug;
  const int threads = ThreadCount();
  HRESULT hr = E_FAIL;
  auto* decoder = static_cast<CQmxDecoder*>(CQmxDecoder::CreateInstance(nullptr, &hr));
  ASSERT_EQ(hr, S_OK);
  decoder->AddRef();
  auto* source = new FrameSource();
  source->AddRef();
  auto* sink = new HoldingSink();
  sink->AddRef();
  IPin* sourceOut = source->GetPin(0);
  IPin* decoderIn = decoder->GetPin(0);
  IPin* decoderOut = decoder->GetPin(1);
  IPin* sinkIn = sink->GetPin(0);
  ASSERT_EQ(S_OK, sourceOut->Connect(decoderIn, nullptr));
  CMediaType rgb;
  ASSERT_EQ(S_OK, decoder->GetMediaType(0, &rgb));
  ASSERT_EQ(S_OK, decoderOut->Connect(sinkIn, &rgb));
  for (IBaseFilter* filter : {static_cast<IBaseFilter*>(sink), static_cast<IBaseFilter*>(decoder),
                              static_cast<IBaseFilter*>(source)}) {
    ASSERT_EQ(S_OK, filter->Run(0));
  }
  ASSERT_EQ(S_OK, source->Push(Frame(GreyGroup(4), 0x10, Times(4, 100), kFastRate)));
  ASSERT_TRUE(sink->WaitForHeld(10000)) << "the worker reached the sink";
  for (IBaseFilter* filter : {static_cast<IBaseFilter*>(source), static_cast<IBaseFilter*>(decoder),
                              static_cast<IBaseFilter*>(sink)}) {
    filter->Stop();
  }
  for (IPin* pin : {sourceOut, decoderIn, decoderOut, sinkIn}) pin->Disconnect();
  decoder->SetWorkerExitWait(300);
  decoder->Release();  // the last reference: the decoder goes while its worker is held
  EXPECT_TRUE(debug.Contains("QMX Decoder: the delivery thread did not end")) << "reported";
  sink->ReleaseHeld();
  // The worker returns from the sink into what it shares with the decoder, and ends.
  for (int i = 0; i < 1000 && ThreadCount() > threads; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ThreadCount(), threads) << "the worker ended";
  source->Release();
  sink->Release();
}

}  // namespace qmxdectest
