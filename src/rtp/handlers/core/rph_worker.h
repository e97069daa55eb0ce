// The worker thread of a payload handler: waits for the input queue, the reorder timer or
// its stop event and feeds CRphPacketPath (or runs the format's own worker). It ends only by
// its running flag and stop event; its owner waits for its thread handle, which is signalled
// once the thread has left everything it used.
#pragma once

#include <windows.h>

#include <atomic>

#include "rtp/handlers/core/rph_core.h"
#include "rtp/handlers/core/rph_packet_path.h"

class CRphCore::Worker final : public CRphWorkerControl, public IRphReorderTimer {
 public:
  Worker(CRphCore& core, LONG reorderTime);
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  bool Start();
  void RequestStop();
  // True once the thread has ended (at once when it never started).
  bool WaitEnded(DWORD milliseconds);

  bool Running() const override { return running_.load(std::memory_order_acquire); }
  DWORD WaitForPackets(DWORD milliseconds) override;
  HANDLE StopEvent() const override { return stop_; }
  CRphCore& Core() override { return core_; }
  CRphRandomSource& Random() override { return core_.random_; }
  bool Arm(LONG milliseconds) override;

 private:
  static DWORD WINAPI Main(LPVOID self);
  void Run();
  void RunCoreLoop();
  bool SpinForPackets();
  // Takes the next packets (up to kBurst into `burst`), waiting for them when there are none;
  // or says why it woke without packets (the stop event, the timer, a failed wait).
  DWORD TakeWork(CRphPacketPath& path, CQueueManage::Entry* burst, int* taken);
  void HandleBurst(CRphPacketPath& path, CQueueManage::Entry* burst, int taken);

  static constexpr int kBurst = 32;

  CRphCore& core_;
  LONG reorderTime_;
  HANDLE thread_ = nullptr;
  HANDLE stop_ = nullptr;   // auto reset
  HANDLE timer_ = nullptr;  // reorder mode only, made by the thread
  std::atomic<bool> running_{true};
};
