/*
 * Loads the probe module and has it register itself in a per-process registry hive, which is
 * redirected first so that the entries land there. The destructor undoes this in reverse: the
 * module must unregister while it is still loaded and the hive is still in place.
 */
#include "probe_module.h"

#include <objbase.h>
#include <winreg.h>

#include <cstdio>
#include <filesystem>

namespace lumora::testing {
namespace {

using ServerFunction = HRESULT (*)();

HRESULT CallExport(HMODULE module, const char* name) {
  auto function = reinterpret_cast<ServerFunction>(GetProcAddress(module, name));
  // An absent export becomes a failure code, which leaves ok() false.
  return function ? function() : E_NOTIMPL;
}

}  // namespace

ProbeModule::ProbeModule() {
  std::filesystem::path dir = std::filesystem::temp_directory_path();
  hive_ = (dir / ("dialog_tests_" + std::to_string(GetCurrentProcessId()) + ".hive")).string();
  platform::SetRegistryPathForTesting(hive_);
  CoInitialize(nullptr);
  module_ = LoadLibraryA(DIALOG_TEST_PAGES_MODULE);
  registered_ = module_ != nullptr && SUCCEEDED(CallExport(module_, "DllRegisterServer"));
}

ProbeModule::~ProbeModule() {
  if (module_ != nullptr) {
    CallExport(module_, "DllUnregisterServer");
    FreeLibrary(module_);
  }
  CoFreeUnusedLibraries();
  CoUninitialize();
  platform::SetRegistryPathForTesting("");
  std::remove(hive_.c_str());
}

}  // namespace lumora::testing
