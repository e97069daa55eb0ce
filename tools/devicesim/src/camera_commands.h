// The cameras' picture commands as every simulated camera takes them: the name overlay
// (camid_display, camid) and the day/night switch (black_white).
#pragma once

#include <httplib.h>

#include "devicesim/device_simulator.h"

namespace devicesim {

// False, and the state untouched, for a malformed command (the camera answers 400).
bool ApplyCameraIdCommand(const httplib::Request& request, CameraState* state);
bool ApplyBlackWhiteCommand(const httplib::Request& request, CameraState* state);

}  // namespace devicesim
