// What the receivers read from the device's parameter page (name=value lines): the camera's
// multicast parameters and the recorder channel's live codec.
#pragma once

#include <windows.h>

#include <string>

#include "common/settings_map.h"

struct DeviceMulticast {
  std::string address;  // "a.b.c.d" from the four octets, or the whole "iMultiAdd"
  LONG port = 0;
  BOOL multicasting = FALSE;  // "sDelivery" is "multi"
};

// "iMultiAdd1" to "iMultiAdd4" (an octet holding '-' ends them), else "iMultiAdd";
// "iMultiPort"; "sDelivery".
DeviceMulticast ParseMulticastParameters(const CSettingsMap& parameters);

enum class LiveCodecAnswer { kKnown, kCannotTell };

// The codec of the channel that "CAM=" names in `deviceInfoUrl2` (up to the next "&" or the
// end), from "LIVE_COMP_%02dCH" (and
// "MODEL" for H.264): JPEG 0, MPEG 1, H.264 of a QM recorder 2, of a KO or PX recorder 3.
LiveCodecAnswer LiveCodecOf(const CSettingsMap& parameters, const std::string& deviceInfoUrl2, LONG* codec);
