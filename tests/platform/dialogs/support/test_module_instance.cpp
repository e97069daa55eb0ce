#include "test_module_instance.h"

#include <atomic>
#include <cstdint>

namespace lumora::testing {

HINSTANCE NewTestInstance() {
  // Odd small values: no shared object is ever loaded at such an address.
  static std::atomic<uintptr_t> next{0x10001};
  return reinterpret_cast<HINSTANCE>(next.fetch_add(2));
}

}  // namespace lumora::testing
