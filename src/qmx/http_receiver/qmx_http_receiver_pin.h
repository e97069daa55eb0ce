// CQmxHttpReceiverOutPin ("QMX OUT PIN"): delivers the frames the receive thread queued, one
// QMX frame per sample, unchanged and without times. It holds back while paused or stopped,
// is woken by the filter's delivery timer, and lets exactly one frame through for a Resume.
// On the way it keeps the delivered frame's header for the frame information getters.
#pragma once

#include <streams.h>

class QmxReceiverShared;

class CQmxHttpReceiverOutPin : public CSourceStream {
 public:
  CQmxHttpReceiverOutPin(HRESULT* phr, CSource* filter, QmxReceiverShared* shared);

  HRESULT GetMediaType(int position, CMediaType* mediaType) override;
  HRESULT CheckMediaType(const CMediaType* mediaType) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  STDMETHODIMP Notify(IBaseFilter* sender, Quality quality) override;

 protected:
  HRESULT FillBuffer(IMediaSample* sample) override;
  HRESULT DoBufferProcessing() override;

 private:
  // Step 5 of a pass: a frame is delivered when the play state lets it through.
  void DeliverQueued();
  void DispatchThreadMessages();

  QmxReceiverShared* m_shared;
  CCritSec m_pinLock;
};
