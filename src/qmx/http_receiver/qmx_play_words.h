// The words through which the QMX HTTP receiver's commands steer its receive thread and its
// output pin: the play state, the thread's last command, the step flag and the one frame a
// Resume lets through. Commands write them; the thread and the pin read them without a lock,
// so each is atomic.
#pragma once

#include <windows.h>

#include <atomic>

#include "lumora/qmx_http_receiver.h"

struct QmxPlayWords {
  std::atomic<LONG> playState{kQmxStateIdle};
  std::atomic<LONG> threadCommand{kQmxCommandNone};
  std::atomic<BOOL> stepFlag{FALSE};
  // Set by Resume with the resume-pending state; the pin delivers a frame in that state only
  // when it takes this, so a Resume lets exactly one frame through however late the command
  // gets to restore the state it came from.
  std::atomic<BOOL> resumeTicket{FALSE};
};
