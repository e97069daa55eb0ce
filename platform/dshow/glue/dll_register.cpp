// AMovieDllRegisterServer2 for the module's g_Templates (the work is libplatform's).
#include <dllsetup.h>
#include <com_internal.h>

STDAPI AMovieDllRegisterServer2(BOOL bRegister) {
  // g_hInst is NULL until DllEntryPoint has handled the attach; the address of g_cTemplates, a
  // variable of this module, then identifies the module instead.
  HMODULE module = g_hInst != NULL ? g_hInst : lumora::platform::ModuleOfAddress(&g_cTemplates);
  return lumora::platform::RegisterModuleTemplates(g_Templates, g_cTemplates, module, bRegister);
}

STDAPI AMovieDllRegisterServer() { return AMovieDllRegisterServer2(TRUE); }
STDAPI AMovieDllUnregisterServer() { return AMovieDllRegisterServer2(FALSE); }
