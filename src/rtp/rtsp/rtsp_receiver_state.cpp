#include "rtp/rtsp/rtsp_receiver_state.h"

#include "rtp/rtsp/tunnel/tunnel_relay.h"

#include <array>
#include <new>

namespace {

HANDLE NewAutoResetEvent() { return CreateEventA(nullptr, FALSE, FALSE, nullptr); }

void CloseEvent(HANDLE& event) {
  if (event != nullptr) CloseHandle(event);
  event = nullptr;
}

}  // namespace

std::array<HANDLE*, 16> RtspReceiverShared::Events() {
  return {&acknowledgeEvent, &exitAcknowledgeEvent, &startEvent,      &stopEvent,
          &exitEvent,        &relayAcknowledgeEvent, &getUpEvent,     &relayExitEvent,
          &relayControlEvent, &get.acknowledgeEvent, &get.exitEvent,  &get.startEvent,
          &get.stopEvent,    &get.failedEvent,       &post.acknowledgeEvent, &post.exitEvent};
}

RtspReceiverShared::RtspReceiverShared() : library(RefusingRtspLibraryCalls()) {
  videoQueue = new (std::nothrow) CQueueManage();
  audioQueue = new (std::nothrow) CQueueManage();
  downstreamQueue = new (std::nothrow) CQueueManage();
  upstreamQueue = new (std::nothrow) CQueueManage();
  for (HANDLE* event : Events()) *event = NewAutoResetEvent();
}

RtspReceiverShared::~RtspReceiverShared() {
  delete relay.load();
  delete videoQueue;
  delete audioQueue;
  delete downstreamQueue;
  delete upstreamQueue;
  for (HANDLE* event : Events()) CloseEvent(*event);
}

BOOL RtspReceiverShared::Made() {
  if (videoQueue == nullptr || audioQueue == nullptr || downstreamQueue == nullptr || upstreamQueue == nullptr)
    return FALSE;
  for (HANDLE* event : Events()) {
    if (*event == nullptr) return FALSE;
  }
  return TRUE;
}
