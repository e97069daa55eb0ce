// InternetCrackUrlA on the URL shapes cameras and recorders are addressed with.
#include <gtest/gtest.h>
#include <wininet.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

struct CrackCase {
  const char* url;
  INTERNET_SCHEME scheme;
  const char* schemeText;
  const char* host;
  INTERNET_PORT port;
  const char* user;
  const char* password;
  const char* path;
  const char* extra;
};

struct Cracked {
  char scheme[257], host[257], user[257], password[257], path[257], extra[257];
  URL_COMPONENTSA c{};

  // Buffers of 257 bytes with a component length of 256, as the module's helpers give them.
  Cracked() {
    c.dwStructSize = sizeof c;
    c.lpszScheme = scheme;
    c.dwSchemeLength = 256;
    c.lpszHostName = host;
    c.dwHostNameLength = 256;
    c.lpszUserName = user;
    c.dwUserNameLength = 256;
    c.lpszPassword = password;
    c.dwPasswordLength = 256;
    c.lpszUrlPath = path;
    c.dwUrlPathLength = 256;
    c.lpszExtraInfo = extra;
    c.dwExtraInfoLength = 256;
  }
};

// Test names carry the URL with only letters and digits kept, so that ctest can list them.
std::string Plain(const char* text) {
  std::string plain;
  for (const char* p = text; *p != '\0'; ++p) plain += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return plain;
}

void PrintTo(const CrackCase& k, std::ostream* os) { *os << Plain(k.url); }

class CrackUrlIntoBuffers : public ::testing::TestWithParam<CrackCase> {};

TEST_P(CrackUrlIntoBuffers, SplitsEveryComponent) {
  const CrackCase& k = GetParam();
  Cracked out;
  ASSERT_TRUE(InternetCrackUrlA(k.url, 0, 0, &out.c)) << GetLastError();
  EXPECT_EQ(out.c.nScheme, k.scheme);
  EXPECT_STREQ(out.scheme, k.schemeText);
  EXPECT_STREQ(out.host, k.host);
  EXPECT_EQ(out.c.nPort, k.port);
  EXPECT_STREQ(out.user, k.user);
  EXPECT_STREQ(out.password, k.password);
  EXPECT_STREQ(out.path, k.path);
  EXPECT_STREQ(out.extra, k.extra);
  EXPECT_EQ(out.c.dwHostNameLength, std::string(k.host).size());
  EXPECT_EQ(out.c.dwExtraInfoLength, std::string(k.extra).size());
}

INSTANTIATE_TEST_SUITE_P(
    Urls, CrackUrlIntoBuffers,
    ::testing::Values(
        CrackCase{"http://user:pass@example.com:8080/path/to/x.cgi?a=1&b=2#frag", INTERNET_SCHEME_HTTP, "http",
                  "example.com", 8080, "user", "pass", "/path/to/x.cgi", "?a=1&b=2#frag"},
        CrackCase{"http://192.168.0.10/cgi-bin/camera?resolution=640", INTERNET_SCHEME_HTTP, "http",
                  "192.168.0.10", 80, "", "", "/cgi-bin/camera", "?resolution=640"},
        CrackCase{"http://[fe80::1%25eth0]:8000/live.jpg", INTERNET_SCHEME_HTTP, "http", "[fe80::1%25eth0]", 8000,
                  "", "", "/live.jpg", ""},
        CrackCase{"https://[::1]/x", INTERNET_SCHEME_HTTPS, "https", "[::1]", 443, "", "", "/x", ""},
        CrackCase{"http://host", INTERNET_SCHEME_HTTP, "http", "host", 80, "", "", "", ""},
        CrackCase{"http://admin@cam.local/snap", INTERNET_SCHEME_HTTP, "http", "cam.local", 80, "admin", "", "/snap",
                  ""},
        CrackCase{"HTTP://Cam.Local:81/", INTERNET_SCHEME_HTTP, "HTTP", "Cam.Local", 81, "", "", "/", ""},
        CrackCase{"ftp://files.example/a.txt", INTERNET_SCHEME_FTP, "ftp", "files.example", 21, "", "", "/a.txt",
                  ""},
        CrackCase{"rtsp://10.0.0.1:554/stream", INTERNET_SCHEME_UNKNOWN, "rtsp", "10.0.0.1", 554, "", "", "/stream",
                  ""},
        CrackCase{"http://h/p#only-fragment", INTERNET_SCHEME_HTTP, "http", "h", 80, "", "", "/p",
                  "#only-fragment"}));

