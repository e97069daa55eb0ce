// Transform filters for the tests. TestTransform copies each frame (CTransformFilter) and
// offers its input type as output type; it accepts an output type only when the subtype is
// in its accepted set. TestInPlace (CTransInPlaceFilter) skips the frames whose first byte
// is in its skip set.
#pragma once

#include <streams.h>

#include <atomic>
#include <mutex>
#include <set>

namespace lumora::test {

class TestTransform : public CTransformFilter {
 public:
  TestTransform();

  HRESULT CheckInputType(const CMediaType* mtIn) override;
  HRESULT CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) override;
  HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
  HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
  HRESULT Transform(IMediaSample* pIn, IMediaSample* pOut) override;
  HRESULT StartStreaming() override;
  HRESULT StopStreaming() override;

  IPin* InputPin() { return static_cast<IPin*>(GetPin(0)); }
  IPin* OutputPin() { return static_cast<IPin*>(GetPin(1)); }
  CTransformOutputPin* Output() { return m_pOutput; }

  // Settings, made before streaming.
  std::set<GUID, bool (*)(const GUID&, const GUID&)> acceptedOutputSubtypes;
  LONG requestBuffers = 3;
  LONG requestSize = 0;  // 0: the input frame size
  LONG requestAlign = 0;  // 0: as downstream asked
  HRESULT stopStreamingResult = S_OK;

  // What happened.
  ALLOCATOR_PROPERTIES seenRequest{};
  ALLOCATOR_PROPERTIES granted{};
  std::atomic<int> transforms{0};
  std::atomic<int> startStreaming{0};
  std::atomic<int> stopStreaming{0};
};

class TestInPlace : public CTransInPlaceFilter {
 public:
  TestInPlace();

  HRESULT CheckInputType(const CMediaType* mtIn) override;
  HRESULT Transform(IMediaSample* pSample) override;

  IPin* InputPin() { return static_cast<IPin*>(GetPin(0)); }
  IPin* OutputPin() { return static_cast<IPin*>(GetPin(1)); }
  bool SharesOneAllocator() { return !UsingDifferentAllocators(); }
  bool SampleSkippedFlag() const { return m_bSampleSkipped != FALSE; }

  std::set<int> skip;  // first bytes of the frames to skip
};

}  // namespace lumora::test
