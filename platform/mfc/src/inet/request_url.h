// The URL libcurl is given for a request: WinINet takes the server, the port and the object
// apart, and a server may be an IPv6 literal with or without brackets and with a "%scope".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumora::platform::inet {

// "http://host:port/object". Throws InternetError(ERROR_INTERNET_INVALID_URL) for a server
// name that cannot stand in a URL. The object is sent as given but for the bytes a URL
// cannot carry (blanks, controls, "#", bytes above 0x7E), which are percent-encoded.
std::string BuildRequestUrl(std::string_view server, uint16_t port, bool secure, std::string_view object);

// Names under ".invalid" never resolve (RFC 6761 section 6.4): answered at once, without
// asking any name server.
bool IsReservedInvalidName(std::string_view server);

}  // namespace lumora::platform::inet
