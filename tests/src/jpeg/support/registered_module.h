// The filter module as a property frame reaches it: its page classes registered in the test's
// registry hive under InprocServer32, as DllRegisterServer writes them (that registration as a
// whole is the module tests' subject; writing all 71 classes would cost seconds per test), and
// the module kept loaded while the test runs.
#pragma once

#include <objbase.h>

#include <initializer_list>

namespace jpegtest {

class RegisteredModule {
 public:
  explicit RegisteredModule(std::initializer_list<CLSID> classes);
  ~RegisteredModule();
  RegisteredModule(const RegisteredModule&) = delete;
  RegisteredModule& operator=(const RegisteredModule&) = delete;
  bool ok() const { return registered_; }

 private:
  HMODULE module_ = nullptr;
  bool registered_ = false;
};

}  // namespace jpegtest
