/*
 * Checks a whole camera command before storing any of it, so a refused request changes nothing;
 * the route handlers call in with the simulator's lock held.
 */
#include "camera_commands.h"

namespace devicesim {

bool ApplyCameraIdCommand(const httplib::Request& request, CameraState* state) {
  const bool hasDisplay = request.has_param("camid_display");
  const std::string display = request.get_param_value("camid_display");
  if ((hasDisplay && display != "0" && display != "1") || (!hasDisplay && !request.has_param("camid"))) return false;
  if (hasDisplay) state->idDisplay = display == "1" ? 1 : 0;
  if (request.has_param("camid")) state->id = request.get_param_value("camid");
  return true;
}

bool ApplyBlackWhiteCommand(const httplib::Request& request, CameraState* state) {
  // A missing parameter reads as empty text, which matches no mode and is refused.
  const std::string mode = request.get_param_value("black_white");
  if (mode != "on" && mode != "auto1" && mode != "auto2" && mode != "auto" && mode != "off") return false;
  state->blackWhite = mode;
  return true;
}

}  // namespace devicesim
