// The C runtime's _beginthreadex and _endthreadex, on CreateThread and ExitThread.
#include <errno.h>
#include <errhandlingapi.h>
#include <process.h>
#include <processthreadsapi.h>

// The first parameter, the security attributes, is ignored. Failure is reported as 0 with the
// reason in errno: EINVAL for a missing start routine, EAGAIN when CreateThread fails.
extern "C" uintptr_t __cdecl _beginthreadex(void*, unsigned stack_size,
                                            unsigned(__stdcall* start_address)(void*),
                                            void* arglist, unsigned initflag, unsigned* thrdaddr) {
  if (start_address == nullptr) {
    errno = EINVAL;
    return 0;
  }
  // The id goes through a local because callers may pass a null thrdaddr.
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, stack_size, start_address, arglist, initflag, &id);
  if (thread == nullptr) {
    errno = EAGAIN;
    return 0;
  }
  if (thrdaddr != nullptr) *thrdaddr = id;
  // The caller receives the thread handle itself and has to close it.
  return reinterpret_cast<uintptr_t>(thread);
}

extern "C" void __cdecl _endthreadex(unsigned retval) { ExitThread(retval); }
