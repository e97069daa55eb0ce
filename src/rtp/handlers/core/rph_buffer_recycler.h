// The packet copies Receive makes, given back by the worker for the next Receive: a ring of
// free buffers with one writer (the worker) and one reader (Receive, under the filter's receive
// lock), without a lock. Receive on one thread allocating and the worker on another freeing a
// buffer a packet would otherwise meet in the allocator's lock at every packet.
#pragma once

#include <windows.h>

#include <atomic>

class CRphBufferRecycler {
 public:
  // Packets up to this size get a buffer of this size (larger ones one of their own).
  static constexpr LONG kBufferBytes = 2048;
  // How many buffers wait at most to be taken again (more given back are freed).
  static constexpr size_t kSlots = 256;

  CRphBufferRecycler() = default;
  ~CRphBufferRecycler();
  CRphBufferRecycler(const CRphBufferRecycler&) = delete;
  CRphBufferRecycler& operator=(const CRphBufferRecycler&) = delete;

  // A buffer for `length` bytes, allocated with new BYTE[] (so whoever holds it may delete[]
  // it), or null. Receive's thread only.
  BYTE* Take(LONG length);
  // Hands a buffer of `length` bytes back (or frees it). The worker's thread only.
  void Give(BYTE* buffer, LONG length);

 private:
  BYTE* slots_[kSlots] = {};
  alignas(64) std::atomic<size_t> taken_{0};  // written by Take
  size_t givenSeen_ = 0;                      // Take's last look at given_
  alignas(64) std::atomic<size_t> given_{0};  // written by Give
  size_t takenSeen_ = 0;                      // Give's last look at taken_
};
