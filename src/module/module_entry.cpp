// The module entry: sets up the QMX decoder core and the extension module when the module is
// loaded into a process, frees them in the same order when it is unloaded, and hands every
// call on to the DirectShow class library's own entry.
#include <streams.h>
#include <winresrc.h>

#include "module/module_app.h"
#include "qmx/core/decoder_core_context.h"

CLumoraDsFiltersApp theApp;
AFX_EXTENSION_MODULE g_extensionModule = {};

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    DecoderCoreInit();
    if (!AfxInitExtensionModule(g_extensionModule, hInstance)) return FALSE;
    new CDynLinkLibrary(g_extensionModule);
  } else if (dwReason == DLL_PROCESS_DETACH) {
    DecoderCoreTerm();
    AfxTermExtensionModule(g_extensionModule);
    // The pages' dialog templates and strings were registered under this module instance.
    lumora::UnregisterModuleResources(hInstance);
  }
  return DllEntryPoint(hInstance, dwReason, lpReserved);
}
