// The class library's module entry, which the module's DllMain hands over to.
#include <dllsetup.h>
#include <libloaderapi.h>

extern "C" BOOL WINAPI DllEntryPoint(HINSTANCE hInstance, ULONG ulReason, LPVOID) {
  switch (ulReason) {
    case DLL_PROCESS_ATTACH:
      DisableThreadLibraryCalls(hInstance);
      // Set before the loop, so that the templates' init routines can already use it.
      g_hInst = hInstance;
      for (int i = 0; i < g_cTemplates; i++) {
        if (g_Templates[i].m_lpfnInit != NULL) g_Templates[i].m_lpfnInit(TRUE, g_Templates[i].m_ClsID);
      }
      break;
    case DLL_PROCESS_DETACH:
      // The same routines run again in the same order, now with FALSE for unloading; templates
      // without one are skipped.
      for (int i = 0; i < g_cTemplates; i++) {
        if (g_Templates[i].m_lpfnInit != NULL) g_Templates[i].m_lpfnInit(FALSE, g_Templates[i].m_ClsID);
      }
      break;
    default:
      break;
  }
  return TRUE;
}
