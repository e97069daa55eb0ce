// CVideoSender: the "Video Data" output pin of the JPEG HTTP receivers. Its streaming thread
// drains the receiver's picture queue, one whole JPEG picture per media sample, as soon as a
// picture is queued; the receive thread sets the pace.
#pragma once

#include <streams.h>

#include "jpeg/http_receiver/jpeg_receiver_state.h"

class CVideoSenderPin : public CSourceStream {
 public:
  CVideoSenderPin(HRESULT* phr, CSource* filter, JpegReceiverState* state);
  ~CVideoSenderPin() override;

  HRESULT FillBuffer(IMediaSample* sample) override;
  HRESULT DoBufferProcessingLoop() override;
  HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
  HRESULT GetMediaType(int position, CMediaType* mediaType) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

  DWORD LastFrameCounter() const { return m_lastCounter; }

 private:
  enum class Wake { kRequest, kPicture, kTimeout, kFailed };
  Wake WaitForWork();
  void DeliverOnePicture();

  JpegReceiverState* m_state;
  CCritSec m_pinLock;
  DWORD m_due = 0;
  DWORD m_interval = 0;  // the receive thread paces; the pin delivers at once
  DWORD m_lastCounter = 0;
};

namespace korfilters {
using CVideoSender = ::CVideoSenderPin;
}
namespace camfilters {
using CVideoSender = ::CVideoSenderPin;
}
