// The G.726 handlers' worker, one wake at a time and without a thread of its own: a jitter
// buffer that fills before it plays, puts packets back in order with a hold list bounded by a
// count (not by a timer), repeats the previous packet for one that is lost, gathers small
// packets into larger samples, and paces the deliveries at the packet interval. The worker
// thread (CG726PayloadRules::RunOwnWorker) calls HandleWake when packets are queued and then
// sleeps what PaceAfterWake says; tests call both directly with a clock of their own.
#pragma once

#include <windows.h>

#include <streams.h>

#include <functional>
#include <vector>

#include "rtp/handlers/core/rph_hold_list.h"
#include "rtp/handlers/core/rph_packet.h"
#include "rtp/handlers/core/rph_sequence.h"

class CRphCore;
class CG726PayloadRules;

class CG726Playout {
 public:
  static constexpr LONG kWindow = 10;
  static constexpr LONG kGatherBytes = 200000;
  static constexpr int kMostConcealed = 10000;

  enum Pacing : LONG {
    kIdle = 0,        // no sleep
    kRefilling = -1,  // the buffer ran dry (or has not filled yet): polls every millisecond
    kStarting = 1,    // 1..half the lower mark: the first packets after a refill go out back to back
  };

  CG726Playout(CG726PayloadRules& rules, CRphCore& core);

  // Back to the start: nothing delivered, nothing held or gathered, refilling.
  void Restart();
  // Handles queued packets up to one delivery; `running` is asked while a gap is concealed.
  void HandleWake(const std::function<bool()>& running);
  // Milliseconds to sleep after a wake; `now` is the millisecond tick.
  DWORD PaceAfterWake(DWORD now);

  LONG LastSequence() const { return last_; }
  int HeldCount() const { return held_.Count(); }
  LONG PacingState() const { return pacing_; }

 private:
  LONG RefillThreshold() const;
  bool DeliverHeldInSequence();
  // The queue's head checked and classified; false when the wake ends.
  bool HandleQueued(const std::function<bool()>& running);
  void Conceal(const RphPacket& packet, LONG* sequenceClass, const std::function<bool()>& running);
  bool Check(const BYTE* data, LONG length, RphPacket* packet);
  HRESULT Deliver(const RphPacket& packet, LONG sequenceClass);
  HRESULT DeliverGathered(const RphPacket& packet, bool syncPoint);
  void DeliverEmptySample();
  void Remember(const RphPacket& packet);

  CG726PayloadRules& rules_;
  CRphCore& core_;
  LONG last_ = kRphNoSequence;
  CRphHoldList held_;
  bool refill_ = true;
  LONG pacing_ = kRefilling;
  std::vector<BYTE> gathered_;
  LONG gatheredBytes_ = 0;
  bool gatheredDiscontinuity_ = false;
  std::vector<BYTE> previous_;  // the last packet delivered, for concealment
  // Pacing: deliveries are due every packet interval from the first paced wake.
  DWORD lastSleep_ = 1;
  bool paced_ = false;
  DWORD due_ = 0;
};
