// The loadable module's exported entry points beyond DllMain: registration through the class
// library, with the module's own class table.
#include <streams.h>

#define LUMORA_EXPORT extern "C" __attribute__((visibility("default")))

LUMORA_EXPORT HRESULT DllRegisterServer() { return AMovieDllRegisterServer2(TRUE); }
LUMORA_EXPORT HRESULT DllUnregisterServer() { return AMovieDllRegisterServer2(FALSE); }
