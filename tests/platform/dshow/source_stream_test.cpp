// CSourceStream's thread protocol as seen by a pin that replaces DoBufferProcessingLoop and
// waits on the request handle together with a handle of its own.
#include <gtest/gtest.h>

#include "support/chain.h"
#include "support/com_ptr.h"
#include "support/test_media.h"
#include "support/test_sink.h"

#include <atomic>

namespace lumora::test {
namespace {

using namespace std::chrono_literals;

// The loop of a pin that waits on the request handle and a handle of its own; the two pins
// below enter it through either of the loop's virtual functions.
class WaitingPin : public CSourceStream {
 public:
  WaitingPin(HRESULT* phr, CSource* filter) : CSourceStream(NAME("Waiting pin"), phr, filter, u"Out") {}

  // Offers a single type, at position 0. Later positions end the enumeration with a success code,
  // while a negative one is an error.
  HRESULT GetMediaType(int iPosition, CMediaType* pmt) override {
    if (iPosition < 0) return E_INVALIDARG;
    if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
    MakeVideoType(pmt, MEDIASUBTYPE_RGB24);
    return S_OK;
  }
  HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
  HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override {
    // With a single buffer, the next GetDeliveryBuffer waits until the previous sample has been
    // released everywhere.
    pRequest->cBuffers = 1;
    pRequest->cbBuffer = FrameBytes(m_mt);
    ALLOCATOR_PROPERTIES actual;
    return pAlloc->SetProperties(pRequest, &actual);
  }
  // Needed only because the base class declares it pure; RunLoop fills its samples itself.
  HRESULT FillBuffer(IMediaSample*) override { return S_OK; }

  // Wait for a request or the pin's own event; the own event delivers one frame.
  HRESULT RunLoop() {
    Command pending;
    // CheckRequest looks at a request without taking it. The flag is stored before the counter
    // goes up, so a test that has seen the counter can read the flag.
    requestPendingAtEntry = CheckRequest(&pending);
    loopsEntered++;
    // The request handle comes first because the wait reports the lowest signalled index, so a
    // stop wins over a pending delivery.
    HANDLE handles[2] = {GetRequestHandle(), deliverEvent};
    for (;;) {
      const DWORD wait = WaitForMultipleObjects(2, handles, FALSE, 10000);
      if (wait == WAIT_OBJECT_0) {
        Command com;
        if (CheckRequest(&com) && com == CMD_STOP) {
          // Asks a second time to show that the stop is still pending. It is neither taken nor
          // answered here, so the thread procedure finds it once the loop returns.
          stopPendingAtExit = CheckRequest(&com) && com == CMD_STOP;
          loopsLeft++;
          return S_OK;  // the class library answers the stop
        }
        // Any other request is answered here, since its sender is blocked until a reply comes.
        if (CheckRequest(&com)) Reply(NOERROR);
      } else if (wait == WAIT_OBJECT_0 + 1) {
        IMediaSample* sample = nullptr;
        // Fails once the allocator is decommitted. The frame is then skipped and the loop goes
        // back to waiting, where it finds the stop.
        if (SUCCEEDED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) {
          BYTE* data = nullptr;
          sample->GetPointer(&data);
          data[0] = 0x5A;
          sample->SetActualDataLength(1);
          Deliver(sample);
          // Deliver does not take over the reference. Without this release the only buffer would
          // never return to the allocator.
          sample->Release();
        }
      } else {
        // Reached when ten seconds pass without a signal or when the wait fails, so a lost request
        // ends the loop instead of hanging it.
        loopsLeft++;
        return E_UNEXPECTED;
      }
    }
  }

  // Resets itself and starts unsignalled, so one SetEvent delivers one frame.
  HANDLE deliverEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  // Both flags start with the value that fails the tests, so a pass means the loop has written
  // them.
  std::atomic<bool> requestPendingAtEntry{true};
  std::atomic<bool> stopPendingAtExit{false};
  std::atomic<int> loopsEntered{0};
  std::atomic<int> loopsLeft{0};

