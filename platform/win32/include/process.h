// The C runtime's thread calls. The handle returned by _beginthreadex is a thread handle
// like CreateThread's (close it with CloseHandle).
#pragma once

#include <windef.h>

extern "C" {
uintptr_t __cdecl _beginthreadex(void* security, unsigned stack_size,
                                 unsigned(__stdcall* start_address)(void*), void* arglist,
                                 unsigned initflag, unsigned* thrdaddr);
[[noreturn]] void __cdecl _endthreadex(unsigned retval);
}
