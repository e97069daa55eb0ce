// The packet listener: the callback the RTSP client library calls, on its own delivery
// thread, with every RTP packet it receives. It checks the header's first byte, copies the
// packet and sorts it by payload type into the video or the audio queue.
#pragma once

#include <windows.h>

#include "rtp/rtsp/rtsp_receiver_state.h"

// The pins' sample buffers; a longer packet is refused (the library's own limit is 65,535).
constexpr LONG kRtspMaxPacketBytes = 200000;
// Packets a queue holds at most; beyond, the oldest is dropped and counted. About 4 s of a
// 16 Mbit/s stream, while the graph is stopped and nothing drains the queues.
constexpr LONG kRtspQueueLimit = 6000;

enum class RtspPacketRoute { kVideo, kAudio, kNone };

// By the payload type (the low 7 bits of the packet's second byte): 96 and 98 video; 0, 97,
// 99 and 100 audio; any other none.
RtspPacketRoute RtspRouteOf(BYTE secondByte);

// 0 when the packet was taken (queued, or dropped for its payload type), -1 when refused.
LONG TakeRtspPacket(RtspReceiverShared& gd, LONG length, const BYTE* packet);

// The library's callback; `context` is the session thread's COverRTSPThread.
LONG RtspListenerCallback(LONG streamIndex, LONG mediaKind, LONG length, const BYTE* packet, void* context);
