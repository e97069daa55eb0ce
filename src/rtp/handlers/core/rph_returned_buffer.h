// A queued packet's copy, handed back to the core (for Receive's next copy) when the worker is
// done with it, unless the worker keeps it (release).
#pragma once

#include <windows.h>

#include "rtp/handlers/core/rph_core.h"

class CRphReturnedBuffer {
 public:
  CRphReturnedBuffer(CRphCore& core, BYTE* buffer, LONG length) : core_(core), buffer_(buffer), length_(length) {}
  ~CRphReturnedBuffer() {
    if (buffer_ != nullptr) core_.ReturnPacketBuffer(buffer_, length_);
  }
  CRphReturnedBuffer(const CRphReturnedBuffer&) = delete;
  CRphReturnedBuffer& operator=(const CRphReturnedBuffer&) = delete;
  // The caller owns the buffer from now on (it frees it with delete[]).
  BYTE* release() {
    BYTE* buffer = buffer_;
    buffer_ = nullptr;
    return buffer;
  }

 private:
  CRphCore& core_;
  BYTE* buffer_;
  LONG length_;
};
