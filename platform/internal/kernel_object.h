// Kernel objects of the platform: every waitable object is a KernelObject reached through a
// HANDLE in one process-wide table, and every wait is one poll() over the descriptors the
// objects expose. Shared by the areas of libplatform (win32 waits, winsock socket events).
#pragma once

#include <windef.h>
#include <poll.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumora::platform {

// A thread's wake-up descriptor (platform/internal/doorbell.h).
class Doorbell;

class KernelObject {
 public:
  virtual ~KernelObject() = default;

  // Descriptors whose readiness may mean the object became signalled. A wait polls them
  // after finding no object signalled, and then checks every object again.
  virtual void AddPollFds(std::vector<pollfd>& fds) = 0;

  // Both called with Lock() held. IsSignalledLocked tells whether a wait by thread `tid`
  // would be satisfied now; AcquireLocked is called only on the object that wins the wait
  // (every object, for wait-all) and consumes it: resets an auto-reset event or timer,
  // takes a mutex, decrements a semaphore. It returns true when it took an abandoned mutex.
  virtual bool IsSignalledLocked(DWORD tid) = 0;
  virtual bool AcquireLocked(DWORD tid) { return false; }

  // True for objects a wait function accepts (events, timers, threads, mutexes, semaphores,
  // message queues); files and other handles in the table are not waitable.
  virtual bool IsWaitable() const { return true; }

  // Called by a wait without any lock held, before each check of the object: a chance to
  // notice outside state (a socket tied to an event) and signal the object.
  virtual void PrepareCheck() {}

  // Called with Lock() held when a wait by thread `tid` starts and ends on this object;
  // `wake` rings that waiter out of its poll(). Only objects whose state can change without
  // a trace in their descriptors need them (PulseEvent, a new signal source).
  virtual void AddWaiterLocked(DWORD tid, const std::shared_ptr<Doorbell>& wake) {}
  virtual void RemoveWaiterLocked(DWORD tid) {}

  std::mutex& Lock() { return lock_; }

 private:
  std::mutex lock_;
};

// The process-wide handle table. Handles are reference counted: DuplicateHandle adds a
// handle to the same object and CloseHandle drops one.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
bool RemoveHandle(HANDLE handle);

}  // namespace lumora::platform

namespace lumora::platform {

// Something outside the event that can set it, such as a socket tied to the event by
// WSAEventSelect. A wait on the event polls the source's descriptors too, and before each
// check asks Poll() (without blocking, no lock held) whether the event should now be set;
// a true result sets the event. Each round of a wait calls Poll() first and AddPollFds()
// after it, so AddPollFds should list only the readiness still of interest: a descriptor
// that stays ready without Poll() ever answering true would wake the wait over and over.
// Several threads waiting on the same event call these at the same time.
class SignalSource {
 public:
  virtual ~SignalSource() = default;
  virtual void AddPollFds(std::vector<pollfd>& fds) = 0;
  virtual bool Poll() = 0;
};

// Ties `source` to the event behind `event` (nullptr unties it). Fails for a handle that is
// not an event.
bool SetEventSignalSource(HANDLE event, std::shared_ptr<SignalSource> source);

}  // namespace lumora::platform
