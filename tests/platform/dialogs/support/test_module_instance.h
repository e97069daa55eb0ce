// Resource owners for tests: each fixture registers its templates under an instance of its
// own, so tests that run in one process never see one another's resources.
#pragma once

#include <windows.h>

namespace lumora::testing {

// A distinct module instance per call, never a loaded module's.
HINSTANCE NewTestInstance();

}  // namespace lumora::testing
