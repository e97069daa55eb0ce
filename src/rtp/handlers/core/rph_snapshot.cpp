/*
 * Decides packet by packet what a snapshot lets through, moving from waiting to passing to
 * finished and never back; while the mode is off, the state stays untouched.
 */
#include "rtp/handlers/core/rph_snapshot.h"

RphSnapshotAdmit CRphSnapshot::Admit(RphSnapshotKind kind) {
  if (!On()) return RphSnapshotAdmit::kPass;
  switch (state_) {
    case kWaitingForKey:
      if (kind == RphSnapshotKind::kKeyStart) state_ = kPassing;
      return RphSnapshotAdmit::kPass;
    case kPassing:
      if (kind == RphSnapshotKind::kOther) return RphSnapshotAdmit::kPass;
      state_ = kFinished;
      return RphSnapshotAdmit::kDropCompleted;
    case kFinished:
      break;
  }
  return RphSnapshotAdmit::kDrop;
}