struct RefusedCase {
  const char* url;
  DWORD error;
};

void PrintTo(const RefusedCase& k, std::ostream* os) { *os << Plain(k.url); }

class CrackUrlRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CrackUrlRefuses, WithTheWinInetCode) {
  Cracked out;
  SetLastError(0);
  EXPECT_FALSE(InternetCrackUrlA(GetParam().url, 0, 0, &out.c));
  EXPECT_EQ(GetLastError(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(BadUrls, CrackUrlRefuses,
                         ::testing::Values(RefusedCase{"no scheme here", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
                                           RefusedCase{"1http://host/", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
                                           RefusedCase{"http://host:99999/", ERROR_INTERNET_INVALID_URL},
                                           RefusedCase{"http://host:12ab/", ERROR_INTERNET_INVALID_URL},
                                           RefusedCase{"http://[::1/x", ERROR_INTERNET_INVALID_URL}));

TEST(CrackUrl, PointsIntoTheUrlWhenPointersAreNull) {
  const char* url = "http://me:pw@[::1]:8080/a/b?x=1";
  URL_COMPONENTSA c{};
  c.dwStructSize = sizeof c;
  c.dwSchemeLength = c.dwHostNameLength = c.dwUserNameLength = c.dwPasswordLength = c.dwUrlPathLength =
      c.dwExtraInfoLength = 1;
  ASSERT_TRUE(InternetCrackUrlA(url, 0, 0, &c));
  auto part = [&](LPSTR p, DWORD n) { return p == nullptr ? std::string("<null>") : std::string(p, n); };
  EXPECT_EQ(c.lpszScheme, url);
  EXPECT_EQ(part(c.lpszScheme, c.dwSchemeLength), "http");
  EXPECT_EQ(part(c.lpszUserName, c.dwUserNameLength), "me");
  EXPECT_EQ(part(c.lpszPassword, c.dwPasswordLength), "pw");
  EXPECT_EQ(part(c.lpszHostName, c.dwHostNameLength), "[::1]");
  EXPECT_EQ(part(c.lpszUrlPath, c.dwUrlPathLength), "/a/b");
  EXPECT_EQ(part(c.lpszExtraInfo, c.dwExtraInfoLength), "?x=1");
  EXPECT_EQ(c.nPort, 8080);
}

TEST(CrackUrl, LeavesComponentsOfLengthZeroAlone) {
  URL_COMPONENTSA c{};
  c.dwStructSize = sizeof c;
  char host[64] = "untouched";
  c.lpszHostName = host;
  c.dwHostNameLength = 0;
  ASSERT_TRUE(InternetCrackUrlA("http://example.com/", 0, 0, &c));
  EXPECT_STREQ(host, "untouched");
  EXPECT_EQ(c.nPort, 80);
}

TEST(CrackUrl, ReportsTheSizeNeededForAShortBuffer) {
  URL_COMPONENTSA c{};
  c.dwStructSize = sizeof c;
  char host[4];
  c.lpszHostName = host;
  c.dwHostNameLength = sizeof host;
  EXPECT_FALSE(InternetCrackUrlA("http://example.com/", 0, 0, &c));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(c.dwHostNameLength, std::string("example.com").size() + 1);
}

TEST(CrackUrl, DecodesEscapesOnRequest) {
  Cracked out;
  ASSERT_TRUE(InternetCrackUrlA("http://h/a%20b%2Fc?q=%41", 0, ICU_DECODE, &out.c));
  EXPECT_STREQ(out.path, "/a b/c");
  EXPECT_STREQ(out.extra, "?q=A");
}

TEST(CrackUrl, HonoursAnExplicitUrlLength) {
  Cracked out;
  const char* url = "http://host/path?query";
  ASSERT_TRUE(InternetCrackUrlA(url, 16, 0, &out.c));
  EXPECT_STREQ(out.path, "/path");
  EXPECT_STREQ(out.extra, "");
}

TEST(CrackUrl, RefusesAStructOfTheWrongSize) {
  Cracked out;
  out.c.dwStructSize = 8;
  EXPECT_FALSE(InternetCrackUrlA("http://host/", 0, 0, &out.c));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
