// Reading and writing multi-byte fields of a given byte order from byte records (device headers,
// frames and coded groups), whatever the host's own order.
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
  WriteBigEndian16(p, static_cast<WORD>(value >> 16));
  WriteBigEndian16(p + 2, static_cast<WORD>(value));
}
inline void WriteBigEndian64(BYTE* p, ULONGLONG value) {
  WriteBigEndian32(p, static_cast<DWORD>(value >> 32));
  WriteBigEndian32(p + 4, static_cast<DWORD>(value));
}

inline WORD ReadLittleEndian16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
inline DWORD ReadLittleEndian32(const BYTE* p) {
  return static_cast<DWORD>(ReadLittleEndian16(p)) | (static_cast<DWORD>(ReadLittleEndian16(p + 2)) << 16);
}
inline void WriteLittleEndian16(BYTE* p, WORD value) {
  p[0] = static_cast<BYTE>(value);
  p[1] = static_cast<BYTE>(value >> 8);
}
inline void WriteLittleEndian32(BYTE* p, DWORD value) {
  WriteLittleEndian16(p, static_cast<WORD>(value));
  WriteLittleEndian16(p + 2, static_cast<WORD>(value >> 16));
}
