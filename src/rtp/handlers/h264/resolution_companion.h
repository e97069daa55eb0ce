// The picture-size library as the H.264 handlers reach it: LumoraResolution.so, loaded once
// per process from the module's own folder (else by name, the program's folder first) and
// bound by "GetInputResolution". When it cannot be loaded the handlers keep a size of 0 x 0.
#pragma once

#include "lumora/resolution_library.h"

GetInputResolutionFunction ResolutionCompanion();

// Tests and hosts that link the handlers into a program name the library's path before the
// first load.
void UseResolutionCompanionPath(const char* path);
