/*
 * Compacts argv in place: arguments that match no flag move down over the ones taken, and argc
 * shrinks to match.
 */
#include "bench_flags.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bench {

void TakeCountFlags(int* argc, char** argv, std::initializer_list<std::pair<const char*, int*>> flags) {
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    bool taken = false;
    for (const auto& [name, count] : flags) {
      // The "=" belongs to the prefix, so a longer flag with the same beginning does not match.
      const std::string prefix = std::string("--") + name + "=";
      if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
        *count = std::max(1, std::atoi(argv[i] + prefix.size()));
        taken = true;
      }
    }
    if (!taken) argv[kept++] = argv[i];
  }
  *argc = kept;
}

}  // namespace bench
