#include "rtp/session/session_random.h"

#include "common/random_value.h"

namespace {

CNamedRandomSource& SessionRandomSource() {
  static CNamedRandomSource source("get_random", 100);
  return source;
}

}  // namespace

DWORD DrawSessionRandom() { return SessionRandomSource().Draw(); }

HANDLE CreateUniqueNamedTimer(LPCSTR format) { return CreateUniquelyNamedTimer(SessionRandomSource(), format); }
