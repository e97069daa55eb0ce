#include "rtp/rtsp/rtsp_packet_listener.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "rtp/rtsp/rtsp_session_thread.h"

namespace {

// Appends the packet; a full queue first loses its oldest packet, so that the newest pictures
// survive a graph that does not drain (stopped, or a slow consumer).
void PutCapped(CQueueManage* queue, BYTE* copy, LONG length, std::atomic<LONG>& dropped, const char* name) {
  while (queue->NumOfData() >= kRtspQueueLimit) {
    BYTE* oldest = nullptr;
    DWORD_PTR size = 0;
    DWORD_PTR extra = 0;
    queue->GetData(&oldest, &size, &extra);
    if (oldest == nullptr) break;
    delete[] oldest;
    if (dropped.fetch_add(1) == 0) {
      char line[128];
      std::snprintf(line, sizeof line, "CRTSPReceiver: %s queue full (%d packets), oldest packets dropped\n", name,
                static_cast<int>(kRtspQueueLimit));
      OutputDebugStringA(line);
    }
  }
  queue->PutData(copy, 0, static_cast<DWORD_PTR>(length));
}

}  // namespace

RtspPacketRoute RtspRouteOf(BYTE secondByte) {
  switch (secondByte & 0x7F) {
    case 96:
    case 98:
      return RtspPacketRoute::kVideo;
    case 0:
    case 97:
    case 99:
    case 100:
      return RtspPacketRoute::kAudio;
    default:
      return RtspPacketRoute::kNone;
  }
}

LONG TakeRtspPacket(RtspReceiverShared& gd, LONG length, const BYTE* packet) {
  // RTP version 2 without padding or contributing sources, with or without an extension.
  if (packet == nullptr || length < 2 || length > kRtspMaxPacketBytes || (packet[0] != 0x80 && packet[0] != 0x90)) {
    gd.refusedPackets.fetch_add(1);
    return -1;
  }
  const RtspPacketRoute route = RtspRouteOf(packet[1]);
  if (route == RtspPacketRoute::kNone) return 0;
  BYTE* copy = new (std::nothrow) BYTE[static_cast<size_t>(length)];
  if (copy == nullptr) return -1;
  std::memcpy(copy, packet, static_cast<size_t>(length));
  if (route == RtspPacketRoute::kVideo)
    PutCapped(gd.videoQueue, copy, length, gd.videoDropped, "video");
  else
    PutCapped(gd.audioQueue, copy, length, gd.audioDropped, "audio");
  return 0;
}

LONG RtspListenerCallback(LONG, LONG, LONG length, const BYTE* packet, void* context) {
  if (context == nullptr) return -1;
  return TakeRtspPacket(*static_cast<COverRTSPThread*>(context)->Shared(), length, packet);
}
