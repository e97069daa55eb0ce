// c_core_stream: the RTP receivers' output pin "RTP Packet". Its streaming thread delivers the
// packets the receive channel queued, one whole RTP packet per sample and no time stamps
// (downstream filters time by the RTP headers); its run command sets the filter's run flag,
// without which the channel drops what it reads.
#pragma once

#include <streams.h>

#include <atomic>

#include "common/queue_manage.h"

class c_core_stream : public CSourceStream {
 public:
  static constexpr LONG kBuffers = 5;
  static constexpr LONG kBufferBytes = 200000;

  // `queue` and `runFlag` are the filter's.
  c_core_stream(HRESULT* phr, CSource* filter, CQueueManage* queue, std::atomic<LONG>* runFlag);

  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT SetMediaType(const CMediaType* type) override;
  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

  // 0 stopped, 1 running, 2 paused.
  LONG PinState() const { return m_pinState; }

 protected:
  HRESULT FillBuffer(IMediaSample* sample) override;
  HRESULT DoBufferProcessing() override;
  // The pause after waking to an empty queue.
  virtual void PauseWhenEmpty() { Sleep(10); }

 private:
  // Delivers the next packet; TRUE while more are queued.
  BOOL DeliverOne();

  CQueueManage* m_queue;
  std::atomic<LONG>* m_runFlag;
  CCritSec m_pinLock;
  std::atomic<LONG> m_pinState{0};
};
