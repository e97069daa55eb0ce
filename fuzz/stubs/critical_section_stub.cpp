// Critical sections for fuzz builds that link a component alone: a fuzzer runs one input at a
// time on one thread, so a lock has nothing to hold back.
#include <windows.h>

extern "C" {
void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION) {}
BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION, DWORD) { return TRUE; }
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION) {}
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION) {}
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION) {}
}
