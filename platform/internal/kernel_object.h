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
// check asks Poll() (without blocking) whether the event should now be set.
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
