// Network (big-endian) byte order for the fields of wire formats and file blocks, read from and
// written to unaligned byte positions.
#pragma once

#include <windows.h>

inline WORD ReadBigEndian16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }
inline DWORD ReadBigEndian32(const BYTE* p) {
  return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) | p[3];
}
inline ULONGLONG ReadBigEndian64(const BYTE* p) {
  return (static_cast<ULONGLONG>(ReadBigEndian32(p)) << 32) | ReadBigEndian32(p + 4);
}

inline void WriteBigEndian16(BYTE* p, WORD value) {
  p[0] = static_cast<BYTE>(value >> 8);
  p[1] = static_cast<BYTE>(value);
}
inline void WriteBigEndian32(BYTE* p, DWORD value) {
  p[0] = static_cast<BYTE>(value >> 24);
  p[1] = static_cast<BYTE>(value >> 16);
  p[2] = static_cast<BYTE>(value >> 8);
  p[3] = static_cast<BYTE>(value);
}
