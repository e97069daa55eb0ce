// The module as the host loads it: LumoraDsFilters.so through LoadLibraryA, and its exports.
#pragma once

#include <objbase.h>
#include <windows.h>

#include <string>

class ModuleHandle {
 public:
  // `path` empty: the module built beside this program (../lib/LumoraDsFilters.so).
  explicit ModuleHandle(const std::string& path);
  ~ModuleHandle();
  ModuleHandle(const ModuleHandle&) = delete;
  ModuleHandle& operator=(const ModuleHandle&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  const std::string& Path() const { return path_; }
  HMODULE Handle() const { return module_; }

  HRESULT Register() const { return CallPlain("DllRegisterServer"); }
  HRESULT Unregister() const { return CallPlain("DllUnregisterServer"); }
  // Creates one instance of the class straight from the module's class factory.
  HRESULT Create(REFCLSID clsid, IUnknown** object) const;
  HRESULT TryCreate(REFCLSID clsid) const;

  static std::string DefaultPath();

 private:
  HRESULT CallPlain(const char* name) const;

  std::string path_;
  HMODULE module_ = nullptr;
};
