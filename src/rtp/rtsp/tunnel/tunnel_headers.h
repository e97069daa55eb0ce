// What the tunnel's two requests carry besides their bodies: the shared session cookie, the
// headers of RTSP over HTTP, and the account as each account mode uses it.
#pragma once

#include <afxinet.h>

#include <string>
#include <vector>

constexpr char kTunnelUserAgent[] = "Zivizidod-Izi";
constexpr char kTunnelContentType[] = "application/x-rtsp-tunnelled";

// A new x-sessioncookie for a tunnel: random (two tunnels opened in the same millisecond, by
// two receivers or one after the other, never share one), never 0, which stands for none.
LONG NewTunnelCookie();

// "x-sessioncookie:%d" of the signed cookie.
CString TunnelCookieHeader(LONG cookie);

// Account mode 1 sends the Basic authorization header itself; modes 2 and 3 leave the
// credentials to the HTTP library (which answers the device's challenge); mode 0 sends none.
bool TunnelSendsBasicHeader(LONG accountMode);
bool TunnelHandsCredentialsToLibrary(LONG accountMode);
// The Basic header of account mode 1: "user:password" of at most 255 characters, one CR LF.
CString TunnelAuthorizationHeader(const CString& user, const CString& password);

// The header texts a request through the secure transport adds, in order: the five of both
// halves, then the POST's content type, then mode 1's authorization.
std::vector<CString> SecureTunnelHeaders(bool post, LONG cookie, LONG accountMode, const CString& user,
                                         const CString& password);

// The POST body: the message in Base64, without line breaks.
std::string TunnelPostBody(const BYTE* message, size_t length);
