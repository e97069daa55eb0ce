// CreateMutex, OpenMutex, ReleaseMutex.
#include <errhandlingapi.h>
#include <synchapi.h>
#include <winerror.h>

#include "kernel/mutex_object.h"

using namespace lumora::platform;

namespace {

// The last error tells the two outcomes apart: ERROR_ALREADY_EXISTS for an opened mutex,
// ERROR_SUCCESS for a new one. A caller that asked for ownership and got the former must still
// wait for the mutex.
HANDLE CreateMutexObject(LPCSTR name, bool initial_owner) {
  // An existing mutex opened by name keeps its owner: the initial-owner request is ignored,
  // as on Windows.
  return NameTable::CreateOrOpen(name, IsKind<MutexObject>,
                                 [=] { return MutexObject::Make(initial_owner); });
}

}  // namespace

extern "C" HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR lpName) {
  return CreateMutexObject(lpName, bInitialOwner != FALSE);
}

extern "C" HANDLE WINAPI CreateMutexExA(LPSECURITY_ATTRIBUTES, LPCSTR lpName, DWORD dwFlags,
                                        DWORD) {
  return CreateMutexObject(lpName, (dwFlags & CREATE_MUTEX_INITIAL_OWNER) != 0);
}

extern "C" HANDLE WINAPI OpenMutexA(DWORD, BOOL, LPCSTR lpName) {
  return NameTable::Open(lpName, IsKind<MutexObject>);
}

// Each acquisition by the owner needs its own release: after three, the first two calls only count
// down and the third frees the mutex. A thread that does not own it gets ERROR_NOT_OWNER.
extern "C" BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
  auto mutex = LookupHandleAs<MutexObject>(hMutex);
  DWORD error = ERROR_SUCCESS;
  if (!mutex) {
    error = ERROR_INVALID_HANDLE;
  } else if (!mutex->Release()) {
    error = ERROR_NOT_OWNER;
  }
  if (error == ERROR_SUCCESS) return TRUE;
  SetLastError(error);
  return FALSE;
}
