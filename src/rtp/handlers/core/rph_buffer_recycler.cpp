#include "rtp/handlers/core/rph_buffer_recycler.h"

#include <new>

CRphBufferRecycler::~CRphBufferRecycler() {
  for (size_t at = taken_.load(); at != given_.load(); ++at) delete[] slots_[at % kSlots];
}

// Each side reads the other's index only when what it saw last says the ring is empty (or
// full): the index's line then crosses between the threads once in many packets, not at each.
BYTE* CRphBufferRecycler::Take(LONG length) {
  if (length > kBufferBytes) return new (std::nothrow) BYTE[length];
  const size_t at = taken_.load(std::memory_order_relaxed);
  if (at == givenSeen_) givenSeen_ = given_.load(std::memory_order_acquire);
  if (at != givenSeen_) {
    BYTE* buffer = slots_[at % kSlots];
    taken_.store(at + 1, std::memory_order_release);
    return buffer;
  }
  return new (std::nothrow) BYTE[kBufferBytes];
}

void CRphBufferRecycler::Give(BYTE* buffer, LONG length) {
  const size_t at = given_.load(std::memory_order_relaxed);
  if (at - takenSeen_ == kSlots) takenSeen_ = taken_.load(std::memory_order_acquire);
  if (buffer == nullptr || length > kBufferBytes || at - takenSeen_ == kSlots) {
    delete[] buffer;
    return;
  }
  slots_[at % kSlots] = buffer;
  given_.store(at + 1, std::memory_order_release);
}
