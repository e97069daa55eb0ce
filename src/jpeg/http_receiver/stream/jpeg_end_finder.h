// Finds where a JPEG picture ends while its bytes are still arriving, by following its marker
// segments (ITU T.81 annex B): every segment is stepped over by its length, so an end-of-image
// marker inside an application segment (an embedded thumbnail) or a comment is never taken
// for the picture's own; in entropy-coded data 0xFF is followed by 0x00 (a stuffed byte) or a
// restart marker, and any other marker ends the scan. Each byte is looked at once, however the
// picture is handed in.
#pragma once

#include <windows.h>

class CJpegEndFinder {
 public:
  enum class Result {
    kMore,  // the end is not among the bytes so far
    kEnd,   // the end-of-image marker is in; End() gives the picture's length
    kLost,  // the bytes do not follow the JPEG syntax: only the part's boundary can end them
  };

  // A new picture, whose first two bytes are its start-of-image marker.
  void Reset();
  // Walks picture[0, length) on from where the last call stopped; `picture` holds the same
  // bytes as before at the same offsets, and `length` never shrinks between resets.
  Result Walk(const BYTE* picture, DWORD length);
  Result LastResult() const { return m_result; }
  // Bytes up to and including the end-of-image marker (when the result is kEnd).
  DWORD End() const { return m_end; }

 private:
  enum class Where { kStart, kMarker, kEntropy };

  bool WalkMarker(const BYTE* picture, DWORD length);
  bool WalkEntropy(const BYTE* picture, DWORD length);

  Where m_where = Where::kStart;
  DWORD m_position = 0;  // the next byte to look at; may lie beyond the bytes so far
  DWORD m_end = 0;
  Result m_result = Result::kMore;
};
