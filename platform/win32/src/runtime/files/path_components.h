// Lexical folding of a path's components, as GetFullPathName does it: "." and empty
// components dropped, ".." removing the component before it but never climbing above the
// start of `rest` (the drive or the root).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumora::platform {

// '/' always separates; '\\' too when `backslash_separates` (drive paths take both).
std::vector<std::string> FoldedComponents(std::string_view rest, bool backslash_separates);

}  // namespace lumora::platform
