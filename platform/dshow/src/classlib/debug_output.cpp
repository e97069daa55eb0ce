// The class library's debug lines: DbgLog, assertions and breaks go to the debugger output.
#include <wxdebug.h>
#include <debugapi.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr int kLogTypes = 10;
std::atomic<DWORD> g_levels[kLogTypes];

void WriteLine(const char* text) {
  char line[1200];
  std::snprintf(line, sizeof(line), "%s\n", text);
  OutputDebugStringA(line);
}

}  // namespace

extern "C" void WINAPI DbgSetModuleLevel(DWORD Type, DWORD Level) {
  for (int i = 0; i < kLogTypes; ++i) {
    if ((Type & (1u << i)) != 0) g_levels[i] = Level;
  }
}

extern "C" DWORD WINAPI DbgGetModuleLevel(DWORD Type) {
  DWORD level = 0;
  for (int i = 0; i < kLogTypes; ++i) {
    if ((Type & (1u << i)) != 0 && g_levels[i] > level) level = g_levels[i];
  }
  return level;
}

extern "C" void WINAPIV DbgLogInfo(DWORD Type, DWORD Level, LPCSTR pFormat, ...) {
  if (pFormat == nullptr || Level > DbgGetModuleLevel(Type)) return;
  char text[1024];
  va_list args;
  va_start(args, pFormat);
  std::vsnprintf(text, sizeof(text), pFormat, args);
  va_end(args);
  WriteLine(text);
}

extern "C" void WINAPI DbgAssert(LPCSTR pCondition, LPCSTR pFileName, INT iLine) {
  char text[1024];
  std::snprintf(text, sizeof(text), "Assertion failed: %s at line %d of %s",
                pCondition != nullptr ? pCondition : "", iLine, pFileName != nullptr ? pFileName : "");
  WriteLine(text);
}

extern "C" void WINAPI DbgBreakPoint(LPCSTR pCondition, LPCSTR pFileName, INT iLine) {
  char text[1024];
  std::snprintf(text, sizeof(text), "Break: %s at line %d of %s", pCondition != nullptr ? pCondition : "",
                iLine, pFileName != nullptr ? pFileName : "");
  WriteLine(text);
}
