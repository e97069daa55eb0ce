// Credentials given as options (or to the connection) answer a server's Basic or Digest
// challenge once, as WinINet does: the first request goes without them.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <atomic>
#include <map>
#include <mutex>

#include "inet_exchange.h"
#include "local_http_server.h"

namespace {

using inet_test::Exchange;
using inet_test::LocalHttpServer;
using inet_test::OpenRequest;

// The tests send requests through the WinINet-style classes to a loopback server that wants
// credentials, then check the final status, the body and how many requests arrived. DigestCamera
// works out the expected response itself from the parameters the client returned, so a 200 shows
// that the client's hashing agrees with it. The Digest tests set the credentials, if any, on the
// file before SendRequest; the Basic test hands them to the connection and records the
// Authorization value of every request. The realm below goes into both the challenge and the
// check, so the two cannot drift apart.
constexpr const char* kRealm = "lumora camera";
// Accepts hashes this constant and not the nonce the client echoes, so a response computed over
// another nonce is refused.
constexpr const char* kNonce = "dcd98b7102dd2f0e8b11d0f600bfb0c093";

std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned i = 0; i < size; ++i) {
    // The high half of the byte comes first: 0x5c becomes "5" and then "c". An MD5 digest of 16
    // bytes gives 32 lower-case digits, the form in which Digest feeds one hash into the next.
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

// The name="value" pairs of a Digest credentials field (RFC 7616 section 3.4).
std::map<std::string, std::string> DigestParameters(std::string text) {
  std::map<std::string, std::string> params;
  // The first space ends the scheme word. Text without a space leaves the map empty, as the loop
  // never starts.
  size_t pos = text.find(' ');
  while (pos != std::string::npos && pos < text.size()) {
    size_t start = text.find_first_not_of(" ,", pos);
    if (start == std::string::npos) break;
    size_t equals = text.find('=', start);
    if (equals == std::string::npos) break;
    std::string name = text.substr(start, equals - start);
    std::string value;
    // A quoted value ends at the next quote, so it may contain commas. In uri="/secure",
    // nc=00000001 the equals sign is at 3 and the closing quote at 12, which takes 7 characters
    // from 5 and leaves pos on the comma.
    if (text[equals + 1] == '"') {
      size_t close = text.find('"', equals + 2);
      value = text.substr(equals + 2, close - equals - 2);
      pos = close + 1;
    } else {
      // An unquoted value such as nc runs to the next comma; for the last one there is none, and
      // pos becomes npos and ends the loop.
      size_t end = text.find(',', equals);
      value = text.substr(equals + 1, end == std::string::npos ? std::string::npos : end - equals - 1);
      pos = end;
    }
    params[name] = value;
  }
  return params;
}

// A camera that wants Digest (qop=auth, MD5) for user "admin" with password "secret".
class DigestCamera {
 public:
  DigestCamera() {
    server_.Server().Get("/secure", [this](const httplib::Request& req, httplib::Response& res) {
      // Counted before the check, so a refused request counts as well; the tests rely on this to
      // tell one try from two.
      ++requests_;
      if (Accepts(req.get_header_value("Authorization"))) {
        res.set_content("welcome", "text/plain");
        return;
      }
      res.status = 401;
      res.set_header("WWW-Authenticate", std::string("Digest realm=\"") + kRealm + "\", qop=\"auth\", nonce=\"" +
                                             kNonce + "\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", algorithm=MD5");
      res.set_content("denied", "text/plain");
    });
    server_.Start();
  }

  int Port() const { return server_.Port(); }
  int Requests() const { return requests_; }

 private:
  static bool Accepts(const std::string& authorization) {
    // rfind at position 0 is a prefix test. A first request without the field yields an empty
    // string and is refused here.
    if (authorization.rfind("Digest ", 0) != 0) return false;
    auto p = DigestParameters(authorization);
    std::string ha1 = Md5Hex("admin:" + std::string(kRealm) + ":secret");
    std::string ha2 = Md5Hex("GET:" + p["uri"]);
    // This is the qop=auth formula: nc and cnonce are the client's own choice and must come from
    // its field, while ha1 holds the user, realm and password.
    std::string expected = Md5Hex(ha1 + ":" + kNonce + ":" + p["nc"] + ":" + p["cnonce"] + ":auth:" + ha2);
    // A parameter the client left out reads as an empty string through operator[], so the
    // comparison fails without a separate check.
    return p["username"] == "admin" && p["uri"] == "/secure" && p["response"] == expected;
  }

  LocalHttpServer server_;
  std::atomic<int> requests_{0};
};

DWORD StatusOf(CHttpFile& file) {
  // 0 is no HTTP status, so a query that leaves it untouched fails the callers' comparisons.
  DWORD status = 0;
  file.QueryInfoStatusCode(status);
  return status;
}

TEST(DigestChallenge, IsAnsweredWithTheUserNameAndPasswordOptions) {
  DigestCamera camera;
  Exchange e = OpenRequest("127.0.0.1", camera.Port(), "/secure");
  // The length counts the characters without the terminating null: 5 for "admin".
  ASSERT_TRUE(e.file->SetOption(INTERNET_OPTION_USERNAME, const_cast<char*>("admin"), 5));
  ASSERT_TRUE(e.file->SetOption(INTERNET_OPTION_PASSWORD, const_cast<char*>("secret"), 6));
  e.file->SendRequest();
  EXPECT_EQ(StatusOf(*e.file), 200u);
  EXPECT_EQ(inet_test::ReadAll(*e.file), "welcome");
  EXPECT_EQ(camera.Requests(), 2);
}

TEST(DigestChallenge, IsAnsweredOnlyOnceWithAWrongPassword) {
  DigestCamera camera;
  Exchange e = OpenRequest("127.0.0.1", camera.Port(), "/secure");
  e.file->SetOption(INTERNET_OPTION_USERNAME, const_cast<char*>("admin"), 5);
  e.file->SetOption(INTERNET_OPTION_PASSWORD, const_cast<char*>("wrong"), 5);
  e.file->SendRequest();
  EXPECT_EQ(StatusOf(*e.file), 401u);
  EXPECT_EQ(inet_test::ReadAll(*e.file), "denied");
  // One request without credentials and one with the wrong ones; a third would mean that the
  // refused answer was tried again.
  EXPECT_EQ(camera.Requests(), 2);
}

TEST(DigestChallenge, WithoutCredentialsTheChallengeIsTheAnswer) {
  DigestCamera camera;
  Exchange e = OpenRequest("127.0.0.1", camera.Port(), "/secure");
  e.file->SendRequest();
  EXPECT_EQ(StatusOf(*e.file), 401u);
  CString challenge;
  ASSERT_TRUE(e.file->QueryInfo(HTTP_QUERY_WWW_AUTHENTICATE, challenge));
  EXPECT_EQ(std::string(challenge).rfind("Digest realm=", 0), 0u);
  EXPECT_EQ(camera.Requests(), 1);
}

TEST(BasicChallenge, IsAnsweredWithTheConnectionsCredentials) {
  LocalHttpServer server;
  std::mutex mutex;
  std::vector<std::string> authorizations;
  server.Server().Get("/basic", [&](const httplib::Request& req, httplib::Response& res) {
    std::string authorization = req.get_header_value("Authorization");
    {
      std::lock_guard lock(mutex);
      authorizations.push_back(authorization);
    }
    // Returning here skips the 401 below; the empty value of the first request falls through to
    // the challenge.
    if (authorization == "Basic YWRtaW46c2VjcmV0") return res.set_content("in", "text/plain");
    res.status = 401;
    res.set_header("WWW-Authenticate", "Basic realm=\"cam\"");
  });
  server.Start();
  // Session, connection and file are declared in this order so that they are destroyed in reverse,
  // each child before its parent.
  CInternetSession session("Vanta Lumora");
  std::unique_ptr<CHttpConnection> connection(
      session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), "admin", "secret"));
  std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, "/basic"));
  file->SendRequest();
  EXPECT_EQ(StatusOf(*file), 200u);
  std::lock_guard lock(mutex);
  // The empty first entry shows that the connection's credentials are held back until the server
  // asks for them.
  EXPECT_EQ(authorizations, (std::vector<std::string>{"", "Basic YWRtaW46c2VjcmV0"}));
}

}  // namespace
