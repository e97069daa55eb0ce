// RTSP URLs as cameras hand them out: the request URL built from host, port and path, and
// control URLs joined with a base the way RTSP clients have long done it (RFC 2326 C.1.1 with
// the base taken as a folder).
#pragma once

#include <string>

namespace lumora_rtsp {

// The host of a setting without brackets, its zone decoded ("[fe80::1%25eth0]" gives
// "fe80::1%eth0"), blanks around it removed.
std::string HostOfSetting(const std::string& setting);
// The host as a URL writes it: IPv6 in brackets with the zone as "%25" (RFC 6874).
std::string HostForUrl(const std::string& host);
// "rtsp://host:port/path"; the path gets its leading '/'.
std::string RequestUrl(const std::string& host, int port, const std::string& path);
// The base that control URLs are joined with: Content-Base, else Content-Location, else the
// request URL; a relative base is first joined with the request URL.
std::string ChooseBase(const std::string& contentBase, const std::string& contentLocation,
                       const std::string& requestUrl);
// A control attribute joined with the base: an absolute URL stands as it is, "*" or nothing
// is the base itself, "/path" replaces the base's path, anything else is appended to the
// base's path after a '/' with the base's query (or the control's own) kept at the end; a
// base whose query ends with '/' gets the control after its query.
std::string JoinControl(const std::string& base, const std::string& control);
// The URL without "user:password@" (credentials never travel in a request URI).
std::string WithoutUserInfo(const std::string& url);

}  // namespace lumora_rtsp
