// Reading a QMX frame in place, bounds-checked: a frame whose header, entries or picture data
// would run past the sample is refused as a whole.
#pragma once

#include "qmx/frame/qmx_frame.h"

class QmxFrameView {
 public:
  // Takes the frame at `data` of a sample of `sampleLength` bytes. false (nothing readable)
  // when the sample is shorter than the header, the tag is not "J", the total length exceeds
  // the sample, or the header and entries do not fit in the total length.
  bool Parse(const BYTE* data, DWORD sampleLength);

  int PictureCount() const { return m_data[kQmxFramePictureCountOffset]; }
  BYTE Flags() const { return m_data[kQmxFrameFlagsOffset]; }
  BYTE PlayMode() const { return Flags() & kQmxPlayModeMask; }
  bool IsBoundary() const { return (Flags() & kQmxFrameBoundary) != 0; }
  int SkipFactor() const { return Flags() & kQmxSkipFactorMask; }
  // 1 with skip factor 0 (every picture shown), else N x the factor (the first picture only);
  // never 0, so that a loop over the entries always ends.
  int PictureStride() const { return SkipFactor() == 0 || PictureCount() == 0 ? 1 : PictureCount() * SkipFactor(); }
  BYTE Coding() const { return m_data[kQmxFrameCodingOffset]; }
  bool IsJpeg() const { return (Coding() & kQmxCodingJpeg) != 0; }
  DWORD TotalLength() const { return m_totalLength; }
  ULONGLONG FrameNumber() const;
  DWORD PictureRate() const;
  // The text field up to its NUL (at most 32 characters).
  const char* Text() const { return m_text; }

  // Entry i of 0 .. PictureCount() - 1; an empty entry (time 0) for any other index.
  QmxPictureEntry Entry(int index) const;

  const BYTE* PictureData() const { return m_data + QmxFrameHeaderAreaBytes(PictureCount()); }
  DWORD PictureDataLength() const { return m_totalLength - QmxFrameHeaderAreaBytes(PictureCount()); }

 private:
  const BYTE* m_data = nullptr;
  DWORD m_totalLength = 0;
  char m_text[kQmxFrameTextBytes + 1] = {};
};
