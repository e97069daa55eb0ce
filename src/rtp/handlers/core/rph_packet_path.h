// The core's handling of one queued packet on the worker thread, with no thread of its own:
// the size and header checks, the sequence classification, direct delivery or the hold list
// of reorder mode with its timer, the delivery of held packets and the empty sample. The
// worker feeds it; tests and the fuzz targets drive it directly.
#pragma once

#include <windows.h>

#include "rtp/handlers/core/rph_format.h"
#include "rtp/handlers/core/rph_hold_list.h"
#include "rtp/handlers/core/rph_sample_time.h"
#include "rtp/handlers/core/rph_sequence.h"

class CRphCore;

// The reorder timer as the path sees it: armed once, relative, for the reorder time.
class IRphReorderTimer {
 public:
  virtual bool Arm(LONG milliseconds) = 0;

 protected:
  ~IRphReorderTimer() = default;
};

class CRphPacketPath {
 public:
  static constexpr LONG kDirectWindow = 2;
  static constexpr LONG kReorderWindow = 10;

  // `reorderTime` 0 is direct mode; `timer` is needed in reorder mode only.
  CRphPacketPath(CRphCore& core, CRphFormat& format, LONG reorderTime, IRphReorderTimer* timer);

  // Takes over `packet` (new BYTE[]) and handles it.
  void HandleQueued(BYTE* packet, LONG length);
  // A queue entry that is a notice (RphQueuedKind): a flush forgets the sequence and the
  // packets held.
  void HandleNotice(DWORD_PTR kind);
  // The reorder timer fired.
  void OnReorderTimer();

  LONG LastSequence() const { return last_; }
  bool TimerArmed() const { return timerArmed_; }
  int HeldCount() const { return held_.Count(); }

 private:
  void HandleDirect(const RphPacket& packet);
  void HandleReorder(const RphPacket& packet, BYTE* owned);
  void SkipAhead(const RphPacket& packet);
  HRESULT Handle(const RphPacket& packet, RphArrival arrival);
  void DeliverHeldInSequence();
  void DeliverFirstHeld(bool lossMark);
  void DeliverEmptySample();
  bool ArmTimer();

  CRphCore& core_;
  CRphFormat& format_;
  LONG reorderTime_;
  IRphReorderTimer* timer_;
  bool timerArmed_ = false;
  LONG last_ = kRphNoSequence;
  CRphHoldList held_;
  CRtpTimestampUnwrapper unwrap_;
  LONGLONG lastTimestamp_ = 0;
};
