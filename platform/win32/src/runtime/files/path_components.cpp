#include "runtime/files/path_components.h"

namespace lumora::platform {

std::vector<std::string> FoldedComponents(std::string_view rest, bool backslash_separates) {
  auto is_separator = [backslash_separates](char c) { return c == '/' || (backslash_separates && c == '\\'); };
  std::vector<std::string> components;
  std::string current;
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && !is_separator(rest[i])) {
      current += rest[i];
      continue;
    }
    if (current == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!current.empty() && current != ".") {
      components.push_back(current);
    }
    current.clear();
  }
  return components;
}

}  // namespace lumora::platform
