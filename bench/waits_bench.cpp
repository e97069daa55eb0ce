// Wait latency and timer jitter of the kernel objects: how long a thread blocked in
// WaitForMultipleObjects takes to return after another thread's SetEvent, and how evenly a
// 1 ms periodic waitable timer ticks. Printed as counters; nothing is asserted.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Takes its own copy because nth_element reorders it. The index is fraction times size, cut to the
// last element: of 4 values, 0.5 picks index 2, and 1.0 gives 4, cut to 3, the maximum. No values
// give 0.
double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()));
  std::nth_element(values.begin(), values.begin() + index, values.end());
  return values[index];
}

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// `stop` is manual-reset and stays set; `go` and `ack` are auto-reset, so each SetEvent releases
// one wait. The vector has no lock: the benchmark reads it only after the waiter has ended.
struct PingPong {
  HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE ack = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::atomic<int64_t> set_at_ns{0};
  std::vector<double> latencies_us;  // written by the waiter before each ack

  ~PingPong() {
    CloseHandle(stop);
    CloseHandle(go);
    CloseHandle(ack);
  }
};

// `stop` comes first in the array, so it wins when both events are set; a failed wait ends the
// loop too.
DWORD WINAPI Waiter(LPVOID raw) {
  auto* pp = static_cast<PingPong*>(raw);
  HANDLE handles[] = {pp->stop, pp->go};
  while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    pp->latencies_us.push_back((NowNs() - pp->set_at_ns.load()) / 1000.0);
    SetEvent(pp->ack);
  }
  return 0;
}

void BM_SetEventToWaitReturn(benchmark::State& state) {
  PingPong pp;
  HANDLE thread = CreateThread(nullptr, 0, Waiter, &pp, 0, nullptr);
  for (auto _ : state) {
    // Stamped before SetEvent, so the latency includes that call. Waiting for `ack` keeps the next
    // round from overwriting the stamp before the waiter has read it.
    pp.set_at_ns = NowNs();
    SetEvent(pp.go);
    WaitForSingleObject(pp.ack, INFINITE);
  }
  SetEvent(pp.stop);
  // The thread must be gone before its latencies are read and `pp` closes the handles.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  state.counters["median_us"] = Percentile(pp.latencies_us, 0.5);
  state.counters["p99_us"] = Percentile(pp.latencies_us, 0.99);
}
BENCHMARK(BM_SetEventToWaitReturn)->UseRealTime();

void BM_PeriodicTimerJitter1ms(benchmark::State& state) {
  HANDLE timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
  LARGE_INTEGER due;
  // Negative means relative to now, in units of 100 ns.
  due.QuadPart = -10000;  // 1 ms
  SetWaitableTimer(timer, &due, 1, nullptr, nullptr, FALSE);
  std::vector<double> intervals_us;
  int64_t previous = 0;
  for (auto _ : state) {
    WaitForSingleObject(timer, INFINITE);
    const int64_t now = NowNs();
    // The first tick has no predecessor, so 2000 iterations give 1999 intervals.
    if (previous != 0) intervals_us.push_back((now - previous) / 1000.0);
    previous = now;
  }
  CancelWaitableTimer(timer);
  CloseHandle(timer);
  std::vector<double> deviations;
  // Early and late count alike: 800 and 1200 us both deviate by 200.
  for (double interval : intervals_us) deviations.push_back(std::fabs(interval - 1000.0));
  state.counters["median_period_us"] = Percentile(intervals_us, 0.5);
  state.counters["median_jitter_us"] = Percentile(deviations, 0.5);
  state.counters["p99_jitter_us"] = Percentile(deviations, 0.99);
  state.counters["max_jitter_us"] = Percentile(deviations, 1.0);
}
BENCHMARK(BM_PeriodicTimerJitter1ms)->Iterations(2000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
