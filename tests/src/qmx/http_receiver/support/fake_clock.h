// A clock for the receiver's engines that tests move by hand: its time advances only by the
// pauses asked of it and by Advance; every pause is recorded. Safe to share with the filter's
// threads.
#pragma once

#include <mutex>
#include <vector>

#include "qmx/http_receiver/qmx_receiver_clock.h"

namespace qmxrecvtest {

class FakeClock final : public IQmxReceiverClock {
 public:
  DWORD Now() override {
    std::lock_guard<std::mutex> guard(lock_);
    return now_;
  }
  void Pause(DWORD milliseconds) override {
    std::lock_guard<std::mutex> guard(lock_);
    pauses_.push_back(milliseconds);
    now_ += milliseconds;
  }
  void Advance(DWORD milliseconds) {
    std::lock_guard<std::mutex> guard(lock_);
    now_ += milliseconds;
  }
  std::vector<DWORD> Pauses() {
    std::lock_guard<std::mutex> guard(lock_);
    return pauses_;
  }
  void ClearPauses() {
    std::lock_guard<std::mutex> guard(lock_);
    pauses_.clear();
  }

 private:
  std::mutex lock_;
  DWORD now_ = 1000000;
  std::vector<DWORD> pauses_;
};

}  // namespace qmxrecvtest
