// The camera's DESCRIBE answer: the SDP (RFC 4566) with its control attributes and the base
// headers of the chosen layout, and the URLs that the RFC 2326 rules of appendix C.1.1 make of
// them: the one SETUP URL of each stream and the URLs PLAY may name.
#pragma once

#include <string>
#include <vector>

#include "camera_quirks.h"
#include "rtsp_wire.h"

namespace rtsp_camera {

struct Presentation {
  std::string sdp;
  Headers baseHeaders;                     // Content-Base or Content-Location, or none
  std::vector<std::string> trackUrls;      // video, audio (none when only application media)
  std::string applicationUrl;              // the metadata track's URL, when there is one
  std::vector<std::string> aggregateUrls;  // what PLAY, PAUSE and TEARDOWN may name
};

// `authority` is the host and port as the URLs carry them ("127.0.0.1:8554", "[::1]:8554").
Presentation Describe(const CameraQuirks& quirks, const std::string& authority, const std::string& requestUrl);

}  // namespace rtsp_camera
