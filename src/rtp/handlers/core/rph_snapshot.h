// Snapshot mode: once the host turns it on, the handler passes the packets of one key picture
// (from the first packet that starts one up to, not including, the next packet that starts a
// picture) and then nothing more. The format says what kind each packet is.
#pragma once

#include <windows.h>

#include <atomic>

enum class RphSnapshotKind {
  kKeyStart,     // starts a key picture (H.264: a sequence parameter set)
  kPictureStart, // starts another picture (H.264: a non-IDR slice)
  kOther,        // continues what came before
};

enum class RphSnapshotAdmit {
  kPass,
  kDrop,
  kDropCompleted,  // dropped; this packet ended the snapshot (the host is to be told)
};

class CRphSnapshot {
 public:
  void Start() { mode_.store(true, std::memory_order_relaxed); }
  bool On() const { return mode_.load(std::memory_order_relaxed); }
  // Receive thread only.
  RphSnapshotAdmit Admit(RphSnapshotKind kind);
  BYTE Done() const { return done_.load(std::memory_order_relaxed); }
  void MarkDone() { done_.store(1, std::memory_order_relaxed); }

 private:
  enum State { kWaitingForKey = 1, kPassing = 2, kFinished = 3 };
  std::atomic<bool> mode_{false};
  State state_ = kWaitingForKey;
  std::atomic<BYTE> done_{0};
};
