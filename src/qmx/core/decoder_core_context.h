// The QMX decoder core's one process-wide context: its work areas, created when the module is
// loaded into a process and freed when it is unloaded.
#pragma once

#include <windows.h>

#include <cstddef>

// Field planes: per field 36 block rows (30 used by 480-line groups) of two half-rows; a half-row
// holds 4 luma lines of 768 samples (0..383 the field's luma, 384..767 the detail-line buffer),
// then 4 Cr and 4 Cb lines of 192 samples, all signed 16-bit.
constexpr int kCoreLumaLineSamples = 768;
constexpr int kCoreChromaLineSamples = 192;
constexpr int kCoreCrLinesOffset = 4 * kCoreLumaLineSamples;
constexpr int kCoreCbLinesOffset = kCoreCrLinesOffset + 4 * kCoreChromaLineSamples;
constexpr int kCoreHalfRowSamples = kCoreCbLinesOffset + 4 * kCoreChromaLineSamples;
constexpr int kCoreBlockRowSamples = 2 * kCoreHalfRowSamples;
constexpr DWORD kDecoderCoreBlockRowBytes = kCoreBlockRowSamples * sizeof(SHORT);
constexpr int kCoreMaxBlockRows = 36;
// Each plane takes 48 block rows of the work area, of which 36 are used: with that pitch the
// four planes and the 36 slots fill the work area exactly.
constexpr DWORD kDecoderCoreFieldPlaneBytes = 48 * kDecoderCoreBlockRowBytes;

// Slots: one sparse list of coefficient entries (a position and four coefficients) for one band
// of one component over one field, or the luma detail of every second line of one field.
constexpr int kCoreSlotCount = 36;
constexpr int kCoreSlotMaxEntries = 13828;
constexpr int kCoreSlotEndMarks = 7;
constexpr WORD kCoreSlotEndMark = 13824;  // beyond every running position

struct DecoderCoreSlot {
  LONG countMinusOne;  // -1: no entries
  WORD quantiser;      // coding mode 0
  signed char firstQuantiser;   // coding modes 1 and 2
  signed char secondQuantiser;
  WORD runningPosition;
  WORD readIndex;
  WORD positions[kCoreSlotMaxEntries + kCoreSlotEndMarks];
  alignas(16) SHORT values[kCoreSlotMaxEntries + 4][4];
};

constexpr DWORD kDecoderCoreSlotBytes = 138352;
static_assert(sizeof(DecoderCoreSlot) == kDecoderCoreSlotBytes);
static_assert(offsetof(DecoderCoreSlot, values) == 27696);

constexpr DWORD kDecoderCoreWorkAreaBytes = 8519616;
constexpr DWORD kDecoderCoreSlotAreaOffset = 4 * kDecoderCoreFieldPlaneBytes;
static_assert(kDecoderCoreSlotAreaOffset + kCoreSlotCount * kDecoderCoreSlotBytes == kDecoderCoreWorkAreaBytes);
static_assert(kCoreMaxBlockRows * kDecoderCoreBlockRowBytes <= kDecoderCoreFieldPlaneBytes);

constexpr DWORD kDecoderCoreScratchBytes = 54 + 720 * 576 * 3 + 5;
constexpr DWORD kDecoderCoreScratchEnd = 54 + 720 * 576 * 3;  // rows are written backwards from here
constexpr DWORD kDecoderCoreLineBytes = 720 * 3;

// Block buffer: four field quarters; a luma quarter is 8 rows of 16 coefficients (128 values at
// 128 * field), a chroma quarter 8 rows of 8 (64 values at 64 * field).
constexpr int kCoreBlockBufferValues = 512;

struct DecoderCoreContext {
  alignas(16) SHORT blockBuffer[kCoreBlockBufferValues];
  BYTE* workArea;                        // four field planes, then the 36 slots
  DecoderCoreSlot* slots[kCoreSlotCount];  // slot s at the slot area + s * kDecoderCoreSlotBytes
  BYTE* scratchPicture;                  // takes the strip the picture selector does not want
  BYTE* lineBuffers[2];                  // horizontal resampling lines (codes 5 and 6)
  const BYTE* group;                     // coded picture group of the current call
  DWORD groupLength;                     // its length: no read goes past it
  BYTE* pictureEnds[8];                  // in conversion order; rows are written backwards
  int pictureSelector;                   // 0 all, else the 1-based picture wanted
  int outputWidth;
  int rowFill;
  int singlePicture;
  int temporalMode;
  int lineStandard;                      // 0: 480-line pictures, 1: 576-line pictures
  int decodingScale;
  int codingMode;
  int groupSize;                         // pictures in the group: 2, 4 or 8
  int horizontalResampling;
  int verticalResampling;
};

inline SHORT* DecoderCoreFieldPlane(DecoderCoreContext* context, int field) {
  return reinterpret_cast<SHORT*>(context->workArea + field * kDecoderCoreFieldPlaneBytes);
}
inline int DecoderCoreBlockRows(const DecoderCoreContext* context) { return context->lineStandard ? 36 : 30; }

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
