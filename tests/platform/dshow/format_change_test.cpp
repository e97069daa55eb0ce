// A media type that downstream's allocator attaches to an output sample is a format change:
// the transform's output pin checks it (as QueryAccept does) and takes it, or drops it.
#include <gtest/gtest.h>

#include "support/chain.h"
#include "support/com_ptr.h"
#include "support/test_media.h"
#include "support/test_sink.h"
#include "support/test_source.h"
#include "support/test_transform.h"

namespace lumora::test {
namespace {

using namespace std::chrono_literals;

class FormatChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graph_ = TestGraph::Create();
    SourceOptions options;
    options.frames = 3;
    source_ = ComPtr<TestSource>::Adopt(new TestSource(options));
    transform_ = ComPtr<TestTransform>::Adopt(new TestTransform());
    sink_ = ComPtr<TestSink>::Adopt(new TestSink());
    allocator_ = sink_->UseOwnAllocator();
    JoinAll(graph_, {source_.Get(), transform_.Get(), sink_.Get()});
    ASSERT_EQ(S_OK, source_->OutputPin()->Connect(transform_->InputPin(), nullptr));
    ASSERT_EQ(S_OK, transform_->OutputPin()->Connect(sink_->InputPin(), nullptr));
    // A 32-bit frame is bigger than a 24-bit one: the buffers must hold either.
  }
  void TearDown() override {
    DismantleChain(source_.Get(), transform_.Get(), sink_.Get());
    sink_.Reset();
    transform_.Reset();
    source_.Reset();
    graph_->Release();
  }
  std::vector<ReceivedSample> Play() {
    PauseAll({sink_.Get(), transform_.Get(), source_.Get()});
    RunAll({sink_.Get(), transform_.Get(), source_.Get()});
    EXPECT_TRUE(sink_->WaitForEndOfStream(1, 10s));
    return sink_->Samples();
  }

  TestGraph* graph_ = nullptr;
  ComPtr<TestSource> source_;
  ComPtr<TestTransform> transform_;
  ComPtr<TestSink> sink_;
  TypeAttachingAllocator* allocator_ = nullptr;
};

TEST_F(FormatChangeTest, QueryAcceptOfTheOutputPinFollowsCheckTransform) {
  CMediaType rgb32;
  MakeVideoType(&rgb32, MEDIASUBTYPE_RGB32);
  EXPECT_EQ(S_FALSE, transform_->OutputPin()->QueryAccept(&rgb32));
  transform_->acceptedOutputSubtypes.insert(MEDIASUBTYPE_RGB32);
  EXPECT_EQ(S_OK, transform_->OutputPin()->QueryAccept(&rgb32));
}

TEST_F(FormatChangeTest, AnAcceptedTypeIsTakenByTheOutputPinAndReachesDownstream) {
  transform_->acceptedOutputSubtypes.insert(MEDIASUBTYPE_RGB32);
  CMediaType rgb32;
  MakeVideoType(&rgb32, MEDIASUBTYPE_RGB32);
  allocator_->AttachToNextSample(rgb32);
  const std::vector<ReceivedSample> samples = Play();
  ASSERT_EQ(3u, samples.size());
  EXPECT_TRUE(samples[0].typeAttached);
  EXPECT_EQ(MEDIASUBTYPE_RGB32, samples[0].attachedSubtype);
  EXPECT_FALSE(samples[1].typeAttached);
  EXPECT_EQ(MEDIASUBTYPE_RGB32, *transform_->Output()->CurrentMediaType().Subtype());
  CMediaType sinkType;
  sink_->InputPin()->ConnectionMediaType(&sinkType);
  EXPECT_EQ(MEDIASUBTYPE_RGB32, *sinkType.Subtype());
}

TEST_F(FormatChangeTest, ARefusedTypeIsDroppedAndTheConnectionKeepsItsType) {
  CMediaType rgb32;
  MakeVideoType(&rgb32, MEDIASUBTYPE_RGB32);
  allocator_->AttachToNextSample(rgb32);
  const std::vector<ReceivedSample> samples = Play();
  ASSERT_EQ(3u, samples.size());
  EXPECT_FALSE(samples[0].typeAttached);
  EXPECT_EQ(MEDIASUBTYPE_RGB24, *transform_->Output()->CurrentMediaType().Subtype());
  CMediaType sinkType;
  sink_->InputPin()->ConnectionMediaType(&sinkType);
  EXPECT_EQ(MEDIASUBTYPE_RGB24, *sinkType.Subtype());
}

}  // namespace
}  // namespace lumora::test
