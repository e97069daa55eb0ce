// The probe page module, registered in a registry hive of the test's own and loaded the way
// a host loads the filter module: CoCreateInstance finds it through InprocServer32.
#pragma once

#include <windows.h>

#include <string>

namespace lumora::testing {

class ProbeModule {
 public:
  ProbeModule();
  ~ProbeModule();
  ProbeModule(const ProbeModule&) = delete;
  ProbeModule& operator=(const ProbeModule&) = delete;

  bool ok() const { return registered_; }

 private:
  std::string hive_;
  HMODULE module_ = nullptr;
  bool registered_ = false;
};

}  // namespace lumora::testing
