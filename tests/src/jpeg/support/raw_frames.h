// Building RawFrames for the raw data receiver's tests, and cutting ffmpeg's elementary
// streams into frames.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace jpegtest {

struct RawTag {
  WORD type;
  std::vector<BYTE> value;
};

void PutBig32(BYTE* p, DWORD value);
RawTag KindTag(WORD kind);
RawTag VariantTag(WORD variant);
RawTag TimeTag(DWORD seconds, BYTE sign, BYTE hours, BYTE minutes, BYTE summer);
RawTag HundredthsTag(WORD hundredths);

// Total length, header length, the tags (each with its 4-byte head), then the frame data.
std::vector<BYTE> MakeRawFrame(const std::vector<RawTag>& tags, const std::vector<BYTE>& data);

// Frames of an elementary stream: cut before every occurrence of `marker` but the first, so
// that the first frame also holds what comes before it (an MPEG-4 VOL header).
std::vector<std::vector<BYTE>> CutStream(const std::vector<BYTE>& stream, const std::vector<BYTE>& marker);

}  // namespace jpegtest
