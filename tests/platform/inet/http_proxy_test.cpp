// Requests through a real HTTP proxy (tinyproxy), chosen by the access type of the session
// or by INTERNET_OPTION_PROXY, as the receivers set it.
#include <gtest/gtest.h>

#include <mutex>

#include "inet_exchange.h"
#include "local_http_server.h"
#include "tinyproxy.h"

namespace {

using inet_test::LocalHttpServer;
using inet_test::Tinyproxy;

// The origin tells whether a request came through tinyproxy by the Via field it adds.
class Origin {
 public:
  Origin() {
    server_.Server().Get("/snapshot.jpg", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // Overwritten by each request, so Via tells how the latest one came; a direct request
      // carries no such field and stores an empty string.
      via_ = req.get_header_value("Via");
      res.set_content("jpeg bytes", "image/jpeg");
    });
    server_.Start();
  }
  int Port() const { return server_.Port(); }
  std::string Via() {
    // The handler writes the string on the server's side while the test asks for it, so the copy
    // is made under the lock.
    std::lock_guard lock(mutex_);
    return via_;
  }

 private:
  LocalHttpServer server_;
  std::mutex mutex_;
  std::string via_;
};

// Joins status and body, as in "200 jpeg bytes", so one comparison checks both. Each call opens a
// new connection from the session, so that proxy settings changed since the last call can apply.
std::string Fetch(CInternetSession& session, int port) {
  std::unique_ptr<CHttpConnection> connection(
      session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(port)));
  std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, "/snapshot.jpg"));
  file->SendRequest();
  DWORD status = 0;
  file->QueryInfoStatusCode(status);
  return std::to_string(status) + " " + inet_test::ReadAll(*file);
}

TEST(Proxy, AccessTypeProxySendsTheRequestThroughIt) {
  Tinyproxy proxy;
  // Where tinyproxy cannot be used the test is skipped with the reason and does not fail.
  if (!proxy.Problem().empty()) GTEST_SKIP() << proxy.Problem();
  Origin origin;
  std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
  CInternetSession session("Vanta Lumora", 1, INTERNET_OPEN_TYPE_PROXY, name.c_str(), nullptr,
                           INTERNET_FLAG_DONT_CACHE);
  EXPECT_EQ(Fetch(session, origin.Port()), "200 jpeg bytes");
  // The body would be the same without a proxy; only the Via field proves the route.
  EXPECT_NE(origin.Via().find("tinyproxy"), std::string::npos) << origin.Via();
}

TEST(Proxy, TheProxyOptionSwitchesASessionBetweenProxyAndDirect) {
  Tinyproxy proxy;
  if (!proxy.Problem().empty()) GTEST_SKIP() << proxy.Problem();
  Origin origin;
  CInternetSession session("Vanta Lumora", 1, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                           INTERNET_FLAG_DONT_CACHE);
  CString name;
  name.Format("%s%s%d", "127.0.0.1", ":", proxy.Port());
  // The structure only points at the characters of name, so name must stay alive and unchanged
  // while info is in use.
  INTERNET_PROXY_INFO info{INTERNET_OPEN_TYPE_PROXY, name, nullptr};
  ASSERT_TRUE(session.SetOption(INTERNET_OPTION_PROXY, &info, sizeof info));
  EXPECT_EQ(Fetch(session, origin.Port()), "200 jpeg bytes");
  EXPECT_NE(origin.Via().find("tinyproxy"), std::string::npos);

  // Larger than the structure, because WinINet puts the strings behind it in the same buffer.
  // back.lpszProxy points into it, so stored must outlive back.
  char stored[256];
  DWORD size = sizeof stored;
  ASSERT_TRUE(session.QueryOption(INTERNET_OPTION_PROXY, stored, &size));
  INTERNET_PROXY_INFO back;
  // A char array need not be aligned for the structure, so it is copied out and not cast.
  std::memcpy(&back, stored, sizeof back);
  EXPECT_EQ(back.dwAccessType, static_cast<DWORD>(INTERNET_OPEN_TYPE_PROXY));
  EXPECT_STREQ(back.lpszProxy, name);

  INTERNET_PROXY_INFO direct{INTERNET_OPEN_TYPE_DIRECT, "", nullptr};
  ASSERT_TRUE(session.SetOption(INTERNET_OPTION_PROXY, &direct, sizeof direct));
  EXPECT_EQ(Fetch(session, origin.Port()), "200 jpeg bytes");
  EXPECT_EQ(origin.Via(), "");
}

}  // namespace
