// WaitForSingleObject, WaitForMultipleObjects and SignalObjectAndWait. Without APCs the
// alertable forms wait exactly like the plain ones.
#include <errhandlingapi.h>
#include <synchapi.h>
#include <winerror.h>

#include "kernel/event_object.h"
#include "kernel/mutex_object.h"
#include "kernel/semaphore_object.h"
#include "kernel/wait_engine.h"

using namespace lumora::platform;

namespace {

DWORD WaitMany(DWORD count, const HANDLE* handles, bool wait_all, DWORD timeout_ms) {
  // WaitForObjects relies on its caller for this check. With no handles, a wait for any object
  // would have nothing to take and could only end by time-out.
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return WaitForObjects(handles, count, wait_all, timeout_ms, nullptr);
}

// Sets an event, releases a mutex or a semaphore (by one); the error when it cannot.
DWORD Signal(HANDLE handle) {
  // An unknown handle gives a null pointer, which fails each cast below and so ends in
  // ERROR_INVALID_HANDLE, as does an object of another kind, such as a timer.
  auto object = LookupHandle(handle);
  if (auto event = std::dynamic_pointer_cast<EventObject>(object)) {
    event->Set();
    return ERROR_SUCCESS;
  }
  if (auto mutex = std::dynamic_pointer_cast<MutexObject>(object)) {
    return mutex->Release() ? ERROR_SUCCESS : ERROR_NOT_OWNER;
  }
  if (auto semaphore = std::dynamic_pointer_cast<SemaphoreObject>(object)) {
    return semaphore->Release(1, nullptr) ? ERROR_SUCCESS : ERROR_TOO_MANY_POSTS;
  }
  return ERROR_INVALID_HANDLE;
}

}  // namespace

extern "C" DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  // The parameter's own address serves as a one-element array, so the result can only carry index
  // 0. A time-out of 0 still checks the object once before WAIT_TIMEOUT is returned.
  return WaitForObjects(&hHandle, 1, false, dwMilliseconds, nullptr);
}

extern "C" DWORD WINAPI WaitForSingleObjectEx(HANDLE hHandle, DWORD dwMilliseconds, BOOL) {
  return WaitForObjects(&hHandle, 1, false, dwMilliseconds, nullptr);
}

extern "C" DWORD WINAPI WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles,
                                               BOOL bWaitAll, DWORD dwMilliseconds) {
  // A wait for any object takes the lowest signalled index: with handles 1 and 2 signalled it
  // returns WAIT_OBJECT_0 + 1 and leaves handle 2 untouched.
  return WaitMany(nCount, lpHandles, bWaitAll != FALSE, dwMilliseconds);
}

extern "C" DWORD WINAPI WaitForMultipleObjectsEx(DWORD nCount, const HANDLE* lpHandles,
                                                 BOOL bWaitAll, DWORD dwMilliseconds, BOOL) {
  return WaitMany(nCount, lpHandles, bWaitAll != FALSE, dwMilliseconds);
}

extern "C" DWORD WINAPI SignalObjectAndWait(HANDLE hObjectToSignal, HANDLE hObjectToWaitOn,
                                            DWORD dwMilliseconds, BOOL) {
  // The object to wait on is checked first so that a bad handle signals nothing.
  auto waited = LookupHandle(hObjectToWaitOn);
  if (!waited || !waited->IsWaitable()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  // Signalling and waiting are two separate steps, so another thread can run in between. A signal
  // that succeeded is not taken back when the wait then fails or times out.
  const DWORD error = Signal(hObjectToSignal);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return WAIT_FAILED;
  }
  return WaitForObjects(&hObjectToWaitOn, 1, false, dwMilliseconds, nullptr);
}
