// The JPEG decoder's bitmap block: one allocation holding a 40-byte BITMAPINFOHEADER directly
// followed by the pixel rows (blue, green, red, and at 32 bits a fourth byte that stays 0),
// each row padded with zeros to a multiple of 4 bytes. Whoever receives a block releases it
// with delete[].
#pragma once

#include <windows.h>
#include <wingdi.h>

// Bitmaps above this size are refused as an allocation failure: no 32-bit host could hold
// them, and a 2 MiB picture can claim a 65,500 x 65,500 frame.
constexpr DWORD kMaxDibImageBytes = 0x10000000;  // 256 MiB

// Bytes of one row: bytes per pixel x width, rounded up to a multiple of 4.
inline DWORD DibStride(LONG width, WORD bitCount) {
  return (static_cast<DWORD>(bitCount / 8) * static_cast<DWORD>(width) + 3) & ~3u;
}

inline BITMAPINFOHEADER* DibHeader(BYTE* block) { return reinterpret_cast<BITMAPINFOHEADER*>(block); }
inline BYTE* DibBits(BYTE* block) { return block + sizeof(BITMAPINFOHEADER); }

// A zero-filled block for a picture of that size with its header filled in (image size =
// stride x height); NULL when it cannot be had or would exceed kMaxDibImageBytes.
BYTE* NewDibBlock(LONG width, LONG height, WORD bitCount);

// The header of a bottom-up BI_RGB bitmap of that size, image size = stride x height.
void FillDibHeader(BITMAPINFOHEADER* header, LONG width, LONG height, WORD bitCount);
