// The performance counter: the monotonic clock counted at 10 MHz, as current Windows reports.
#pragma once

#include <windef.h>

extern "C" {
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
}
