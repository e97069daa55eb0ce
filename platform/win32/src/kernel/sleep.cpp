// Sleep, SleepEx. Sleep(0) gives up the rest of the time slice, as on Windows.
#include <sched.h>
#include <synchapi.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern "C" void WINAPI Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0) {
    sched_yield();
    return;
  }
  if (dwMilliseconds == INFINITE) {
    for (;;) pause();
  }
  timespec left{static_cast<time_t>(dwMilliseconds / 1000),
                static_cast<long>(dwMilliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// No APCs can arrive, so an alertable sleep runs its full length and returns 0.
extern "C" DWORD WINAPI SleepEx(DWORD dwMilliseconds, BOOL) {
  Sleep(dwMilliseconds);
  return 0;
}
