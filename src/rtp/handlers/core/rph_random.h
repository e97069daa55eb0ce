// The random suffix of the handlers' timer names. Each handler family (the H.264 handler, its
// stream variant, ...) keeps one generator shared by all its instances, drawn under a named
// mutex of its own, so that two instances draw different values and their timers do not meet
// in the process-wide name table.
#pragma once

#include <windows.h>

// Knuth's subtractive generator (TAOCP vol. 2, 3.6) in its widely published form: a table of
// 55 values modulo 10^9 seeded from 161803398, each draw the difference of the entries 55
// and 24 places back, scaled to [0, 1).
class SubtractiveRandom {
 public:
  // The seed's magnitude starts a new sequence (callers pass a negative seed, as is the
  // custom with this generator).
  void Seed(LONG seed);
  double Next();

 private:
  static constexpr LONG kModulus = 1000000000;
  static constexpr LONG kSeedConstant = 161803398;
  LONG table_[56] = {};  // entries 1..55
  int next_ = 0;
  int nextLagged_ = 0;
};

class CRphRandomSource {
 public:
  explicit CRphRandomSource(LPCSTR mutexName) : mutexName_(mutexName) {}

  // A value in [0, 2^32 - 1), drawn under the named mutex (waited for up to 1000 ms; a mutex
  // whose holder ended counts as free). The first draw of the process seeds the generator
  // from the clock: -(seconds mod 32768). 0 when the mutex cannot be made or taken.
  DWORD GetRandomValue();
  LPCSTR MutexName() const { return mutexName_; }

 private:
  LPCSTR mutexName_;
  SubtractiveRandom generator_;
  bool seeded_ = false;
};

// An auto-reset waitable timer named "RPH_TIMER_%X" after a fresh value of `source`. A name that
// is already taken in the process (the same draw, or a draw that failed and gave 0) is drawn
// again, so two workers never share a timer; after a few failed draws the timer has no name.
HANDLE CreateRphReorderTimer(CRphRandomSource& source);
