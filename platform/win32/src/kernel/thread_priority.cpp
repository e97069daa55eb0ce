#include "kernel/thread_priority.h"

#include <processthreadsapi.h>
#include <sched.h>
#include <sys/resource.h>

namespace lumora::platform {
namespace {

// Nice levels for the Windows levels around NORMAL. Raising a thread back above the nice
// level it started with needs privileges on Linux; without them it stays lower.
int NiceLevel(int priority) {
  switch (priority) {
    case THREAD_PRIORITY_IDLE: return 19;
    case THREAD_PRIORITY_LOWEST: return 10;
    case THREAD_PRIORITY_BELOW_NORMAL: return 5;
    case THREAD_PRIORITY_ABOVE_NORMAL: return -5;
    case THREAD_PRIORITY_HIGHEST: return -10;
    case THREAD_PRIORITY_TIME_CRITICAL: return -20;
    default: return 0;
  }
}

}  // namespace

bool IsValidThreadPriority(int priority) {
  switch (priority) {
    case THREAD_PRIORITY_IDLE:
    case THREAD_PRIORITY_LOWEST:
    case THREAD_PRIORITY_BELOW_NORMAL:
    case THREAD_PRIORITY_NORMAL:
    case THREAD_PRIORITY_ABOVE_NORMAL:
    case THREAD_PRIORITY_HIGHEST:
    case THREAD_PRIORITY_TIME_CRITICAL:
      return true;
    default:
      return false;
  }
}

void ApplyThreadPriority(pid_t system_tid, int priority) {
  if (system_tid <= 0) return;
  // TIME_CRITICAL asks for round-robin real-time scheduling where the process may have it;
  // every other level is an ordinary time-shared thread with a nice level.
  const sched_param realtime{1};
  const sched_param normal{0};
  if (priority != THREAD_PRIORITY_TIME_CRITICAL ||
      sched_setscheduler(system_tid, SCHED_RR, &realtime) != 0) {
    sched_setscheduler(system_tid, SCHED_OTHER, &normal);
  }
  setpriority(PRIO_PROCESS, static_cast<id_t>(system_tid), NiceLevel(priority));
}

}  // namespace lumora::platform
