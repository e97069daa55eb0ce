// The module's exports, found by name by the filters and the hosts.
#include <curl/curl.h>

#include <new>

#include <windows.h>

#include "lumora/secure_transport.h"
#include "secure_instance.h"

#define SECURE_EXPORT extern "C" __attribute__((visibility("default")))

SECURE_EXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // curl's global state is counted; the host's own users of curl keep theirs.
  if (reason == DLL_PROCESS_ATTACH) return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (reason == DLL_PROCESS_DETACH) curl_global_cleanup();
  return TRUE;
}

SECURE_EXPORT ISecureTransport* WINAPI SecureCreateInstance() {
  return new (std::nothrow) secure_transport::SecureInstance();
}

SECURE_EXPORT void WINAPI SecureReleaseInstance(ISecureTransport* instance) {
  delete static_cast<secure_transport::SecureInstance*>(instance);
}
