// The texts of the recorders' playback requests: the speed step numbers, the direction
// parameters that recorders of the "SID=" login family expect on every playback request, the
// play time the host gives, and the rate parameter.
#pragma once

#include <afx.h>

// The recorders' speed steps: normal {1, 4, 8, 16, 32, 48, 96}, smooth {1, 2, 4, 8, 16, 32,
// 48}. A speed's step number is its 1-based place in the table, 1 when it is not there.
LONG SpeedStepNumber(LONG speed, BOOL smooth);

// The longest request URL of the playback and device-setting commands.
constexpr int kPlaybackUrlLimit = 255;
constexpr int kSettingUrlLimit = 299;

// `configured` with the direction parameters added where it lacks them: "STEP=" (with
// "SMOOTH=ON&" first in smooth mode) and the step number, "DIR=FORWARD" or "DIR=BACKWARD",
// and "&SMOOTH=ON" in smooth mode. FALSE (with a debugger line) when the configured URL or
// the result is longer than kPlaybackUrlLimit.
BOOL BuildDirectionUrl(const CString& configured, LONG direction, LONG speed, BOOL smooth, CString* out);

// "YYYY/MM/DD hh:mm:ss" with an optional ":mmm", read as UTC (at most 23 characters). FALSE,
// with both outputs 0, for a null, empty, over-long or unreadable text.
BOOL ParsePlayTime(LPCSTR text, DWORD* seconds, DWORD* hundredths);

// A picture time moved by one hundredth of a second, carrying into or borrowing from the
// seconds.
void MoveByOneHundredth(BOOL forward, DWORD* seconds, DWORD* hundredths);

// The rate parameter's value of a requested rate in tenths of a picture a second: whole
// pictures rounded up ("%d") from one a second on, else "%.1f" (5 gives "0.5", 15 gives "2").
CString PlayRateText(LONG requestRateTenths);

// `url` up to and including `marker`, followed by `tail`; the url, a separator and the
// marker when it lacks the marker.
CString ReplaceAfterMarker(const CString& url, LPCSTR marker, LPCSTR tail);

// `url` + separator + `parameter`, or FALSE with a debugger line naming `what` when the
// result would be longer than `limit` characters.
BOOL AppendLimitedParameter(const CString& url, const CString& parameter, int limit, LPCSTR what, CString* out);
