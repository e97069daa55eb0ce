// RawFrames, the host's wrapping of one compressed video frame: a big-endian header (total
// length, header length, a tag list) and the frame data. This is the parser and the
// frame-information delay of the raw data receiver, without any filter around them.
#pragma once

#include <windows.h>

#include <deque>
#include <vector>

constexpr DWORD kRawFrameFixedHeader = 8;       // total length and header length
constexpr DWORD kRawFrameMaxData = 0x200000;    // 2 MiB of frame data at most

// Tag types of the tag list.
constexpr WORD kRawTagFrameTime = 0x0011;    // seconds since 1970 (UTC), zone sign, hours, minutes, summer time
constexpr WORD kRawTagHundredths = 0x0012;   // hundredths of a second of the frame time
constexpr WORD kRawTagStreamKind = 0x1001;
constexpr WORD kRawTagStreamVariant = 0x1002;

// What the host reads back about the last frame; the initial value is all zero but the
// summer-time flag, which is 1.
struct RawFrameInfo {
  DWORD time = 0;
  BYTE zoneSign = 0;  // 0 east of UTC, 1 west
  BYTE zoneHours = 0;
  BYTE zoneMinutes = 0;
  BYTE summerTime = 1;
  WORD hundredths = 0;
};

struct RawFrameParse {
  BOOL accepted = FALSE;
  DWORD dataOffset = 0;  // the header length: the frame data begins here
  DWORD dataLength = 0;
  RawFrameInfo info;     // the frame's own information, from tags 17 and 18
  BOOL streamKindFour = FALSE;  // a tag 4097 of value 4 (which arms the information delay)
  std::vector<WPARAM> notices;  // notification codes to post, in order
  const char* refusal = nullptr;  // debugger text for a refused frame that has no notification
};

// Checks a RawFrame of `size` bytes against the stream mode (0, 1 or 3). A refused frame is
// never read beyond its header's bounds: total length other than the size (notice 2), a
// header length below the fixed header or past the total, data above 2 MiB (notice 4), or a
// tag that runs past the header (refused with a debugger line).
RawFrameParse ParseRawFrame(const BYTE* frame, DWORD size, LONG streamMode);

// With delay n (once armed by a stream kind of 4), the current information is that of the
// frame n - 1 frames back, and the initial value until there is one; delay 0 or 1 shows every
// frame's own information at once.
class RawFrameInfoDelay {
 public:
  // The information to make current after a frame with `info`.
  RawFrameInfo Next(const RawFrameInfo& info, BOOL armed, LONG delay);

 private:
  std::deque<RawFrameInfo> m_pending;
};
