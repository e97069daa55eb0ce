// Registration and module entry of a module built on the class library. g_hInst,
// DllEntryPoint, AMovieDllRegisterServer2 (and the exports DllGetClassObject and
// DllCanUnloadNow) work on the module's own g_Templates, so they live in the
// dshow_module_glue static library that each module links; the AMovieSetupRegisterFilter
// functions are libplatform's.
#pragma once

#include <combase.h>

// The module's instance (its load address), recorded by DllEntryPoint.
extern HINSTANCE g_hInst;

// TRUE: for every template, HKEY_CLASSES_ROOT\CLSID\{clsid} = name with InprocServer32 =
// the module's path and ThreadingModel "Both", then the filters' set-up data through the
// filter mapper. FALSE: the filters' registrations and the keys are removed.
STDAPI AMovieDllRegisterServer2(BOOL bRegister);
STDAPI AMovieDllRegisterServer();
STDAPI AMovieDllUnregisterServer();

// Records the instance, turns off thread notifications and calls the templates' init
// routines at attach and detach.
extern "C" BOOL WINAPI DllEntryPoint(HINSTANCE hInstance, ULONG ulReason, LPVOID pv);

// Registers (or removes) one filter's set-up data through a filter mapper.
STDAPI AMovieSetupRegisterFilter2(const AMOVIESETUP_FILTER* const psetupdata,
                                  IFilterMapper2* pIFM2, BOOL bRegister);
STDAPI AMovieSetupRegisterFilter(const AMOVIESETUP_FILTER* const psetupdata,
                                 IFilterMapper* pIFM, BOOL bRegister);
