// What the platform keeps per thread: its Windows thread id, its doorbell, its message
// queue, its own waitable thread object and the mutexes it owns. Made on first use for any
// thread (CreateThread's threads get theirs before the start routine runs) and finished when
// the thread ends: owned mutexes are abandoned, the queue is closed and the thread's windows
// go away.
#pragma once

#include <windef.h>

#include <memory>
#include <vector>

namespace lumora::platform {

class Doorbell;
class MessageQueue;
class MutexObject;
class ThreadObject;

// The calling thread's id: assigned from a process-wide counter on first use (never reused,
// so a stale id cannot reach a new thread).
DWORD CurrentThreadId();
DWORD NewThreadId();

class ThreadState {
 public:
  static ThreadState& Current();
  // For a thread started by CreateThread, before its start routine runs.
  static void AdoptCreatedThread(DWORD id, std::shared_ptr<ThreadObject> object,
                                 std::shared_ptr<Doorbell> doorbell,
                                 std::shared_ptr<MessageQueue> queue);

  DWORD id() const { return id_; }
  const std::shared_ptr<Doorbell>& doorbell();
  std::shared_ptr<MessageQueue> queue();
  std::shared_ptr<ThreadObject> object();

  void AddOwnedMutex(const std::shared_ptr<MutexObject>& mutex);
  void RemoveOwnedMutex(const MutexObject* mutex);

  // ExitThread records its code here before unwinding the thread.
  void SetExitCode(DWORD code) {
    exit_code_ = code;
    exit_requested_ = true;
  }
  bool exit_requested() const { return exit_requested_; }
  DWORD exit_code() const { return exit_code_; }

  // Idempotent; called at the end of the thread (and by its CreateThread trampoline first).
  void Finish();

 private:
  explicit ThreadState(DWORD id) : id_(id) {}
  static void Destroy(void* state);

  DWORD id_;
  std::shared_ptr<Doorbell> doorbell_;
  std::shared_ptr<MessageQueue> queue_;
  std::shared_ptr<ThreadObject> object_;
  std::vector<std::weak_ptr<MutexObject>> owned_mutexes_;
  DWORD exit_code_ = 0;
  bool exit_requested_ = false;
  bool finished_ = false;
};

}  // namespace lumora::platform
