// The RTSP receiver's output pins "RTP Video" and "RTP Audio": one design, each bound to its
// queue, delivering one whole RTP packet per sample (MEDIASUBTYPE_RtpPacket under the stream
// major type) as soon as the listener queues it.
#pragma once

#include <streams.h>

#include "common/queue_source_stream.h"

class CRTSPPacketSender : public CQueueSourceStream {
 public:
  // Five buffers of one packet each, the longest packet the listener takes.
  static constexpr LONG kBufferCount = 5;
  static constexpr LONG kBufferBytes = 200000;
  // Packets delivered per wake-up while more are queued (a key frame comes as a burst).
  static constexpr int kBurstPackets = 32;

  CRTSPPacketSender(LPCTSTR objectName, HRESULT* phr, CSource* filter, LPCWSTR pinName, CQueueManage* queue);

  // Only the RTP packet type: position 0; VFW_S_NO_MORE_ITEMS above, E_INVALIDARG below.
  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT SetMediaType(const CMediaType* type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT OnThreadCreate() override { return S_OK; }
  // The next queued packet, or an empty sample when a wake-up found the queue empty (the
  // filter wakes both pins so when it pauses from stopped).
  HRESULT FillBuffer(IMediaSample* sample) override;

 protected:
  // Delivers without times or flags.
  bool DeliverOne() override;
};

class CRTSPVideoSender : public CRTSPPacketSender {
 public:
  CRTSPVideoSender(HRESULT* phr, CSource* filter, CQueueManage* queue)
      : CRTSPPacketSender(NAME("RTP Video"), phr, filter, u"RTP Video", queue) {}
};

class CRTSPAudioSender : public CRTSPPacketSender {
 public:
  CRTSPAudioSender(HRESULT* phr, CSource* filter, CQueueManage* queue)
      : CRTSPPacketSender(NAME("RTP Audio"), phr, filter, u"RTP Audio", queue) {}
};
