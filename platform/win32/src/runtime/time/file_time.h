// FILETIME as a number: 100 ns intervals since 1601-01-01 UTC.
#pragma once

#include <windef.h>

#include <cstdint>
#include <ctime>

namespace lumora::platform {

constexpr uint64_t kFileTimePerSecond = 10000000;
// 1601-01-01 to 1970-01-01 in FILETIME units (134774 days).
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

inline uint64_t FileTimeValue(const FILETIME& ft) {
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

inline FILETIME MakeFileTime(uint64_t value) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return ft;
}

// A POSIX time (seconds and nanoseconds since 1970) as FILETIME; times before 1601 give 0.
uint64_t FileTimeFromTimespec(const timespec& ts);
uint64_t NowAsFileTime();

}  // namespace lumora::platform
