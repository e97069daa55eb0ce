// A loadable module for the loader tests. Its DllMain reports every call as one debugger
// output line "TestDllMain <reason> <instance>", so a test sees the calls in order even after
// the module is unloaded. Built twice: the refusing build answers FALSE to the attach.
#include <windows.h>

#include <module_internal.h>

#include <cstdio>

#ifndef LUMORA_TEST_MODULE_REFUSES_ATTACH
#define LUMORA_TEST_MODULE_REFUSES_ATTACH 0
#endif

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

HINSTANCE g_instance = nullptr;

const char* ReasonName(DWORD reason) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: return "attach";
    case DLL_PROCESS_DETACH: return "detach";
    case DLL_THREAD_ATTACH: return "thread-attach";
    case DLL_THREAD_DETACH: return "thread-detach";
    default: return "unknown";
  }
}

}  // namespace

TEST_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  char line[128];
  std::snprintf(line, sizeof line, "TestDllMain %s %p", ReasonName(reason), static_cast<void*>(instance));
  OutputDebugStringA(line);
  if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
  return reason == DLL_PROCESS_ATTACH && LUMORA_TEST_MODULE_REFUSES_ATTACH ? FALSE : TRUE;
}

TEST_EXPORT int TestModuleAnswer() { return 42; }

// The instance DllMain was given.
TEST_EXPORT HMODULE TestModuleInstance() { return g_instance; }

// The module's handle as found from an address inside it.
TEST_EXPORT HMODULE TestModuleSelf() {
  return lumora::platform::ModuleFromAddress(reinterpret_cast<const void*>(&TestModuleSelf));
}
