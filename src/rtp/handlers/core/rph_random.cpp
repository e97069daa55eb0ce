/*
 * Draws pseudo-random numbers from a 55-entry subtractive table and names reorder timers with
 * them. CreateRphReorderTimer takes its suffix from GetRandomValue, which seeds the shared
 * generator once and then draws from it, both while holding the named mutex. Seed has to come
 * before Next, since an unseeded table holds only zeros and would give 0 on every draw.
 */
#include "rtp/handlers/core/rph_random.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

void SubtractiveRandom::Seed(LONG seed) {
  LONG current = kSeedConstant - std::labs(seed);
  current %= kModulus;
  if (current < 0) current += kModulus;
  table_[55] = current;
  // Fill the table in the scattered order 21, 42, 8, ... with differences of the values so far.
  LONG previous = 1;
  for (int i = 1; i <= 54; ++i) {
    // 21 and 55 share no factor, so i from 1 to 54 reaches each of the entries 1 to 54 once; entry
    // 55 is set above.
    const int at = (21 * i) % 55;
    table_[at] = previous;
    previous = current - previous;
    if (previous < 0) previous += kModulus;
    current = table_[at];
  }
  // Four rounds over the table take the values far from the seed.
  for (int round = 0; round < 4; ++round) {
    for (int i = 1; i <= 55; ++i) {
      table_[i] -= table_[1 + (i + 30) % 55];
      if (table_[i] < 0) table_[i] += kModulus;
    }
  }
  next_ = 0;
  nextLagged_ = 31;
}

double SubtractiveRandom::Next() {
  if (++next_ == 56) next_ = 1;
  if (++nextLagged_ == 56) nextLagged_ = 1;
  LONG value = table_[next_] - table_[nextLagged_];
  if (value < 0) value += kModulus;
  table_[next_] = value;
  return value * (1.0 / kModulus);
}

DWORD CRphRandomSource::GetRandomValue() {
  // Not owned at creation: the wait below is the one acquisition, released once.
  HANDLE mutex = CreateMutexA(nullptr, FALSE, mutexName_);
  if (mutex == nullptr) return 0;
  DWORD value = 0;
  const DWORD waited = WaitForSingleObject(mutex, 1000);
  // An abandoned mutex is still acquired by this wait, so it must be released like a normally
  // signalled one.
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    if (!seeded_) {
      generator_.Seed(-static_cast<LONG>(std::time(nullptr) % 32768));
      seeded_ = true;
    }
    value = static_cast<DWORD>(generator_.Next() * 4294967295.0);
    ReleaseMutex(mutex);
  }
  CloseHandle(mutex);
  return value;
}

HANDLE CreateRphReorderTimer(CRphRandomSource& source) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "RPH_TIMER_%X", static_cast<unsigned>(source.GetRandomValue()));
    SetLastError(ERROR_SUCCESS);
    HANDLE timer = CreateWaitableTimerA(nullptr, FALSE, name);
    if (timer == nullptr) continue;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return timer;
    // The name led to an existing timer, so this closes only the extra handle and the other holder
    // keeps its timer.
    CloseHandle(timer);
  }
  return CreateWaitableTimerA(nullptr, FALSE, nullptr);
}
