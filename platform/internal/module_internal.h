// Module lookups for the parts of libplatform that need the module a piece of code lives in
// (COM registration writes the module's own path into the registry).
#pragma once

#include <windef.h>

namespace lumora::platform {

// The HMODULE of the loaded shared object (or main program) that contains `address`, NULL
// when the address lies in none. The same value LoadLibraryA returns for that object.
HMODULE ModuleFromAddress(const void* address);

}  // namespace lumora::platform
