// The QMX frame: the one unit of data of the QMX recorder family, one per media sample. A
// 56-byte big-endian header, one 8-byte entry per picture (its time), then the picture data:
// one coded picture group of the decoder core, or one JPEG picture.
#pragma once

#include <windows.h>

constexpr BYTE kQmxFrameTag = 0x4A;  // "J"
constexpr DWORD kQmxFrameHeaderBytes = 56;
constexpr DWORD kQmxFrameEntryBytes = 8;
constexpr DWORD kQmxFrameTextBytes = 32;

// Header field offsets.
constexpr DWORD kQmxFramePictureCountOffset = 1;
constexpr DWORD kQmxFrameFlagsOffset = 2;
constexpr DWORD kQmxFrameCodingOffset = 3;
constexpr DWORD kQmxFrameTotalLengthOffset = 4;
constexpr DWORD kQmxFrameNumberOffset = 8;
constexpr DWORD kQmxFramePictureRateOffset = 16;
constexpr DWORD kQmxFrameTextOffset = 20;

// Flags byte: play mode (bits 4-6), boundary (bit 7: the last frame of the recording in forward
// modes, the first in reverse), picture skip factor (bits 0-3).
constexpr BYTE kQmxPlayModeMask = 0x70;
constexpr BYTE kQmxPlayForward = 0x10;
constexpr BYTE kQmxPlayForwardFast = 0x30;
constexpr BYTE kQmxPlayReverse = 0x20;
constexpr BYTE kQmxPlayReverseFast = 0x40;
constexpr BYTE kQmxPlayStep = 0x50;  // single step, no direction of its own
constexpr BYTE kQmxFrameBoundary = 0x80;
constexpr BYTE kQmxSkipFactorMask = 0x0F;

// Coding byte: bit 7 set, the data is a JPEG picture; clear, a decoder-core picture group.
constexpr BYTE kQmxCodingJpeg = 0x80;

// Picture rates are pictures per second x 1,000,000; 0 means no rate.
constexpr DWORD kQmxPictureRateUnit = 1000000;

struct QmxPictureEntry {
  DWORD time;    // seconds since 1970 of the recorder's wall clock; 0 marks an empty entry
  BYTE number;
  BYTE flags;    // bit 7 travels with the picture (daylight-saving time in WZF recordings)
  WORD unit;
};

inline DWORD QmxFrameHeaderAreaBytes(int pictureCount) {
  return kQmxFrameHeaderBytes + kQmxFrameEntryBytes * static_cast<DWORD>(pictureCount);
}

// Play direction of a play mode: 0x20 and 0x40 are reverse, a single step keeps the last
// direction, every other mode is forward.
inline bool QmxPlayModeIsReverse(BYTE playMode, bool lastReverse) {
  if (playMode == kQmxPlayReverse || playMode == kQmxPlayReverseFast) return true;
  return playMode == kQmxPlayStep ? lastReverse : false;
}
