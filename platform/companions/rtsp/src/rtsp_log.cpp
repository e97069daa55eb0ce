/*
 * Formats each message behind the prefix in a 512-byte stack buffer; longer text is cut off, never
 * written past it.
 */
#include "rtsp_log.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace lumora_rtsp {

void Log(const char* format, ...) {
  char line[512];
  int used = snprintf(line, sizeof line, "LumoraRtsp: ");
  va_list args;
  va_start(args, format);
  vsnprintf(line + used, sizeof line - static_cast<size_t>(used), format, args);
  va_end(args);
  OutputDebugStringA(line);
}

}  // namespace lumora_rtsp
