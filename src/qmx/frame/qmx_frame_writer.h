// Composing QMX frames: the header, the entries and the picture data, big-endian.
#pragma once

#include "qmx/frame/qmx_frame.h"

struct QmxFrameFields {
  BYTE flags;
  BYTE coding;
  ULONGLONG frameNumber;
  DWORD pictureRate;
  const char* text;  // NUL-terminated; longer texts keep their last 31 characters
};

// Header and entries only (56 + 8 x count bytes into `out`), the total length counting
// `dataLength` bytes of picture data that the caller puts behind them. Returns the header
// area's size, 0 when it does not fit in `capacity` or the total length would not fit 32 bits.
DWORD WriteQmxFrameHeader(const QmxFrameFields& fields, const QmxPictureEntry* entries, int pictureCount,
                          DWORD dataLength, BYTE* out, DWORD capacity);

// The whole frame; returns its total length, 0 when it does not fit.
DWORD WriteQmxFrame(const QmxFrameFields& fields, const QmxPictureEntry* entries, int pictureCount, const BYTE* data,
                    DWORD dataLength, BYTE* out, DWORD capacity);

// The 32-byte text field: NUL-padded; a text of 31 characters or more leaves its last 31.
void CopyQmxFrameText(BYTE* field, const char* text);

// Flags of a frame made from a recording: a single step is 0x50; forward play 0x10 at a
// truncated speed of 1, else 0x30, with 0x80 for the recording's last group; reverse play 0x20
// at a truncated speed of magnitude 1, else 0x40, with 0x80 for its first group. Bit 0 (skip
// factor 1) whenever the truncated speed's magnitude is not 1, a truncated 0 counting as 1.
BYTE ComposeQmxFrameFlags(bool singleStep, bool reverse, double speed, bool boundaryGroup);
