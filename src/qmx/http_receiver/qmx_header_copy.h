// The QMX HTTP receiver's copies of a frame's first 120 bytes (the 56-byte header and room
// for 8 picture entries), from which its frame information getters answer: one of the frame
// the pin delivered last, one of the frame the receive thread received last.
#pragma once

#include <windows.h>

#include "qmx/frame/qmx_frame.h"

constexpr DWORD kQmxHeaderCopyBytes = 120;
constexpr DWORD kQmxFirstPictureTimeOffset = 56;
constexpr DWORD kQmxFirstPictureNumberOffset = 60;
constexpr DWORD kQmxFirstPictureFlagsOffset = 61;
constexpr DWORD kQmxFirstPictureUnitOffset = 62;
// A first picture time of this or less is no time of day of a recording: the pin keeps the
// one it had, so that steps go on counting from a real picture.
constexpr DWORD kQmxNoPictureTime = 86400;
// The texts of the two picture-time getters fit this buffer, terminator included.
constexpr size_t kQmxPictureTimeTextBytes = 24;

struct QmxHeaderCopy {
  BYTE bytes[kQmxHeaderCopyBytes] = {};

  // The pin's copy of a delivered frame of `length` bytes: its first 120 bytes (a shorter
  // frame gives what it has, the rest zero); a first picture time of 86,400 or less keeps the
  // time this copy had; the first entry's picture-flags byte kept as its bit 7 (0 or 1).
  void TakeDelivered(const BYTE* frame, DWORD length);
  // The receive thread's copy of a frame longer than 120 bytes.
  void TakeReceived(const BYTE* frame);

  BYTE PictureCount() const { return bytes[kQmxFramePictureCountOffset]; }
  BYTE Flags() const { return bytes[kQmxFrameFlagsOffset]; }
  BYTE Coding() const { return bytes[kQmxFrameCodingOffset]; }
  DWORD TotalLength() const;
  ULONGLONG FrameNumber() const;
  DWORD PictureRate() const;
  DWORD FirstPictureTime() const;
  void SetFirstPictureTime(DWORD seconds);
  BYTE FirstPictureNumber() const { return bytes[kQmxFirstPictureNumberOffset]; }
  BYTE FirstPictureFlags() const { return bytes[kQmxFirstPictureFlagsOffset]; }
  WORD FirstPictureUnit() const;
  DWORD FirstPictureWord() const;
  // The text field up to its NUL, at most 32 characters, into a buffer of 33 bytes.
  void CopyText(char* out) const;

  // What the frame information getters answer: 1 for a JPEG picture, 2 for a coded group;
  // 1 when the flags carry no play mode or boundary, else 2; the picture skip factor.
  LONG CodingKind() const { return (Coding() & kQmxCodingJpeg) != 0 ? 1 : 2; }
  LONG ModeClass() const { return (Flags() & 0xF0) == 0 ? 1 : 2; }
  LONG SkipFactor() const { return Flags() & kQmxSkipFactorMask; }
};

// "%Y/%m/%d %H:%M:%S" of a recorder picture time read with UTC calendar rules; empty for 0.
// With `number`, ":%03d" of number x 10 follows (the received picture time). At most 24
// bytes are written, terminator included.
void FormatQmxPictureTime(DWORD seconds, const BYTE* number, char* out);
