// Modules: LoadLibraryA is dlopen (RTLD_NOW | RTLD_LOCAL) followed by the module's exported
// DllMain(DLL_PROCESS_ATTACH); FreeLibrary runs DllMain(DLL_PROCESS_DETACH) at the last
// reference and then dlclose. An HMODULE is the load address of the shared object, so the
// module handle of any loaded object can be found from an address inside it.
// DllMain is never called for thread attach/detach, nor at process exit.
#pragma once

#include <windef.h>

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_IGNORE_CODE_AUTHZ_LEVEL 0x00000010
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#define LOAD_LIBRARY_SEARCH_APPLICATION_DIR 0x00000200
#define LOAD_LIBRARY_SEARCH_USER_DIRS 0x00000400
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000

extern "C" {
// A name without a slash is looked for in the program's folder first, then as dlopen
// searches; a name without an extension is also tried with ".so". Drive paths are mapped. Fails with ERROR_MOD_NOT_FOUND (the loader's
// message goes to the debugger output) or ERROR_DLL_INIT_FAILED when DllMain refuses.
HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
// The flags are accepted and change nothing.
HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);
// Finds the module's own exports only (not those of the objects it depends on), as Windows
// does. Ordinals are not supported (ERROR_PROC_NOT_FOUND).
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// NULL: the main program. Otherwise any loaded shared object, by path or by file name (the
// ".so" may be left out). Does not add a reference.
HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
// The real path of the shared object, or of the executable for NULL.
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule);
}

#define LoadLibrary LoadLibraryA
#define LoadLibraryEx LoadLibraryExA
#define GetModuleHandle GetModuleHandleA
#define GetModuleFileName GetModuleFileNameA
