#include "rtp/session/session_random.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr LONG kModulus = 1000000000;
constexpr LONG kSeedConstant = 161803398;
constexpr double kScale = 1.0e-9;
constexpr DWORD kMutexWaitMs = 100;
constexpr int kTimerNameTries = 32;

}  // namespace

void CSubtractiveRandom::Seed(LONG seed) {
  LONG mj = std::labs(kSeedConstant - std::labs(seed)) % kModulus;
  m_table[55] = mj;
  LONG mk = 1;
  for (int i = 1; i <= 54; ++i) {
    const int ii = (21 * i) % 55;
    m_table[ii] = mk;
    mk = mj - mk;
    if (mk < 0) mk += kModulus;
    mj = m_table[ii];
  }
  for (int pass = 0; pass < 4; ++pass) {
    for (int i = 1; i <= 55; ++i) {
      m_table[i] -= m_table[1 + (i + 30) % 55];
      if (m_table[i] < 0) m_table[i] += kModulus;
    }
  }
  m_next = 0;
  m_nextPartner = 31;
}

double CSubtractiveRandom::Next() {
  if (++m_next == 56) m_next = 1;
  if (++m_nextPartner == 56) m_nextPartner = 1;
  LONG mj = m_table[m_next] - m_table[m_nextPartner];
  if (mj < 0) mj += kModulus;
  m_table[m_next] = mj;
  return mj * kScale;
}

DWORD DrawSessionRandom() {
  // Made without owning it, then waited on: a mutex made owned and waited on again by the same
  // thread would be held twice and released once, and every later caller would time out and
  // draw 0.
  HANDLE mutex = CreateMutexA(nullptr, FALSE, "get_random");
  if (mutex == nullptr) return 0;
  DWORD value = 0;
  const DWORD wait = WaitForSingleObject(mutex, kMutexWaitMs);
  if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
    // Seeded at the first draw of the process (and drawn once, as the generator is warmed);
    // guarded by the mutex, which every caller holds around it.
    static CSubtractiveRandom generator = [] {
      CSubtractiveRandom seeded(-static_cast<LONG>(std::time(nullptr) % 32768));
      seeded.Next();
      return seeded;
    }();
    value = static_cast<DWORD>(generator.Next() * 4294967295.0);
    ReleaseMutex(mutex);
  }
  CloseHandle(mutex);
  return value;
}

HANDLE CreateUniqueNamedTimer(LPCSTR format) {
  for (int attempt = 0; attempt < kTimerNameTries; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, format, static_cast<unsigned>(DrawSessionRandom()));
    HANDLE timer = CreateWaitableTimerA(nullptr, FALSE, name);
    if (timer == nullptr) return nullptr;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return timer;
    CloseHandle(timer);  // another filter's timer: draw again
  }
  OutputDebugStringA("CreateUniqueNamedTimer: no free timer name\n");
  return nullptr;
}
