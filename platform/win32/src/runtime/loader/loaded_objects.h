// The shared objects of the process as the dynamic linker knows them. An object's HMODULE is
// its load address (dladdr's dli_fbase), the same for every way of reaching it.
#pragma once

#include <windef.h>

#include <string>
#include <vector>

namespace lumora::platform {

struct LoadedObject {
  HMODULE base;
  std::string path;         // real path; the executable's for the main program
  std::string loaded_name;  // the name the linker loaded it by (empty for the main program)
};

// The main program first.
std::vector<LoadedObject> LoadedObjects();

HMODULE BaseOfAddress(const void* address);
// The base of the object behind a dlopen handle.
HMODULE BaseOfHandle(void* dl);
std::string ExecutablePath();
std::string RealPath(const std::string& path);

}  // namespace lumora::platform
