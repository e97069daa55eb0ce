// The text settings' rules of the RTSP receiver, apart from the filter.
#pragma once

#include <string>

// The server address without a port: from the first ':' after a ']' (a bracketed IPv6
// literal), or from the only ':' of a text without ']'; a text with several ':' and no ']'
// (an IPv6 address without brackets) is kept whole.
std::string ServerAddressWithoutPort(const std::string& address);

// The request path with one trailing '/' dropped.
std::string PathWithoutTrailingSlash(const std::string& path);

// The device parameter that says whether the camera's RTSP mode is on: "sRtspMode_mpeg" for
// codec 1, "sRtspMode_h264" for codec 2, with "_N" for streams 2 to 4; empty for a codec or
// stream out of range.
std::string RtspModeParameterName(long codec, long stream);
