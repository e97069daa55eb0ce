// CloseHandle and DuplicateHandle over the process-wide table.
#include <errhandlingapi.h>
#include <handleapi.h>
#include <kernel_object.h>
#include <winerror.h>

#include "kernel/pseudo_handles.h"

using namespace lumora::platform;

namespace {

bool IsCurrentProcess(HANDLE process) {
  return process == CurrentProcessPseudoHandle() ||
         LookupHandleAs<ProcessObject>(process) != nullptr;
}

}  // namespace

extern "C" BOOL WINAPI CloseHandle(HANDLE hObject) {
  // Pseudo handles have no table entry, so closing one succeeds and changes nothing.
  if (IsPseudoHandle(hObject)) return TRUE;
  if (RemoveHandle(hObject)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

extern "C" BOOL WINAPI DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle,
                                       HANDLE hTargetProcessHandle, LPHANDLE lpTargetHandle,
                                       DWORD dwDesiredAccess, BOOL bInheritHandle,
                                       DWORD dwOptions) {
  DWORD error = ERROR_SUCCESS;
  // A pseudo handle resolves to the object itself, so duplicating the current-thread one gives a
  // real handle that names this thread from any thread.
  std::shared_ptr<KernelObject> object = LookupHandle(hSourceHandle);
  if (!IsCurrentProcess(hSourceProcessHandle) || !IsCurrentProcess(hTargetProcessHandle) ||
      !object) {
    error = ERROR_INVALID_HANDLE;
  } else if (lpTargetHandle != nullptr) {
    *lpTargetHandle = InsertHandle(object);
  }
  // DUPLICATE_CLOSE_SOURCE is honoured even when the call fails, as on Windows. The close comes
  // after the insert, and `object` keeps a reference, so the new handle's object outlives it.
  if ((dwOptions & DUPLICATE_CLOSE_SOURCE) && !IsPseudoHandle(hSourceHandle)) {
    RemoveHandle(hSourceHandle);
  }
  if (error == ERROR_SUCCESS) return TRUE;
  SetLastError(error);
  return FALSE;
}
