// The QMX decoder core's one process-wide context: its work areas, created when the module is
// loaded into a process and freed when it is unloaded.
#pragma once

#include <windows.h>

struct DecoderCoreContext {
  SHORT blockBuffer[512];     // the four field quarters of one unit position
  BYTE* workArea;             // four field planes, then the 36 slots
  BYTE* slots[36];            // slot s starts at the slot area + s * kDecoderCoreSlotBytes
  BYTE* scratchPicture;       // takes the half field the picture selector does not want
  BYTE* lineBuffers[2];       // horizontal resampling lines
  const BYTE* group;          // coded picture group of the current call
  BYTE* pictureEnds[8];
  int pictureSelector;
  int outputWidth;
  int rowFill;
  int singlePicture;
  int temporalMode;
  int lineStandard;
  int decodingScale;
  int codingMode;
  int groupSize;
  int horizontalResampling;
  int verticalResampling;
};

constexpr DWORD kDecoderCoreFieldPlaneBytes = 36 * 18432;
constexpr DWORD kDecoderCoreSlotBytes = 138352;
constexpr DWORD kDecoderCoreWorkAreaBytes = 8519616;
// The slots fill the end of the work area; the four field planes (36 block rows each) sit in
// front of them with room to spare.
constexpr DWORD kDecoderCoreSlotAreaOffset = kDecoderCoreWorkAreaBytes - 36 * kDecoderCoreSlotBytes;
constexpr DWORD kDecoderCoreScratchBytes = 54 + 720 * 576 * 3 + 5;
constexpr DWORD kDecoderCoreLineBytes = 720 * 3;
static_assert(4 * kDecoderCoreFieldPlaneBytes <= kDecoderCoreSlotAreaOffset);

// Module entry: Init at process attach (creates the context on the first call in the process),
// Term at process detach (frees it). Init always returns 0.
int DecoderCoreInit();
void DecoderCoreTerm();

// 1 when the context and all its areas were allocated (zero-filled), else 0 with nothing kept.
int CreateDecoderCoreContext(DecoderCoreContext** context);
void FreeDecoderCoreContext(DecoderCoreContext* context);

// The process-wide context (NULL when it was not created) and the lock every decode takes.
DecoderCoreContext* DecoderCoreGetContext();
CRITICAL_SECTION* DecoderCoreLock();
