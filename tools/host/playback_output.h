// The lines `lumora-host playback` prints. Pictures arrive on the graph's streaming thread,
// notices on the notice window's thread and command results on the command loop, so each line
// is written whole under one lock and flushed at once (a person watches them as they come).
#pragma once

#include <windows.h>

#include <string>

void PrintLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "S_OK (0x00000000)", "E_NOTIMPL (0x80004001)"; codes without a name show as "HRESULT (0x...)".
std::string HresultText(HRESULT result);

// Milliseconds since 1970 as "2026/12/01 10:00:00.00 UTC" (hundredths, as the recorders count).
std::string PictureTimeText(LONGLONG msSince1970);
