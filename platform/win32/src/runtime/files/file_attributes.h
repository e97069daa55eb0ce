// Windows file attributes of a POSIX file.
#pragma once

#include <windef.h>

#include <string>

#include <sys/stat.h>

namespace lumora::platform {

// Directory, read-only (no owner write bit) and hidden (a dot name); NORMAL when none applies.
DWORD AttributesFromStat(const struct stat& info, const std::string& name);

}  // namespace lumora::platform