  // The loop waits on this handle, so the thread must have ended before the pin is destroyed.
  ~WaitingPin() { CloseHandle(deliverEvent); }
};

class LoopPin : public WaitingPin {
 public:
  using WaitingPin::WaitingPin;
  HRESULT DoBufferProcessingLoop() override { return RunLoop(); }
};

// Leaves DoBufferProcessingLoop as inherited and replaces only the inner function, which must
// follow the same thread protocol.
class ProcessingPin : public WaitingPin {
 public:
  using WaitingPin::WaitingPin;
  HRESULT DoBufferProcessing() override { return RunLoop(); }
};

template <class Pin>
class WaitingSource : public CSource {
 public:
  WaitingSource() : CSource(NAME("Waiting source"), nullptr, CLSID_TestSource) {
    HRESULT hr = S_OK;
    // The pin adds itself to the CSource in its constructor and the source deletes its pins, so
    // the raw pointer is never deleted here.
    pin = new Pin(&hr, this);
  }
  WaitingPin* pin;
};

bool WaitUntil(const std::atomic<int>& value, int expected) {
  // Polls for at most 1000 times 10 ms, about ten seconds. Reaching or passing the expected count
  // is enough.
  for (int i = 0; i < 1000 && value.load() < expected; ++i) Sleep(10);
  return value.load() >= expected;
}

template <class Pin>
class SourceStreamLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = ComPtr<WaitingSource<Pin>>::Adopt(new WaitingSource<Pin>());
    sink_ = ComPtr<TestSink>::Adopt(new TestSink());
    ASSERT_EQ(S_OK, static_cast<IPin*>(this->source_->pin)->Connect(this->sink_->InputPin(), nullptr));
  }
  void TearDown() override {
    // Stopping comes first because active pins refuse to disconnect, and it also ends the worker.
    // A test that has already stopped the filters loses nothing by it.
    StopAll({this->sink_.Get(), this->source_.Get()});
    DisconnectPair(static_cast<IPin*>(this->source_->pin), this->sink_->InputPin());
  }

  ComPtr<WaitingSource<Pin>> source_;
  ComPtr<TestSink> sink_;
};

using LoopPins = ::testing::Types<LoopPin, ProcessingPin>;
TYPED_TEST_SUITE(SourceStreamLoopTest, LoopPins);

TYPED_TEST(SourceStreamLoopTest, PauseIsAnsweredBeforeTheLoopRuns) {
  ASSERT_EQ(S_OK, PauseAll({this->sink_.Get(), this->source_.Get()}));
  // Pause has returned while the loop is (or is about to be) waiting: it was answered first.
  ASSERT_TRUE(WaitUntil(this->source_->pin->loopsEntered, 1));
  EXPECT_FALSE(this->source_->pin->requestPendingAtEntry.load());
  EXPECT_EQ(0, this->source_->pin->loopsLeft.load());
}

TYPED_TEST(SourceStreamLoopTest, TheLoopDeliversOnItsOwnHandle) {
  ASSERT_EQ(S_OK, PauseAll({this->sink_.Get(), this->source_.Get()}));
  // Needs no wait for the loop to start: the event stays signalled until the loop's wait consumes
  // it.
  SetEvent(this->source_->pin->deliverEvent);
  ASSERT_TRUE(this->sink_->WaitForSamples(1, 10s));
  EXPECT_EQ(0x5A, this->sink_->Samples()[0].firstByte);
}

TYPED_TEST(SourceStreamLoopTest, StopEndsTheLoopWhichLeavesTheStopToTheClassLibrary) {
  ASSERT_EQ(S_OK, PauseAll({this->sink_.Get(), this->source_.Get()}));
  ASSERT_TRUE(WaitUntil(this->source_->pin->loopsEntered, 1));
  // Returns only after the worker has ended, so the counters below are read without waiting.
  ASSERT_EQ(S_OK, this->source_->Stop());
  EXPECT_EQ(1, this->source_->pin->loopsLeft.load());
  EXPECT_TRUE(this->source_->pin->stopPendingAtExit.load());
  EXPECT_FALSE(this->source_->pin->ThreadExists());
}

TYPED_TEST(SourceStreamLoopTest, EachPauseFromStoppedMakesANewThread) {
  for (int round = 1; round <= 3; ++round) {
    ASSERT_EQ(S_OK, PauseAll({this->sink_.Get(), this->source_.Get()}));
    ASSERT_TRUE(WaitUntil(this->source_->pin->loopsEntered, round));
    EXPECT_TRUE(this->source_->pin->ThreadExists());
    ASSERT_EQ(S_OK, StopAll({this->sink_.Get(), this->source_.Get()}));
    // The counters add up over the rounds: after round 2 the loop has been entered twice and left
    // twice. A thread that survived Stop would break the equality.
    EXPECT_EQ(round, this->source_->pin->loopsLeft.load());
  }
}

TYPED_TEST(SourceStreamLoopTest, AnUnconnectedPinMakesNoThread) {
  // Undoes the connection from SetUp. Pause then passes over the pin, and the later Stop has no
  // thread to end.
  DisconnectPair(static_cast<IPin*>(this->source_->pin), this->sink_->InputPin());
  ASSERT_EQ(S_OK, this->source_->Pause());
  EXPECT_FALSE(this->source_->pin->ThreadExists());
  ASSERT_EQ(S_OK, this->source_->Stop());
}

}  // namespace
}  // namespace lumora::test
