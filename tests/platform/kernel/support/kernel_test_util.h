// Helpers for the kernel object tests: handles that close themselves, threads running a
// lambda, and a stopwatch on the monotonic clock.
#pragma once

#include <time.h>
#include <windows.h>

#include <chrono>
#include <functional>

namespace kernel_test {

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept : handle_(other.Release()) {}
  Handle& operator=(Handle&& other) noexcept {
    Reset(other.Release());
    return *this;
  }

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void Reset(HANDLE handle = nullptr) {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

// Starts `body` on a thread made by CreateThread; its return value is the exit code.
Handle StartThread(std::function<DWORD()> body, DWORD flags = 0, DWORD* id = nullptr);

// Waits for a thread handle and closes it; the exit code.
DWORD JoinThread(Handle& thread);

class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  double ElapsedMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
        .count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// The calling thread's CPU time in ms: a wait that spins instead of sleeping shows in it.
inline double ThreadCpuMs() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// A relative due time for SetWaitableTimer.
inline LARGE_INTEGER RelativeDueMs(LONGLONG ms) {
  LARGE_INTEGER due;
  due.QuadPart = -ms * 10000;
  return due;
}

}  // namespace kernel_test
