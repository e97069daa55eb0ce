// Recorder times of the QMX family are seconds since 1970 of the recorder's local wall clock,
// stored as if they were UTC and shown without a time-zone shift.
#pragma once

#include <windows.h>

// mktime of 1990-01-01 00:00:00 local standard time plus (seconds - 631,152,000) modulo 2^32,
// unsigned; a negative result is -1. Callers pass (seconds - the run-time's _timezone), which
// gives the seconds back for times from 1990 on, whatever the zone.
LONGLONG SecondsToTime(DWORD seconds);

// A recorder time as a calendar time whose UTC reading shows the recorder's wall-clock fields,
// whatever the local zone: SecondsToTime of (seconds - the zone offset that its mktime of 1990
// used). The run-time's _timezone is today's offset, which differs from 1990's where a zone
// changed since (Kiritimati, Samoa) and would move the fields by a day.
LONGLONG RecorderSecondsToTime(DWORD seconds);

// Seconds from 1970-01-01 to 1990-01-01.
constexpr DWORD kSecondsTo1990 = 631152000;
