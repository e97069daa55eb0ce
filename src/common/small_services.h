// Small services that many filters share: the AV-sync log, Base64 for HTTP Basic
// authorization, the recorder login's credential scrambler and a large-file seek.
#pragma once

#include <windows.h>

#include <cstdio>

// Appends one time-stamped line to "C:\AVSync_log.txt". Callers write only while that file
// exists; when it cannot be opened nothing happens.
void WriteAVSyncLog(LPCSTR text);
// TRUE when the AV-sync log file exists (the switch that turns the log on).
BOOL AVSyncLogEnabled();

// RFC 4648 Base64 with "=" padding; writes no terminator. Returns the characters written; the
// output must hold 4 * ceil(length / 3) characters.
int EncodeBase64(LPSTR output, const BYTE* input, int length);

// The recorder login's scrambled form of `input` under the login page's `key`: 64 lowercase hex
// digits (plus terminator, so `output` holds at least 65 bytes). Returns `output`.
LPSTR ScrambleCredential(LPSTR output, LPCSTR input, LPCSTR key);

// Moves `file` to an absolute 64-bit position (recording files pass 4 GiB, so positions are
// never cut to 32 bits). Returns 0 for a position below 2 GiB, the new position above it, or -1
// on failure.
LONGLONG SeekFile64(FILE* file, ULONGLONG position);
