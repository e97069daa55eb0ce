// The translations under the classes: libcurl results to WinINet codes, WinINet proxy
// settings to libcurl's, a server and object to the URL libcurl is given.
#include <gtest/gtest.h>
#include <wininet.h>

#include <cctype>
#include <cerrno>
#include <ostream>

#include "curl_error_map.h"
#include "inet_error.h"
#include "proxy_config.h"
#include "request_url.h"

namespace {

using namespace lumora::platform::inet;

// One row of the mapping. The curl code alone can be ambiguous, so the socket error and the
// certificate verification result go in with it; 0 stands for no such detail.
struct CurlCase {
  CURLcode code;
  long osErrno;
  long verifyResult;
  DWORD expected;
};

// GoogleTest finds this overload through the namespace of CurlCase, so it must stay beside the
// type. It makes a failure show the three inputs instead of raw bytes.
void PrintTo(const CurlCase& k, std::ostream* os) { *os << "curl_" << k.code << "_errno_" << k.osErrno << "_verify_" << k.verifyResult; }

class CurlResultMapping : public ::testing::TestWithParam<CurlCase> {};

TEST_P(CurlResultMapping, GivesTheWinInetCode) {
  const CurlCase& k = GetParam();
  EXPECT_EQ(WinInetErrorFromCurl(k.code, k.osErrno, k.verifyResult), k.expected);
}

// Some rows differ only in their detail. CURLE_RECV_ERROR means a reset connection with ECONNRESET
// but an aborted one with 0. A failed peer verification gives the CA error for 20, the date error
// for 10, and the name error for both 62 and 0.
INSTANTIATE_TEST_SUITE_P(
    Codes, CurlResultMapping,
    ::testing::Values(CurlCase{CURLE_OPERATION_TIMEDOUT, 0, 0, ERROR_INTERNET_TIMEOUT},
                      CurlCase{CURLE_COULDNT_RESOLVE_HOST, 0, 0, ERROR_INTERNET_NAME_NOT_RESOLVED},
                      CurlCase{CURLE_COULDNT_RESOLVE_PROXY, 0, 0, ERROR_INTERNET_NAME_NOT_RESOLVED},
                      CurlCase{CURLE_COULDNT_CONNECT, ECONNREFUSED, 0, ERROR_INTERNET_CANNOT_CONNECT},
                      CurlCase{CURLE_RECV_ERROR, ECONNRESET, 0, ERROR_INTERNET_CONNECTION_RESET},
                      CurlCase{CURLE_RECV_ERROR, 0, 0, ERROR_INTERNET_CONNECTION_ABORTED},
                      CurlCase{CURLE_PARTIAL_FILE, 0, 0, ERROR_INTERNET_CONNECTION_ABORTED},
                      CurlCase{CURLE_URL_MALFORMAT, 0, 0, ERROR_INTERNET_INVALID_URL},
                      CurlCase{CURLE_GOT_NOTHING, 0, 0, ERROR_HTTP_INVALID_SERVER_RESPONSE},
                      CurlCase{CURLE_WEIRD_SERVER_REPLY, 0, 0, ERROR_HTTP_INVALID_SERVER_RESPONSE},
                      CurlCase{CURLE_SSL_CONNECT_ERROR, 0, 0, ERROR_INTERNET_SECURITY_CHANNEL_ERROR},
                      CurlCase{CURLE_PEER_FAILED_VERIFICATION, 0, 62, ERROR_INTERNET_SEC_CERT_CN_INVALID},
                      CurlCase{CURLE_PEER_FAILED_VERIFICATION, 0, 0, ERROR_INTERNET_SEC_CERT_CN_INVALID},
                      CurlCase{CURLE_PEER_FAILED_VERIFICATION, 0, 20, ERROR_INTERNET_INVALID_CA},
                      CurlCase{CURLE_PEER_FAILED_VERIFICATION, 0, 10, ERROR_INTERNET_SEC_CERT_DATE_INVALID},
                      CurlCase{CURLE_ABORTED_BY_CALLBACK, 0, 0, ERROR_INTERNET_OPERATION_CANCELLED}));

// WinINet's access type, proxy list and bypass list go in, with the request's scheme; libcurl's
// two strings come out. An empty proxy means that none is used.
struct ProxyCase {
  DWORD accessType;
  const char* list;
  const char* bypass;
  bool secure;
  const char* proxy;
  const char* noProxy;
};

// Names for ctest: letters and digits only.
std::string Plain(std::string text) {
  // The cast matters because isalnum is undefined for negative values, which a plain char can
  // hold. As an example, "/a b#c" becomes "_a_b_c".
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return text;
}

// The bypass list is not part of the text, so rows that differ only there would print alike.
void PrintTo(const ProxyCase& k, std::ostream* os) {
  *os << "access_" << k.accessType << "_" << Plain(k.list) << (k.secure ? "_https" : "_http");
}

class ProxyTranslation : public ::testing::TestWithParam<ProxyCase> {};

TEST_P(ProxyTranslation, GivesLibcurlsSetting) {
  const ProxyCase& k = GetParam();
  CurlProxy p = ProxyForRequest(k.accessType, k.list, k.bypass, k.secure);
  EXPECT_EQ(p.proxy, k.proxy);
  EXPECT_EQ(p.noProxy, k.noProxy);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ProxyTranslation,
    ::testing::Values(ProxyCase{INTERNET_OPEN_TYPE_PRECONFIG, "", "", false, "", ""},
                      ProxyCase{INTERNET_OPEN_TYPE_DIRECT, "ignored:1", "", false, "", ""},
                      ProxyCase{INTERNET_OPEN_TYPE_PROXY, "10.0.0.1:8080", "", false, "http://10.0.0.1:8080", ""},
                      ProxyCase{INTERNET_OPEN_TYPE_PROXY, "http=a:1 https=b:2", "", true, "http://b:2", ""},
                      ProxyCase{INTERNET_OPEN_TYPE_PROXY, "http=a:1;https=b:2", "", false, "http://a:1", ""},
                      ProxyCase{INTERNET_OPEN_TYPE_PROXY, "ftp=a:1", "", false, "", ""},
                      ProxyCase{INTERNET_OPEN_TYPE_PROXY, "p:3128", "*.local;cam1 <local>", false, "http://p:3128",
                                ".local,cam1"}));

struct UrlCase {
  const char* server;
  uint16_t port;
  bool secure;
  const char* object;
  const char* url;
};

void PrintTo(const UrlCase& k, std::ostream* os) { *os << Plain(k.server) << "_" << Plain(k.object); }

class RequestUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(RequestUrl, CarriesServerPortAndObject) {
  const UrlCase& k = GetParam();
  EXPECT_EQ(BuildRequestUrl(k.server, k.port, k.secure, k.object), k.url);
}

// The port is written even when it is the scheme's default. A bare and a bracketed IPv6 address
// give the same URL, and an object without a leading slash gains one. The zone's percent sign
// becomes %25. In the object a space and # are escaped, since # would begin a fragment, while ?
// stays and begins the query.
INSTANTIATE_TEST_SUITE_P(
    Servers, RequestUrl,
    ::testing::Values(UrlCase{"192.168.0.5", 80, false, "/cgi-bin/a?b=c", "http://192.168.0.5:80/cgi-bin/a?b=c"},
                      UrlCase{"::1", 8080, false, "/x", "http://[::1]:8080/x"},
                      UrlCase{"[::1]", 8080, false, "x", "http://[::1]:8080/x"},
                      UrlCase{"fe80::1%eth0", 81, true, "/", "https://[fe80::1%25eth0]:81/"},
                      UrlCase{"cam", 80, false, "/a b#c", "http://cam:80/a%20b%23c"}));

TEST(RequestUrl, RefusesAServerNameThatCannotStandInAUrl) {
  // Each name would break the URL or change its meaning: a slash would start the path and an @
  // would turn "user" into login data. The last two have a zone mark with no zone and a bracket
  // that is never closed.
  for (const char* server : {"bad host", "a/b", "user@host", "", "fe80::1%", "[::1"}) {
    EXPECT_THROW(BuildRequestUrl(server, 80, false, "/"), InternetError) << server;
  }
}

// The last label decides, whatever its case and with or without a closing dot. "invalid.example"
// has the word only in its first label and does not match.
TEST(ReservedNames, OnlyTheInvalidTopLevelDomainIsAnsweredLocally) {
  EXPECT_TRUE(IsReservedInvalidName("camera.invalid"));
  EXPECT_TRUE(IsReservedInvalidName("CAMERA.INVALID."));
  EXPECT_FALSE(IsReservedInvalidName("invalid.example"));
  EXPECT_FALSE(IsReservedInvalidName("127.0.0.1"));
}

}  // namespace
