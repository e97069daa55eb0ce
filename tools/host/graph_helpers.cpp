#include "graph_helpers.h"

#include <chrono>
#include <thread>

void WaitWhileArriving(const std::function<int()>& arrived, int quietMs, int limitMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  int seen = arrived();
  auto quietSince = Clock::now();
  while (Clock::now() - quietSince < std::chrono::milliseconds(quietMs) && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int now = arrived();
    if (now != seen) {
      seen = now;
      quietSince = Clock::now();
    }
  }
}
