// GET requests against a real HTTP server on IPv4 and IPv6 loopback.
#include <gtest/gtest.h>

#include <mutex>

#include "inet_exchange.h"
#include "local_http_server.h"

namespace {

using inet_test::Exchange;
using inet_test::LocalHttpServer;
using inet_test::OpenRequest;
using inet_test::ReadAll;

// The tests start an httplib server on loopback, send a GET through the WinINet-style classes and
// check both sides: what the server received and what the caller can query or read. Two
// parameterized groups cover ways of naming the host and a set of status codes. The AnswerFields
// fixture sends one request in SetUp and leaves the body unread, so each of its tests starts from
// a fresh answer. Handlers that record something share it with the test through a mutex.
struct Loopback {
  const char* name;
  const char* server;   // as the caller names it
  const char* address;  // where the server listens
  const char* host;     // the Host field: no brackets lost, no scope sent (RFC 6874 section 4)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Loopback; without it a failure would print the raw bytes of the struct.
void PrintTo(const Loopback& loopback, std::ostream* os) { *os << loopback.server; }

class GetOverLoopback : public ::testing::TestWithParam<Loopback> {};

TEST_P(GetOverLoopback, SendsTheCallersHeadersAndBasicAuthorizationAsGiven) {
  LocalHttpServer server(GetParam().address);
  std::mutex mutex;
  httplib::Headers seen;
  std::string seenTarget;
  server.Server().Get("/cgi-bin/info", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    seen = req.headers;
    // The route matches the path alone, while target keeps the query, which lets the test see that
    // "?mode=1" arrived.
    seenTarget = req.target;
    res.set_content("hello camera", "text/plain");
  });
  server.Start();

  Exchange e = OpenRequest(GetParam().server, server.Port(), "/cgi-bin/info?mode=1");
  EXPECT_TRUE(e.file->AddRequestHeaders("Authorization: Basic dXNlcjpwYXNz\r\n", HTTP_ADDREQ_FLAG_ADD_IF_NEW));
  // One call may carry several fields, each ended by CRLF. The flag adds a field only if the
  // request does not have it yet.
  EXPECT_TRUE(e.file->AddRequestHeaders("Pragma: no-cache\r\nCache-Control: no-cache\r\n", HTTP_ADDREQ_FLAG_ADD_IF_NEW));
  e.file->SendRequest();
  DWORD status = 0;
  ASSERT_TRUE(e.file->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 200u);
  EXPECT_EQ(ReadAll(*e.file), "hello camera");

