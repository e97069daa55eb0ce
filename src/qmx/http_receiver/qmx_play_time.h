// The play times a host writes: "YYYY/MM/DD hh:mm:ss" and an optional ":ff" fraction, the
// recorder's wall-clock fields counted as if they were UTC.
#pragma once

#include <windows.h>

// 0 with the seconds and fraction; -1, both set to 0, for a text that is empty or longer than
// 23 characters, that lacks any field up to the seconds, or whose time is outside 1970 to
// 2106.
int ParseQmxPlayTime(const char* text, DWORD* seconds, DWORD* fraction);
