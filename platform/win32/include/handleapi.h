// Handles of the process-wide kernel object table: closing and duplicating them.
#pragma once

#include <windef.h>

#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002

extern "C" {
// Drops one handle to an object; the object lives on while other handles (or running waits)
// still hold it. Pseudo-handles (GetCurrentProcess, GetCurrentThread) close successfully and
// are not changed, as on Windows.
BOOL WINAPI CloseHandle(HANDLE hObject);

// Only the current process takes part (GetCurrentProcess() or a duplicate of it) for both
// source and target. Access masks are not tracked, so every duplicate has the same access.
// DUPLICATE_CLOSE_SOURCE closes the source handle even when the call fails, as Windows does.
BOOL WINAPI DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle,
                            HANDLE hTargetProcessHandle, LPHANDLE lpTargetHandle,
                            DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwOptions);
}