  std::lock_guard lock(mutex);
  EXPECT_EQ(seenTarget, "/cgi-bin/info?mode=1");
  // The marker keeps a field that was not sent apart from one sent with an empty value.
  auto value = [&](const char* name) {
    auto it = seen.find(name);
    return it == seen.end() ? std::string("<absent>") : it->second;
  };
  EXPECT_EQ(value("Authorization"), "Basic dXNlcjpwYXNz");
  EXPECT_EQ(value("Pragma"), "no-cache");
  EXPECT_EQ(value("Cache-Control"), "no-cache");
  EXPECT_EQ(value("User-Agent"), "Vanta Lumora");
  // WinINet sends Accept only for accept types given to the open, and never Expect.
  EXPECT_EQ(value("Accept"), "<absent>");
  EXPECT_EQ(value("Expect"), "<absent>");
  // The port belongs in the field because it is not the default 80: "::1%lo" on port 8080 has to
  // arrive as "[::1]:8080".
  EXPECT_EQ(value("Host"), std::string(GetParam().host) + ":" + std::to_string(server.Port()));
}

// The last argument names the cases. GoogleTest wants test names without punctuation, so the
// addresses themselves could not serve.
INSTANTIATE_TEST_SUITE_P(Families, GetOverLoopback,
                         ::testing::Values(Loopback{"IPv4", "127.0.0.1", "127.0.0.1", "127.0.0.1"},
                                           Loopback{"IPv6", "::1", "::1", "[::1]"},
                                           Loopback{"IPv6InBrackets", "[::1]", "::1", "[::1]"},
                                           Loopback{"IPv6WithScope", "::1%lo", "::1", "[::1]"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StatusCase {
  int code;
  const char* text;
};

void PrintTo(const StatusCase& k, std::ostream* os) { *os << k.code; }

class StatusCodes : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusCodes, AreReportedAsTheServerGaveThem) {
  LocalHttpServer server;
  server.Server().Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    // The only capture group holds the digits, so "/status/404" gives 404.
    res.status = std::stoi(req.matches[1]);
    // HTTP allows no body with a 204, which is why the last check of the test expects an empty one
    // for that code.
    if (res.status != 204) res.set_content("body", "text/plain");
  });
  server.Start();
  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/status/" + std::to_string(GetParam().code));
  e.file->SendRequest();
  DWORD status = 0;
  ASSERT_TRUE(e.file->QueryInfoStatusCode(status));
  EXPECT_EQ(status, static_cast<DWORD>(GetParam().code));
  CString text;
  ASSERT_TRUE(e.file->QueryInfo(HTTP_QUERY_STATUS_TEXT, text));
  EXPECT_STREQ(text, GetParam().text);
  // A 4xx or 5xx is not raised as an exception: its body is read like that of a 200. The 401 comes
  // through as well, as there are no credentials to answer it with.
  EXPECT_EQ(ReadAll(*e.file), GetParam().code == 204 ? "" : "body");
}

INSTANTIATE_TEST_SUITE_P(Codes, StatusCodes,
                         ::testing::Values(StatusCase{200, "OK"}, StatusCase{204, "No Content"},
                                           StatusCase{401, "Unauthorized"}, StatusCase{404, "Not Found"},
                                           StatusCase{500, "Internal Server Error"}),
                         [](const auto& info) { return std::to_string(info.param.code); });

class AnswerFields : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Server().Get("/fields", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Camera", "front door");
      res.set_header("Last-Modified", "Sun, 06 Nov 1994 08:49:37 GMT");
      // The headers are a multimap, so both values are kept and sent as two fields in this order.
      res.headers.emplace("X-Dup", "one");
      res.headers.emplace("X-Dup", "two");
      res.set_content("0123456789", "image/jpeg");
    });
    server_.Start();
    e_ = OpenRequest("127.0.0.1", server_.Port(), "/fields");
    e_.file->SendRequest();
  }

  // Declared before the exchange, so it is destroyed after it and the request is closed while the
  // server still exists.
  LocalHttpServer server_;
  Exchange e_;
};

TEST_F(AnswerFields, AreQueriedAsTextNumbersAndTimes) {
  CString text;
  ASSERT_TRUE(e_.file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, text));
  EXPECT_STREQ(text, "image/jpeg");
  DWORD length = 0;
  ASSERT_TRUE(e_.file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, length));
  EXPECT_EQ(length, 10u);
  // For a custom query the string carries the field's name in and its value out.
  text = "X-Camera";
  ASSERT_TRUE(e_.file->QueryInfo(HTTP_QUERY_CUSTOM, text));
  EXPECT_STREQ(text, "front door");
  SYSTEMTIME modified{};
  // This overload parses the HTTP date into its parts. Months count from 1, and a wDayOfWeek of 0
  // is Sunday.
  ASSERT_TRUE(e_.file->QueryInfo(HTTP_QUERY_LAST_MODIFIED, &modified));
  EXPECT_EQ(modified.wYear, 1994);
  EXPECT_EQ(modified.wMonth, 11);
  EXPECT_EQ(modified.wDay, 6);
  EXPECT_EQ(modified.wHour, 8);
  EXPECT_EQ(modified.wDayOfWeek, 0);
}

TEST_F(AnswerFields, RepeatedFieldsComeOneIndexAtATime) {
  char name[64] = "X-Dup";
  DWORD size = sizeof name;
  // The index is read and advanced: 0 asks for the first "X-Dup" and comes back as 1, which then
  // finds "two". The third call finds no further field and fails.
  DWORD index = 0;
  ASSERT_TRUE(e_.file->QueryInfo(HTTP_QUERY_CUSTOM, name, &size, &index));
  EXPECT_STREQ(name, "one");
  EXPECT_EQ(index, 1u);
  // The buffer now holds "one" and size its length, so both must be set again before each call.
  std::strcpy(name, "X-Dup");
  size = sizeof name;
  ASSERT_TRUE(e_.file->QueryInfo(HTTP_QUERY_CUSTOM, name, &size, &index));
  EXPECT_STREQ(name, "two");
  std::strcpy(name, "X-Dup");
  size = sizeof name;
  EXPECT_FALSE(e_.file->QueryInfo(HTTP_QUERY_CUSTOM, name, &size, &index));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HTTP_HEADER_NOT_FOUND));
}

