// Tick counts and the performance counter all read CLOCK_MONOTONIC, so they stay in step with
// each other and with the waits of the kernel objects.
#include <errhandlingapi.h>
#include <mmsystem.h>
#include <profileapi.h>
#include <sysinfoapi.h>
#include <winerror.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>

namespace {

constexpr LONGLONG kPerformanceFrequency = 10000000;
constexpr UINT kMaxTimerPeriod = 1000000;

uint64_t MonotonicNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<uint64_t>(ts.tv_nsec);
}

// Outstanding timeBeginPeriod requests by period.
struct TimerPeriods {
  std::mutex lock;
  std::map<UINT, unsigned> outstanding;
};

TimerPeriods& Periods() {
  static TimerPeriods periods;
  return periods;
}

}  // namespace

extern "C" ULONGLONG WINAPI GetTickCount64(void) { return MonotonicNanoseconds() / 1000000ULL; }

// Truncation to 32 bits is the Windows wrap-around of the tick count.
extern "C" DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(GetTickCount64()); }

extern "C" DWORD WINAPI timeGetTime(void) { return static_cast<DWORD>(GetTickCount64()); }

extern "C" BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
  if (lpPerformanceCount == nullptr) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  lpPerformanceCount->QuadPart = static_cast<LONGLONG>(MonotonicNanoseconds() / 100);
  return TRUE;
}

extern "C" BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
  if (lpFrequency == nullptr) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  lpFrequency->QuadPart = kPerformanceFrequency;
  return TRUE;
}

extern "C" MMRESULT WINAPI timeBeginPeriod(UINT uPeriod) {
  if (uPeriod < 1 || uPeriod > kMaxTimerPeriod) return TIMERR_NOCANDO;
  std::lock_guard<std::mutex> guard(Periods().lock);
  ++Periods().outstanding[uPeriod];
  return TIMERR_NOERROR;
}

// Windows refuses to end a period that was not begun.
extern "C" MMRESULT WINAPI timeEndPeriod(UINT uPeriod) {
  std::lock_guard<std::mutex> guard(Periods().lock);
  auto found = Periods().outstanding.find(uPeriod);
  if (found == Periods().outstanding.end()) return TIMERR_NOCANDO;
  if (--found->second == 0) Periods().outstanding.erase(found);
  return TIMERR_NOERROR;
}

extern "C" MMRESULT WINAPI timeGetDevCaps(LPTIMECAPS ptc, UINT cbtc) {
  if (ptc == nullptr || cbtc < sizeof(TIMECAPS)) return MMSYSERR_ERROR;
  ptc->wPeriodMin = 1;
  ptc->wPeriodMax = kMaxTimerPeriod;
  return MMSYSERR_NOERROR;
}
