// Open registry keys. A handle names its key by path, since the hive is re-read whenever
// another process changes it; an operation on a handle whose key was deleted meanwhile fails
// with ERROR_KEY_DELETED, as on Windows.
#pragma once

#include "runtime/registry/hive.h"

#include <winreg.h>

namespace lumora::platform {

HKEY OpenKeyHandle(const KeyPath& path);
bool CloseKeyHandle(HKEY key);
// The path behind a predefined key or an open handle.
bool ResolveKey(HKEY key, KeyPath& path);
bool IsPredefinedKey(HKEY key);

}  // namespace lumora::platform
