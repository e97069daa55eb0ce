// libcurl's result codes in WinINet's terms, because callers branch on the WinINet numbers
// (12002 time-out, 12029 cannot connect, ...).
#pragma once

#include <curl/curl.h>

#include <windef.h>

namespace lumora::platform::inet {

// osErrno is CURLINFO_OS_ERRNO (tells a reset from other aborts); verifyResult is
// CURLINFO_SSL_VERIFYRESULT (an OpenSSL X509_V_ERR_* code, tells a name mismatch from an
// untrusted issuer).
DWORD WinInetErrorFromCurl(CURLcode code, long osErrno, long verifyResult);

}  // namespace lumora::platform::inet
