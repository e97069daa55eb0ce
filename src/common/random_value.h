// The random suffixes of the filters' named objects. Each family of filters draws from one
// generator shared by its instances, under a named mutex of its own ("QMX_get_random", ...),
// so that draws of two instances, in one process or several, follow one another and give
// different values; a timer name already in use is drawn again, so two instances never meet
// in one timer.
#pragma once

#include <windows.h>

#include <string>

// Knuth's subtractive generator (TAOCP vol. 2, 3.6) in its widely published form: a table of
// 55 values modulo 10^9 seeded from 161803398, each draw the difference of the entries 55 and
// 24 places back, brought back into range, scaled to [0, 1). Not locked.
class CSubtractiveRandom {
 public:
  // The seed's magnitude starts a new sequence (callers pass a negative seed, as is the custom
  // with this generator).
  void Seed(LONG seed);
  double Next();

 private:
  LONG m_table[56] = {};  // entries 1..55
  int m_next = 0;
  int m_nextPartner = 0;
};

class CNamedRandomSource {
 public:
  explicit CNamedRandomSource(LPCSTR mutexName, DWORD waitMs = 1000) : m_mutexName(mutexName), m_waitMs(waitMs) {}
  CNamedRandomSource(const CNamedRandomSource&) = delete;
  CNamedRandomSource& operator=(const CNamedRandomSource&) = delete;

  // A value in [0, 2^32 - 1): the draw x 4294967295 truncated. The mutex is made without
  // ownership and then waited for (up to the source's wait, 1000 ms unless it says otherwise;
  // a mutex whose holder ended counts as free),
  // so that it is owned once and released once. The first draw seeds the generator from the
  // clock, -(seconds mod 32768), and draws once. 0 when the mutex cannot be made or had.
  DWORD Draw();
  LPCSTR MutexName() const { return m_mutexName; }

 private:
  LPCSTR m_mutexName;
  DWORD m_waitMs;
  CSubtractiveRandom m_generator;  // under the named mutex
  bool m_seeded = false;           // under the named mutex
};

// An auto-reset waitable timer named by `format` (one "%X" for the value) with a fresh value of
// `source`. A name that already exists in the process (the same draw, or a failed draw giving
// 0) is drawn again; after a few such draws the timer has no name (a debugger line says so).
// nullptr only when no timer can be made at all. `name`, when given, receives the name (empty
// for an unnamed timer).
HANDLE CreateUniquelyNamedTimer(CNamedRandomSource& source, LPCSTR format, std::string* name = nullptr);
