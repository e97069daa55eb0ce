// Critical sections: a recursive pthread mutex inside the caller's CRITICAL_SECTION, which
// is what Windows' recursion and ownership rules amount to.
#include <pthread.h>
#include <synchapi.h>

#include "kernel/thread_state.h"

using lumora::platform::CurrentThreadId;

namespace {

static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::Storage));
static_assert(alignof(pthread_mutex_t) <= alignof(CRITICAL_SECTION));

pthread_mutex_t* MutexOf(LPCRITICAL_SECTION section) {
  return reinterpret_cast<pthread_mutex_t*>(section->Storage);
}

void Initialize(LPCRITICAL_SECTION section, DWORD spin_count) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(MutexOf(section), &attr);
  pthread_mutexattr_destroy(&attr);
  section->RecursionCount = 0;
  section->OwningThread = nullptr;
  section->SpinCount = spin_count;
}

void NoteEntered(LPCRITICAL_SECTION section) {
  if (section->RecursionCount++ == 0) {
    section->OwningThread = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(CurrentThreadId()));
  }
}

}  // namespace

extern "C" void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  Initialize(lpCriticalSection, 0);
}

extern "C" BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection,
                                                             DWORD dwSpinCount) {
  Initialize(lpCriticalSection, dwSpinCount);
  return TRUE;
}

extern "C" BOOL WINAPI InitializeCriticalSectionEx(LPCRITICAL_SECTION lpCriticalSection,
                                                   DWORD dwSpinCount, DWORD) {
  Initialize(lpCriticalSection, dwSpinCount);
  return TRUE;
}

extern "C" DWORD WINAPI SetCriticalSectionSpinCount(LPCRITICAL_SECTION lpCriticalSection,
                                                    DWORD dwSpinCount) {
  const DWORD previous = static_cast<DWORD>(lpCriticalSection->SpinCount);
  lpCriticalSection->SpinCount = dwSpinCount;
  return previous;
}

// A section with a spin count tries that many times before the thread sleeps on it, as on
// Windows: for sections held only briefly by another thread, a sleep and a wake cost more
// than the wait.
extern "C" void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  pthread_mutex_t* mutex = MutexOf(lpCriticalSection);
  for (ULONG_PTR spin = lpCriticalSection->SpinCount; spin != 0; --spin) {
    if (pthread_mutex_trylock(mutex) == 0) {
      NoteEntered(lpCriticalSection);
      return;
    }
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  pthread_mutex_lock(mutex);
  NoteEntered(lpCriticalSection);
}

extern "C" BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  if (pthread_mutex_trylock(MutexOf(lpCriticalSection)) != 0) return FALSE;
  NoteEntered(lpCriticalSection);
  return TRUE;
}

extern "C" void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  // Leaving a section one does not own is a caller bug that Windows punishes with a hang
  // later; here it is ignored and leaves the owner's count alone.
  const auto self = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(CurrentThreadId()));
  if (lpCriticalSection->OwningThread != self) return;
  if (--lpCriticalSection->RecursionCount == 0) lpCriticalSection->OwningThread = nullptr;
  pthread_mutex_unlock(MutexOf(lpCriticalSection));
}

extern "C" void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  pthread_mutex_destroy(MutexOf(lpCriticalSection));
}
