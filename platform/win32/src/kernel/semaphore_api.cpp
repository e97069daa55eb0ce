// CreateSemaphore, OpenSemaphore, ReleaseSemaphore.
#include <errhandlingapi.h>
#include <synchapi.h>
#include <winerror.h>

#include "kernel/semaphore_object.h"

using namespace lumora::platform;

namespace {

HANDLE CreateSemaphoreObject(LONG initial, LONG maximum, LPCSTR name) {
  if (maximum <= 0 || initial < 0 || initial > maximum) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return NameTable::CreateOrOpen(name, IsKind<SemaphoreObject>,
                                 [=] { return SemaphoreObject::Make(initial, maximum); });
}

}  // namespace

extern "C" HANDLE WINAPI CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG lInitialCount,
                                          LONG lMaximumCount, LPCSTR lpName) {
  return CreateSemaphoreObject(lInitialCount, lMaximumCount, lpName);
}

extern "C" HANDLE WINAPI CreateSemaphoreExA(LPSECURITY_ATTRIBUTES, LONG lInitialCount,
                                            LONG lMaximumCount, LPCSTR lpName, DWORD, DWORD) {
  return CreateSemaphoreObject(lInitialCount, lMaximumCount, lpName);
}

extern "C" HANDLE WINAPI OpenSemaphoreA(DWORD, BOOL, LPCSTR lpName) {
  return NameTable::Open(lpName, IsKind<SemaphoreObject>);
}

extern "C" BOOL WINAPI ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount,
                                        LPLONG lpPreviousCount) {
  auto semaphore = LookupHandleAs<SemaphoreObject>(hSemaphore);
  DWORD error = ERROR_SUCCESS;
  if (!semaphore) {
    error = ERROR_INVALID_HANDLE;
  } else if (lReleaseCount <= 0) {
    error = ERROR_INVALID_PARAMETER;
  } else if (!semaphore->Release(lReleaseCount, lpPreviousCount)) {
    error = ERROR_TOO_MANY_POSTS;
  }
  if (error == ERROR_SUCCESS) return TRUE;
  SetLastError(error);
  return FALSE;
}
