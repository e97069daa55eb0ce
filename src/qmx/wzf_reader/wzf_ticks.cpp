/*
 * Passes the tick and the sleep straight on to Windows.
 */
#include "qmx/wzf_reader/wzf_ticks.h"

#include <mmsystem.h>

DWORD CSystemWzfTicks::Now() { return timeGetTime(); }

// The leading :: reaches the Windows function; without it the method would call itself.
void CSystemWzfTicks::Sleep(DWORD milliseconds) { ::Sleep(milliseconds); }
