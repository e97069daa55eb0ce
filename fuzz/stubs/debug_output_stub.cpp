// The debugger output of the platform, for fuzz builds that link the parsers alone: lines are
// dropped (a fuzzer run writes millions of them).
#include <windows.h>

extern "C" void WINAPI OutputDebugStringA(LPCSTR) {}
