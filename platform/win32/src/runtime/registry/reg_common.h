// Helpers shared by the Reg* functions.
#pragma once

#include "runtime/registry/hive.h"
#include "runtime/registry/hive_store.h"
#include "runtime/registry/key_table.h"

#include <winerror.h>
#include <winreg.h>

#include <string>

namespace lumora::platform {

// ERROR_INVALID_HANDLE for a handle that is neither predefined nor open.
LONG ResolveOrFail(HKEY key, KeyPath& path);

uint64_t RegistryNow();

// A name into a buffer of `*chars` characters (terminator included); on success `*chars`
// becomes the length without the terminator. ERROR_MORE_DATA when it does not fit.
LONG CopyNameOut(const std::string& name, LPSTR buffer, LPDWORD chars);

// Data into a buffer of `*bytes` bytes. A null buffer asks for the size; ERROR_MORE_DATA
// reports the size needed in `*bytes`.
LONG CopyDataOut(const std::string& data, LPBYTE buffer, LPDWORD bytes);

}  // namespace lumora::platform
