// Hands what Receive queued to the packet path, as the worker takes it: packets to
// HandleQueued, notices to HandleNotice.
#pragma once

#include "rtp/handlers/core/rph_core.h"
#include "rtp/handlers/core/rph_packet_path.h"

namespace rph_fuzz {

inline void PumpQueue(CRphCore& core, CRphPacketPath& path) {
  for (;;) {
    BYTE* queued = nullptr;
    DWORD_PTR bytes = 0, extra = 0;
    core.Queue().GetData(&queued, &bytes, &extra);
    if (queued == nullptr) return;
    if (extra != kRphQueuedPacket) {
      delete[] queued;
      path.HandleNotice(extra);
      continue;
    }
    path.HandleQueued(queued, static_cast<LONG>(bytes));
  }
}

}  // namespace rph_fuzz
