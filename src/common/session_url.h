// Decoration of a device request URL with the session parameters, in the devices' fixed
// order: the session ("UID=" or "SID="), the scrambled login ("USER=&PASS=&KEY="), the time
// ("TIMEF="), and the cache-defeating stamp ("TEMP=") for clients that do not add one.
#pragma once

#include <afx.h>

#include "lumora/secure_transport.h"

// The settings a request is built and sent with, copied from the filter under its settings
// lock for one request.
struct SessionRequestSettings {
  CString sessionId;
  LONG loginIdMode = 0;  // 0 "UID=", 1 "SID="
  CString userName;
  CString password;
  CString loginKey;
  DWORD requestTime = 0;  // seconds since 1970 (UTC); 0 = now
  DWORD requestHundredths = 0;
  DWORD httpPort = 80;
  DWORD proxyMode = 0;
  CString proxyAddress;
  DWORD proxyPort = 80;
  LONG timeoutSeconds = 10;
  CString hostSuffix;
  LONG retryCount = 2;
  LONG retryInterval = 30;  // seconds
  ISecureTransport* secure = nullptr;
  LONG secureMode = 0;
  // The user name and password go to the client for Basic authorization (the camera RTP
  // receiver's requests); otherwise they travel only in the scrambled login parameter.
  BOOL basicCredentials = FALSE;
};

enum SessionUrlParts : DWORD {
  kSessionPart = 1,  // "UID=" / "SID=" with the identifier, -1 while there is none
  kLoginPart = 2,    // "USER=%s&PASS=%s&KEY=%s", scrambled under the login key
  kTimePart = 4,     // "TIMEF=" with the request time
  kStampPart = 8,    // "TEMP=%d" with the current time in seconds (low 32 bits, signed)
};

// "&" when the URL already holds a query, else "?".
LPCSTR QuerySeparator(const CString& url);
// Percent-encodes the characters that would add or cut query parameters (or be read as a
// space), RFC 3986 section 3.4, leaving every other byte as it is.
CString EncodeQueryValue(LPCSTR value);
// "%02d" x 7 of the year minus 2000, month, day, hour, minute, second (UTC) and hundredths.
CString FormatTimeF(DWORD seconds, DWORD hundredths);
// Appends "USER=%s&PASS=%s&KEY=%s" (user name and password scrambled under the login key, the
// key percent-encoded) after "&" or "?".
void AppendLoginParameter(CString* url, const SessionRequestSettings& settings);
// Whether the clients can carry `url`: a path and a query of at most 256 characters each.
BOOL UrlFitsTheClients(const CString& url);
// The decorated URL; FALSE (with a debugger line) when it would be longer than the clients
// can carry (a path or query of more than kUrlComponentMaxLength characters, stamp included).
BOOL BuildSessionUrl(const CString& url, const SessionRequestSettings& settings, DWORD parts, CString* out);
