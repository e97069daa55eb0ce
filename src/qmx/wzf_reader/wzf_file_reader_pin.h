// CWZfFileReaderOutPin ("WZF File Reader Out Pin"): hands the QMX frames that the reading
// thread queued to the decoder, one frame per sample, as fast as they are taken; the pacing
// happened when the frames were built. After every pass that had a delivery buffer it
// signals the reader's step event, which a single step waits for.
#pragma once

#include <streams.h>

#include "common/queue_source_stream.h"

class CDropletReadThread;

class CWZfFileReaderOutPin : public CQueueSourceStream {
 public:
  CWZfFileReaderOutPin(HRESULT* phr, CSource* filter, CQueueManage* queue, CDropletReadThread* thread,
                       HANDLE stepEvent);

  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  // The queue's head into the sample (the shared 200,000-byte samples; a stored group can be
  // longer, up to 255 x 2048 bytes): S_OK; -1 after a 10 ms sleep when the queue is empty, or
  // for a frame longer than the sample (dropped with a debugger line).
  HRESULT FillBuffer(IMediaSample* sample) override;

 protected:
  // One pass: a delivery buffer; an empty sample and a 200 ms rest when the queue ran dry
  // with the reading thread stopped, else the head frame; then the step event.
  bool DeliverOne() override;

 private:
  CDropletReadThread* m_pThread;
  HANDLE m_hStepEvent;
};