TEST_F(AnswerFields, AMissingFieldIsHeaderNotFound) {
  CString text;
  EXPECT_FALSE(e_.file->QueryInfo(HTTP_QUERY_LOCATION, text));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HTTP_HEADER_NOT_FOUND));
  DWORD number = 0;
  text = "X-Nothing";
  EXPECT_FALSE(e_.file->QueryInfo(HTTP_QUERY_CUSTOM, text));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HTTP_HEADER_NOT_FOUND));
  // The number overload fails on a missing field too; it does not succeed with 0.
  EXPECT_FALSE(e_.file->QueryInfo(HTTP_QUERY_SERVER, number));
}

TEST_F(AnswerFields, RawHeadersStartWithTheStatusLineAndEndWithABlankLine) {
  CString raw;
  ASSERT_TRUE(e_.file->QueryInfo(HTTP_QUERY_RAW_HEADERS_CRLF, raw));
  std::string text(raw);
  EXPECT_EQ(text.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << text;
  // The line break in front proves that the field begins a line and is not part of another value.
  EXPECT_NE(text.find("\r\nX-Camera: front door\r\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("\r\n\r\n")) << text;
}

TEST_F(AnswerFields, AShortBufferLearnsTheSizeItNeeds) {
  char small[4];
  DWORD size = sizeof small;
  EXPECT_FALSE(e_.file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, small, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The size asked for includes the terminating null: 10 characters and 1 make 11, against the 4
  // offered.
  EXPECT_EQ(size, std::string("image/jpeg").size() + 1);
}

TEST_F(AnswerFields, BodyLinesComeWithoutTheirLineBreak) {
  // The body is "0123456789" without a line break: one line, then the end.
  CString line;
  ASSERT_TRUE(e_.file->ReadString(line));
  EXPECT_STREQ(line, "0123456789");
  // A body that ends without a line break must not yield an extra empty line.
  EXPECT_FALSE(e_.file->ReadString(line));
}

TEST(RequestFields, AreQueriedWithTheRequestHeadersFlag) {
  LocalHttpServer server;
  server.Server().Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
  server.Start();
  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/");
  ASSERT_TRUE(e.file->AddRequestHeaders("X-Filter: lumora\r\n", HTTP_ADDREQ_FLAG_ADD));
  CString value = "X-Filter";
  // The flag turns the query to the request's own fields, which can be read before anything is
  // sent.
  ASSERT_TRUE(e.file->QueryInfo(HTTP_QUERY_CUSTOM | HTTP_QUERY_FLAG_REQUEST_HEADERS, value));
  EXPECT_STREQ(value, "lumora");
  // The answer's fields do not exist before the request is sent.
  EXPECT_FALSE(e.file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, value));
  // The code differs from ERROR_HTTP_HEADER_NOT_FOUND, so a caller can tell "not sent yet" from
  // "the answer lacks this field".
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
}

// The two overloads take turns on one body, so they must share a read position. The CString one
// drops the line break, while the buffer one keeps it as "\n". The unfinished "last" still counts
// as a line, and only the call after it reports the end.
TEST(Lines, ReadStringSplitsABodyAtItsLineBreaks) {
  LocalHttpServer server;
  server.Server().Get("/lines", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("Result=OK\r\nCount=2\nlast", "text/plain");
  });
  server.Start();
  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/lines");
  e.file->SendRequest();
  CString line;
  ASSERT_TRUE(e.file->ReadString(line));
  EXPECT_STREQ(line, "Result=OK");
  char buffer[32];
  ASSERT_NE(e.file->ReadString(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "Count=2\n");
  ASSERT_TRUE(e.file->ReadString(line));
  EXPECT_STREQ(line, "last");
  EXPECT_EQ(e.file->ReadString(buffer, sizeof buffer), nullptr);
}

}  // namespace
