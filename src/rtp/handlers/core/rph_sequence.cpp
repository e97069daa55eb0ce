#include "rtp/handlers/core/rph_sequence.h"

LONG CompareVideoSequence(LONG last, WORD current, LONG window) {
  const LONG cur = current;
  if (last == kRphNoSequence || cur == ((last + 1) & 0xFFFF)) return kRphNext;
  if (cur == last) return kRphInvalid;
  if (last >= window) {
    if (cur < last && last - cur < window) return kRphInvalid;
  } else {
    // Just behind across the wrap: last 1 and a packet of 65535.
    if (cur < last || cur > last - window + 65535) return kRphInvalid;
  }
  if (last > 65535 - window) return kRphDisorder;
  // A packet far behind counts as disorder too, so that a sender that restarted its numbers
  // lower is not refused for half the number space.
  return cur - last >= window ? kRphSkip : kRphDisorder;
}

LONG CompareAudioSequence(LONG last, WORD current, LONG window) {
  const LONG cur = current;
  if (last == kRphNoSequence || cur == ((last + 1) & 0xFFFF)) return kRphNext;
  if (cur <= last && cur >= last - window) return kRphInvalid;
  if (cur > last && last - cur + 65536 <= window) return kRphInvalid;
  if (cur < last && cur - last + 65536 <= window) return kRphDisorder;
  if (cur > last + window || cur < last + 2) return kRphSkip;
  return kRphDisorder;
}
