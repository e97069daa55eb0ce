#include "curl_error_map.h"

#include <wininet.h>

#include <cerrno>

namespace lumora::platform::inet {
namespace {

// OpenSSL's X509_V_ERR_HOSTNAME_MISMATCH and X509_V_ERR_IP_ADDRESS_MISMATCH; the name checks
// are WinINet's "common name invalid", every other verification failure its "invalid CA".
constexpr long kX509Ok = 0;
constexpr long kX509HostnameMismatch = 62;
constexpr long kX509IpAddressMismatch = 64;
// X509_V_ERR_CERT_NOT_YET_VALID and X509_V_ERR_CERT_HAS_EXPIRED.
constexpr long kX509NotYetValid = 9;
constexpr long kX509Expired = 10;

DWORD TransferAbortCode(long osErrno) {
  return osErrno == ECONNRESET || osErrno == EPIPE ? ERROR_INTERNET_CONNECTION_RESET
                                                   : ERROR_INTERNET_CONNECTION_ABORTED;
}

// A failed verification whose chain verified (X509_V_OK) failed on libcurl's own name check.
DWORD CertificateCode(long verifyResult) {
  if (verifyResult == kX509Ok || verifyResult == kX509HostnameMismatch || verifyResult == kX509IpAddressMismatch)
    return ERROR_INTERNET_SEC_CERT_CN_INVALID;
  if (verifyResult == kX509NotYetValid || verifyResult == kX509Expired) return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
  return ERROR_INTERNET_INVALID_CA;
}

}  // namespace

DWORD WinInetErrorFromCurl(CURLcode code, long osErrno, long verifyResult) {
  switch (code) {
    case CURLE_OK:
      return ERROR_SUCCESS;
    case CURLE_URL_MALFORMAT:
      return ERROR_INTERNET_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_INTERNET_TIMEOUT;
    case CURLE_ABORTED_BY_CALLBACK:
      return ERROR_INTERNET_OPERATION_CANCELLED;
    // The URL is built here with an HTTP scheme, so libcurl only says "unsupported protocol"
    // for an answer without a status line (HTTP/0.9) or a redirection elsewhere.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_BAD_CONTENT_ENCODING:
      return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_TOO_MANY_REDIRECTS:
      return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      return TransferAbortCode(osErrno);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
      return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_PEER_FAILED_VERIFICATION:
      return CertificateCode(verifyResult);
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CRL_BADFILE:
      return ERROR_INTERNET_SEC_CERT_REV_FAILED;
    case CURLE_OUT_OF_MEMORY:
      return ERROR_NOT_ENOUGH_MEMORY;
    case CURLE_LOGIN_DENIED:
      return ERROR_INTERNET_LOGIN_FAILURE;
    default:
      return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

}  // namespace lumora::platform::inet
