/*
 * Builds and tears down the state that decode calls share. Init sets up the lock and then the
 * context, whose picture areas are separate allocations while its slots are pointers into the work
 * area. Term frees the context before it deletes the lock, so it may run only when no decode holds
 * that lock.
 */
#include "qmx/core/decoder_core_context.h"

#include <new>

namespace {

CRITICAL_SECTION g_decoderCoreLock;
BOOL g_decoderCoreCreated = FALSE;
DecoderCoreContext* g_decoderCoreContext = nullptr;

// The slots hold 16-byte aligned coefficient rows; the allocator's own alignment gives them that.
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16);
BYTE* AllocateZeroed(DWORD bytes) { return new (std::nothrow) BYTE[bytes](); }

}  // namespace

int DecoderCoreInit() {
  InitializeCriticalSection(&g_decoderCoreLock);
  // The flag records the attempt, not its success: after a failed allocation the context stays
  // null, and no new attempt is made until Term has cleared the flag.
  if (!g_decoderCoreCreated) {
    g_decoderCoreCreated = TRUE;
    // An allocation failure is not reported here: the decoder meets a missing context when it
    // decodes.
    CreateDecoderCoreContext(&g_decoderCoreContext);
  }
  return 0;
}

void DecoderCoreTerm() {
  if (g_decoderCoreCreated) {
    FreeDecoderCoreContext(g_decoderCoreContext);
    g_decoderCoreContext = nullptr;
    g_decoderCoreCreated = FALSE;
  }
  DeleteCriticalSection(&g_decoderCoreLock);
}

int CreateDecoderCoreContext(DecoderCoreContext** context) {
  *context = nullptr;
  // The parentheses zero the members, so the failure path below can free a half-built context:
  // delete[] on a null pointer does nothing.
  DecoderCoreContext* created = new (std::nothrow) DecoderCoreContext();
  if (!created) return 0;
  created->workArea = AllocateZeroed(kDecoderCoreWorkAreaBytes);
  created->scratchPicture = AllocateZeroed(kDecoderCoreScratchBytes);
  created->lineBuffers[0] = AllocateZeroed(kDecoderCoreLineBytes);
  created->lineBuffers[1] = AllocateZeroed(kDecoderCoreLineBytes);
  if (!created->workArea || !created->scratchPicture || !created->lineBuffers[0] ||
      !created->lineBuffers[1]) {
    FreeDecoderCoreContext(created);
    return 0;
  }
  // Slot 1, for instance, starts at 3538944 + 138352 = 3677296, a multiple of 16 as its values
  // need.
  BYTE* slotArea = created->workArea + kDecoderCoreSlotAreaOffset;
  for (int s = 0; s < kCoreSlotCount; ++s)
    created->slots[s] = reinterpret_cast<DecoderCoreSlot*>(slotArea + s * kDecoderCoreSlotBytes);
  *context = created;
  return 1;
}

void FreeDecoderCoreContext(DecoderCoreContext* context) {
  if (!context) return;
  delete[] context->lineBuffers[1];
  delete[] context->lineBuffers[0];
  delete[] context->scratchPicture;
  delete[] context->workArea;
  delete context;
}

DecoderCoreContext* DecoderCoreGetContext() { return g_decoderCoreContext; }
CRITICAL_SECTION* DecoderCoreLock() { return &g_decoderCoreLock; }
