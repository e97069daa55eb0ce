// The library's log: lines to the platform's debugger output, prefixed "LumoraRtsp: ".
// Nothing logged ever carries a password or an Authorization header.
#pragma once

namespace lumora_rtsp {

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace lumora_rtsp
