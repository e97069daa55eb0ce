// A thread as a waitable object: signalled when the thread ends, with its exit code. A
// thread created suspended is not started until its suspend count reaches zero, because a
// running thread cannot be stopped safely on Linux.
#pragma once

#include <kernel_object.h>
#include <sys/types.h>

#include <memory>

#include "kernel/signal_state.h"

namespace lumora::platform {

class Doorbell;
class MessageQueue;

class ThreadObject : public KernelObject, public std::enable_shared_from_this<ThreadObject> {
 public:
  using StartRoutine = DWORD (*)(void*);

  // A thread to be started by Start() or, when suspended, by Resume().
  static std::shared_ptr<ThreadObject> ForNewThread(DWORD id, StartRoutine start, void* param,
                                                    size_t stack_size, bool suspended);
  // The object of a thread that is already running (one not made by CreateThread).
  static std::shared_ptr<ThreadObject> ForRunningThread(DWORD id);

  ~ThreadObject() override;

  DWORD id() const { return id_; }
  // False when the system cannot start another thread.
  bool Start();
  // Both return the previous suspend count, or -1 (DWORD) when refused.
  DWORD Resume();
  DWORD Suspend();

  DWORD ExitCode();
  void MarkEnded(DWORD exit_code);

  void SetPriority(int priority);
  int Priority();

  void AddPollFds(std::vector<pollfd>& fds) override { ended_.AddPollFd(fds); }
  bool IsSignalledLocked(DWORD) override { return ended_.IsSet(); }

 private:
  explicit ThreadObject(DWORD id) : id_(id) {}
  static void* Trampoline(void* raw);
  bool StartLocked();
  void Run();

  const DWORD id_;
  StartRoutine start_ = nullptr;
  void* param_ = nullptr;
  size_t stack_size_ = 0;
  DWORD suspend_count_ = 0;
  bool started_ = false;
  pid_t system_tid_ = 0;
  int priority_ = 0;
  DWORD exit_code_;
  // The new thread's doorbell and message queue, made before it starts so that
  // PostThreadMessage to it works as soon as CreateThread returns.
  std::shared_ptr<Doorbell> start_doorbell_;
  std::shared_ptr<MessageQueue> start_queue_;
  SignalState ended_;
};

}  // namespace lumora::platform
