// CQueueSourceStream: an output pin whose streaming thread delivers what its filter's queue
// holds, one entry per media sample, as soon as it is queued.
#pragma once

#include <streams.h>

#include "common/queue_manage.h"

class CQueueSourceStream : public CSourceStream {
 public:
  CQueueSourceStream(LPCTSTR objectName, HRESULT* phr, CSource* filter, LPCWSTR pinName, CQueueManage* queue);

 protected:
  // Waits for a queued entry or a request. A stop empties the queue and ends the loop without
  // answering (the thread procedure answers it); run and pause are answered here, so that a
  // request other than stop cannot keep the wait from blocking.
  HRESULT DoBufferProcessing() override;

  // One entry: a delivery buffer, FillBuffer, and a sync-point sample delivered when FillBuffer
  // gives S_OK. Returns whether a sample went out.
  virtual bool DeliverOne();

  CQueueManage* m_pQueue;  // the filter's queue
  // Entries delivered per wake-up while the queue holds more (1: one per wait). A pin fed at
  // a high rate takes what was queued meanwhile without a wait between entries; the request
  // event is looked at again after so many, so that a stop is never held up for long.
  int m_burst = 1;

 private:
  CCritSec m_csPin;
};
