// The class library's debug helpers. Object names (NAME) are kept as plain text; assertions
// and DbgLog write lines to the debugger output (OutputDebugStringA), which is silent unless
// a host or test turns it on. Nothing here stops the process.
#pragma once

#include <windef.h>

enum {
  LOG_TIMING = 0x01,
  LOG_TRACE = 0x02,
  LOG_MEMORY = 0x04,
  LOG_LOCKING = 0x08,
  LOG_ERROR = 0x10,
  LOG_CUSTOM1 = 0x20,
  LOG_CUSTOM2 = 0x40,
  LOG_CUSTOM3 = 0x80,
  LOG_CUSTOM4 = 0x100,
  LOG_CUSTOM5 = 0x200
};

#define LOG_FORCIBLY_SET 0x80000000

extern "C" {
// A DbgLog line is written when its level is at most the level set for one of its types
// (all levels start at 0, so only level-0 lines are written by default).
void WINAPIV DbgLogInfo(DWORD Type, DWORD Level, LPCSTR pFormat, ...);
void WINAPI DbgSetModuleLevel(DWORD Type, DWORD Level);
DWORD WINAPI DbgGetModuleLevel(DWORD Type);
void WINAPI DbgAssert(LPCSTR pCondition, LPCSTR pFileName, INT iLine);
void WINAPI DbgBreakPoint(LPCSTR pCondition, LPCSTR pFileName, INT iLine);
}

#define NAME(x) (x)
#define DbgLog(x) DbgLogInfo x
#define DbgBreak(x) DbgBreakPoint(x, __FILE__, __LINE__)
#ifndef ASSERT
#define ASSERT(x) ((x) ? (void)0 : DbgAssert(#x, __FILE__, __LINE__))
#endif
#define EXECUTE_ASSERT(x) ((x) ? (void)0 : DbgAssert(#x, __FILE__, __LINE__))
#define KASSERT(x) ASSERT(x)
#define DbgAssertAligned(ptr, alignment) ((void)0)
#define DisplayType(label, pmt) ((void)0)
#define DumpGraph(pGraph, label) ((void)0)
#define DbgDumpObjectRegister() ((void)0)
#define DbgRegisterObjectCreation(a, b, c) 0
#define DbgRegisterObjectDestruction(id) ((void)0)
#define DbgInitialise(hInst) ((void)0)
#define DbgTerminate() ((void)0)
#define DbgCheckModuleLevel(Type, Level) (DbgGetModuleLevel(Type) >= (DWORD)(Level))

#define CheckPointer(p, ret) \
  {                          \
    if ((p) == NULL) {       \
      return (ret);          \
    }                        \
  }
#define ValidateReadPtr(p, cb) ((void)0)
#define ValidateWritePtr(p, cb) ((void)0)
#define ValidateReadWritePtr(p, cb) ((void)0)
#define ValidateStringPtr(p) ((void)0)
#define ValidateStringPtrA(p) ((void)0)
#define ValidateStringPtrW(p) ((void)0)
