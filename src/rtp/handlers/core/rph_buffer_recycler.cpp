#include "rtp/handlers/core/rph_buffer_recycler.h"

#include <new>

CRphBufferRecycler::~CRphBufferRecycler() {
  for (size_t at = taken_.load(); at != given_.load(); ++at) delete[] slots_[at % kSlots];
}

BYTE* CRphBufferRecycler::Take(LONG length) {
  if (length > kBufferBytes) return new (std::nothrow) BYTE[length];
  const size_t at = taken_.load(std::memory_order_relaxed);
  if (at != given_.load(std::memory_order_acquire)) {
    BYTE* buffer = slots_[at % kSlots];
    taken_.store(at + 1, std::memory_order_release);
    return buffer;
  }
  return new (std::nothrow) BYTE[kBufferBytes];
}

void CRphBufferRecycler::Give(BYTE* buffer, LONG length) {
  const size_t at = given_.load(std::memory_order_relaxed);
  if (buffer == nullptr || length > kBufferBytes || at - taken_.load(std::memory_order_acquire) == kSlots) {
    delete[] buffer;
    return;
  }
  slots_[at % kSlots] = buffer;
  given_.store(at + 1, std::memory_order_release);
}
