// The ground floor of the MFC subset: diagnostics macros, CObject and the run-time class
// macros (which carry no run-time type information here; C++ RTTI serves where needed).
#pragma once

#include <windows.h>

#include <cstdarg>

// The Windows headers define GetCurrentTime as a macro for GetTickCount; MFC removes it so
// that CTime::GetCurrentTime can be named.
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif

#ifndef PASCAL
#define PASCAL
#endif
#define AFX_CDECL
#define AFXAPI
#define AFX_DATA
#define AFX_EXT_CLASS
#define AFX_EXT_API
#define AFX_EXT_DATA
#define AFX_INLINE inline
#define AFX_STATIC static
#define AFX_NOVTABLE
#define AFX_IMPORT_DATA
#define AFX_CLASS_EXPORT
#define AFX_CLASS_IMPORT

// Debugger output with printf formatting.
void AFX_CDECL AfxTrace(LPCSTR lpszFormat, ...) __attribute__((format(printf, 1, 2)));
// Reports a failed assertion on the debugger output; never stops the process, because the
// module runs inside hosts that must keep going.
void AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine);

#ifndef TRACE
#define TRACE AfxTrace
#define TRACE0(sz) AfxTrace("%s", sz)
#define TRACE1(sz, p1) AfxTrace(sz, p1)
#define TRACE2(sz, p1, p2) AfxTrace(sz, p1, p2)
#define TRACE3(sz, p1, p2, p3) AfxTrace(sz, p1, p2, p3)
#endif

// The DirectShow class library defines its own ASSERT; whichever header comes first wins.
#ifndef ASSERT
#define ASSERT(f) ((f) ? (void)0 : AfxAssertFailedLine(__FILE__, __LINE__))
#endif
#ifndef VERIFY
#define VERIFY(f) ASSERT(f)
#endif
#ifndef ASSERT_VALID
#define ASSERT_VALID(p) ((void)0)
#endif
#ifndef ASSERT_KINDOF
#define ASSERT_KINDOF(cls, p) ((void)0)
#endif
#ifndef DEBUG_ONLY
#define DEBUG_ONLY(f) ((void)0)
#endif

#define DECLARE_DYNAMIC(class_name)
#define IMPLEMENT_DYNAMIC(class_name, base_class_name)
#define DECLARE_DYNCREATE(class_name)
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)
#define DECLARE_SERIAL(class_name)
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)
#define DECLARE_MESSAGE_MAP()
#define RUNTIME_CLASS(class_name) (nullptr)

class CObject {
 public:
  virtual ~CObject() = default;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

// Collections and lists hand out positions as opaque pointers, as MFC does.
struct __POSITION {};
typedef __POSITION* POSITION;

#define BEFORE_START_POSITION ((POSITION)-1L)
