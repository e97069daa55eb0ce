// CRphFormat: what a payload format adds to the payload-handler core. The core owns the input
// queue, the worker, the packet checks, the sequence classification, the hold list with its
// timer, time stamps and the log; a format overrides the hooks below for its payload rules,
// as a depayloader does in GStreamer's base class or an RTP source in live555's.
//
// Hooks named "Receive" run on the upstream thread under the filter's receive lock; the others
// on the worker thread, one at a time. Defaults do nothing (HandlePacket's default delivers the
// packet as one sample).
#pragma once

#include <windows.h>

#include <streams.h>

#include "rtp/handlers/core/rph_packet.h"

class CRphCore;
class CRphWorkerControl;

// How a packet reaches HandlePacket.
enum class RphArrival {
  kInOrder,        // the next in sequence
  kSkipped,        // ahead of a gap the worker gave up on (direct mode; reorder mode beyond the window)
  kHeld,           // from the hold list, its gap closed
  kHeldAfterLoss,  // from the hold list after the reorder time ran out: packets before it are lost
};
inline bool RphLossMark(RphArrival arrival) {
  return arrival == RphArrival::kSkipped || arrival == RphArrival::kHeldAfterLoss;
}

enum class RphOverflow {
  kDrop,           // the packet is dropped, and the next ones until the queue fell below the lower mark
  kFlushAndQueue,  // the queue is emptied (CRphCore::FlushQueue) and the packet queued
};

enum class RphAdmit {
  kPass,
  kDrop,                // dropped; Receive still answers S_OK
  kDropAndNoticeAfter,  // dropped; OnQueuedNotice runs on the worker once the packets queued
                        // before this one have been handled
};

class CRphFormat {
 public:
  // ---- Receive ----
  // Before the queue's marks are looked at (start delay, statistics, first-packet notice).
  virtual RphAdmit ReceiveBeforeQueue(const BYTE* packet, LONG length) { return RphAdmit::kPass; }
  // The queue went over its upper mark.
  virtual RphOverflow ReceiveOverflow(LONG receiveCount, LONG queued) { return RphOverflow::kDrop; }
  // After the marks let the packet in (snapshot mode).
  virtual RphAdmit ReceiveAfterMarks(const BYTE* packet, LONG length) { return RphAdmit::kPass; }
  // The packet is about to be queued.
  virtual void ReceiveQueueing(const BYTE* packet, LONG length) {}

  // ---- worker ----
  // A worker starts (the sequence state is fresh) or ends (release what it built).
  virtual void WorkerStarted(bool reorderMode) {}
  virtual void WorkerEnding() {}
  // A packet left the queue, before any check.
  virtual void PacketTaken(const BYTE* packet, LONG length) {}
  // The format reads the header extension's items: packets whose items run past the
  // extension are then dropped as header errors.
  virtual bool ReadsExtensionItems() { return false; }
  // A packet passed the checks (whatever its sequence class).
  virtual void PacketChecked(const RphPacket& packet) {}
  // A packet is handled after a gap: mark what is being built; returns the log text.
  virtual LPCSTR PacketSkipped(bool reorderMode) { return "***Skip Packet***"; }
  // Turns a packet into output. S_OK advances the sequence state; a failure leaves it (the
  // packet counts as not delivered).
  virtual HRESULT HandlePacket(const RphPacket& packet, RphArrival arrival);
  // A packet of no bytes: the empty sample the core delivers for it is stamped here. The
  // default stamps the last RTP time stamp seen in the time-stamp mode.
  virtual void StampEmptySample(IMediaSample* sample, LONGLONG lastTimestamp);
  // What ReceiveAfterMarks asked for with kDropAndNoticeAfter.
  virtual void QueuedNotice() {}
  // The packets queued before a CRphCore::FlushQueue were dropped unhandled.
  virtual void QueueFlushed() {}
  // A worker of the format's own (a paced jitter buffer): return true after running it until
  // `worker.Running()` turns false; false runs the core's direct or reorder worker.
  virtual bool RunOwnWorker(CRphWorkerControl& worker) { return false; }

 protected:
  explicit CRphFormat(CRphCore& core) : m_rph(core) {}
  ~CRphFormat() = default;

  CRphCore& m_rph;
};
