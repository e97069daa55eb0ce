// The win32 tests' temporary folder (the shared TempFolder) and whole-file helpers.
#pragma once

#include <string>

#include "scoped_temp_folder.h"

namespace lumora::test {

bool FileExists(const std::string& path);
bool IsFolder(const std::string& path);
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& contents);

}  // namespace lumora::test
