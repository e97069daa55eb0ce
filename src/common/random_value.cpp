#include "common/random_value.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr LONG kModulus = 1000000000;
constexpr LONG kSeedConstant = 161803398;
constexpr double kScale = 1.0e-9;
constexpr int kTimerNameDraws = 16;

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
  // Brought back into range: left negative, the table would drift out of 32 bits.
  LONG mj = m_table[m_next] - m_table[m_nextPartner];
  if (mj < 0) mj += kModulus;
  m_table[m_next] = mj;
  return mj * kScale;
}

DWORD CNamedRandomSource::Draw() {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, m_mutexName);
  if (mutex == nullptr) return 0;
  DWORD value = 0;
  const DWORD wait = WaitForSingleObject(mutex, m_waitMs);
  if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
    if (!m_seeded) {
      m_generator.Seed(-static_cast<LONG>(std::time(nullptr) % 32768));
      m_generator.Next();
      m_seeded = true;
    }
    value = static_cast<DWORD>(static_cast<ULONGLONG>(m_generator.Next() * 4294967295.0));
    ReleaseMutex(mutex);
  }
  CloseHandle(mutex);
  return value;
}

HANDLE CreateUniquelyNamedTimer(CNamedRandomSource& source, LPCSTR format, std::string* name) {
  if (name != nullptr) name->clear();
  for (int draw = 0; draw < kTimerNameDraws; ++draw) {
    char drawn[96];
    std::snprintf(drawn, sizeof drawn, format, static_cast<unsigned>(source.Draw()));
    HANDLE timer = CreateWaitableTimerA(nullptr, FALSE, drawn);
    if (timer == nullptr) return nullptr;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      if (name != nullptr) *name = drawn;
      return timer;
    }
    CloseHandle(timer);  // another instance's timer: draw again
  }
  OutputDebugStringA("CreateUniquelyNamedTimer: every drawn name was in use, the timer has no name\n");
  return CreateWaitableTimerA(nullptr, FALSE, nullptr);
}
