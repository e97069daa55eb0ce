// One request's bytes on the wire beside those of the curl command-line tool for the same URL
// and headers. The request line and the set of header fields must agree; libcurl adds Host
// and the request adds nothing WinINet would not (no default Accept, no Expect). The field
// order is libcurl's (Host, User-Agent, then the caller's fields in their order).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <sstream>
#include <vector>

#include "inet_exchange.h"
#include "raw_tcp_server.h"

namespace {

using inet_test::RawTcpServer;

// Captures the head of each request and answers it with an empty 200.
class CapturingServer {
 public:
  CapturingServer()
      : server_([this](int fd, const std::atomic<bool>&) {
          std::string head = inet_test::ReadHead(fd);
          {
            std::lock_guard lock(mutex_);
            heads_.push_back(head);
          }
          inet_test::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        }) {}
  int Port() const { return server_.Port(); }
  std::vector<std::string> Heads() {
    std::lock_guard lock(mutex_);
    return heads_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> heads_;
  RawTcpServer server_;
};

struct Head {
  std::string requestLine;
  std::vector<std::string> fields;  // sorted
};

Head Parse(const std::string& raw) {
  std::istringstream in(raw);
  Head head;
  std::string line;
  std::getline(in, line);
  head.requestLine = line;
  while (std::getline(in, line) && line != "\r") head.fields.push_back(line);
  std::sort(head.fields.begin(), head.fields.end());
  return head;
}

bool CurlToolExists() { return std::system("curl --version > /dev/null 2>&1") == 0; }

TEST(Wire, TheRequestMatchesWhatCurlSendsForTheSameUrlAndHeaders) {
  if (!CurlToolExists()) GTEST_SKIP() << "the curl command-line tool is not installed";
  CapturingServer server;
  LPCTSTR acceptTypes[] = {"*/*", nullptr};
  {
    CInternetSession session("Vanta Lumora", 1, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                             INTERNET_FLAG_DONT_CACHE);
    std::unique_ptr<CHttpConnection> connection(
        session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(server.Port())));
    std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET,
                                                            "/cgi-bin/video.cgi?ch=1&res=640", nullptr, 1,
                                                            acceptTypes, nullptr, INTERNET_FLAG_NO_CACHE_WRITE));
    file->AddRequestHeaders("Authorization: Basic YWRtaW46c2VjcmV0\r\nCache-Control: no-cache\r\n",
                            HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    file->SendRequest();
  }
  std::string command = "curl -s -o /dev/null -A 'Vanta Lumora' -H 'Authorization: Basic YWRtaW46c2VjcmV0' "
                        "-H 'Cache-Control: no-cache' 'http://127.0.0.1:" +
                        std::to_string(server.Port()) + "/cgi-bin/video.cgi?ch=1&res=640'";
  ASSERT_EQ(std::system(command.c_str()), 0);

  auto heads = server.Heads();
  ASSERT_EQ(heads.size(), 2u);
  Head ours = Parse(heads[0]);
  Head curls = Parse(heads[1]);
  EXPECT_EQ(ours.requestLine, "GET /cgi-bin/video.cgi?ch=1&res=640 HTTP/1.1\r");
  EXPECT_EQ(ours.requestLine, curls.requestLine);
  EXPECT_EQ(ours.fields, curls.fields) << heads[0] << "----\n" << heads[1];
}

TEST(Wire, AnHttp10RequestSaysSo) {
  CapturingServer server;
  {
    CInternetSession session("Vanta Lumora");
    std::unique_ptr<CHttpConnection> connection(
        session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(server.Port())));
    std::unique_ptr<CHttpFile> file(
        connection->OpenRequest("GET", "/old", nullptr, 1, nullptr, "HTTP/1.0", INTERNET_FLAG_RELOAD));
    file->SendRequest();
  }
  auto heads = server.Heads();
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(Parse(heads[0]).requestLine, "GET /old HTTP/1.0\r");
}

}  // namespace
