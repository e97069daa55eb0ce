// The picture size from an MPEG-4 Visual video object layer header (ISO/IEC 14496-2 6.2.3),
// read with a bit reader that never reads past the bytes it is given.
#pragma once

#include <windows.h>

// Start codes of MPEG-4 Visual (ISO/IEC 14496-2 6.3.2).
constexpr DWORD kMpeg4VisualObjectSequence = 0x000001B0;
constexpr DWORD kMpeg4VisualObject = 0x000001B5;
constexpr DWORD kMpeg4GroupOfVops = 0x000001B3;
constexpr DWORD kMpeg4VopStart = 0x000001B6;
constexpr DWORD kMpeg4VolFirst = 0x00000120;
constexpr DWORD kMpeg4VolLast = 0x0000012F;

// The first four bytes big-endian (0 when fewer).
DWORD Mpeg4StartCode(const BYTE* data, LONG length);
// A visual object sequence, visual object or video object layer header.
bool IsMpeg4ConfigurationHeader(DWORD startCode);
// The start codes the size is read from (0x120, 0x121).
inline bool StartsMpeg4SizedLayer(DWORD startCode) { return startCode == 0x00000120 || startCode == 0x00000121; }
// The VOP coding type (0 I, 1 P, 2 B, 3 S) of a VOP start at `data`, or -1 when it is none.
int Mpeg4VopCodingType(const BYTE* data, LONG length);

// Where the layer header lies in `data`, which begins with configuration headers: the first
// 0x120 or 0x121 start code before any VOP or group of VOPs; -1 when there is none.
LONG FindMpeg4SizedLayer(const BYTE* data, LONG length);

// `data` begins with the layer's start code. True with the size for a rectangular layer whose
// header is whole; false (nothing written) for any other shape, a fixed VOP time increment
// above its resolution, or a header cut short.
bool ParseMpeg4VolSize(const BYTE* data, LONG length, DWORD* width, DWORD* height);
