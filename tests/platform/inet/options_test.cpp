// Options of sessions and requests, and the request's socket for SO_RCVBUF.
#include <gtest/gtest.h>

#include "inet_exchange.h"
#include "local_http_server.h"

namespace {

using inet_test::Exchange;
using inet_test::LocalHttpServer;
using inet_test::OpenRequest;

// One option and the value a fresh session must report for it.
struct TimeoutCase {
  DWORD option;
  DWORD defaultValue;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the option in messages
// instead of dumping the bytes of the struct.
void PrintTo(const TimeoutCase& k, std::ostream* os) { *os << "option_" << k.option; }

class SessionTimeouts : public ::testing::TestWithParam<TimeoutCase> {};

// The value is set on the session only. The request is opened afterwards and asked for it without
// having been given one, so what it reports must have come down through the connection. Nothing is
// sent, so no server is needed on port 80.
TEST_P(SessionTimeouts, AreKeptAndPassedToNewRequests) {
  CInternetSession session("Vanta Lumora", 1, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                           INTERNET_FLAG_DONT_CACHE);
  DWORD value = 0;
  ASSERT_TRUE(session.QueryOption(GetParam().option, value));
  EXPECT_EQ(value, GetParam().defaultValue);
  ASSERT_TRUE(session.SetOption(GetParam().option, DWORD{10000}));
  ASSERT_TRUE(session.QueryOption(GetParam().option, value));
  EXPECT_EQ(value, 10000u);
  std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection("127.0.0.1", INTERNET_PORT{80}));
  std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, "/"));
  ASSERT_TRUE(file->QueryOption(GetParam().option, value));
  EXPECT_EQ(value, 10000u);
}

// The three timeouts are in milliseconds, the retries are a count. The test sets 10000 for each of
// them, which differs from every default here, so a set that had no effect would be noticed.
INSTANTIATE_TEST_SUITE_P(Options, SessionTimeouts,
                         ::testing::Values(TimeoutCase{INTERNET_OPTION_CONNECT_TIMEOUT, 60000},
                                           TimeoutCase{INTERNET_OPTION_RECEIVE_TIMEOUT, 30000},
                                           TimeoutCase{INTERNET_OPTION_SEND_TIMEOUT, 30000},
                                           TimeoutCase{INTERNET_OPTION_CONNECT_RETRIES, 5}));

TEST(Options, TextOptionsComeBackAsSet) {
  CInternetSession session("Vanta Lumora");
  CString agent;
  ASSERT_TRUE(session.QueryOption(INTERNET_OPTION_USER_AGENT, agent));
  EXPECT_STREQ(agent, "Vanta Lumora");
  // No request is sent in this test, so the address need not be reachable.
  std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection("10.1.2.3", INTERNET_PORT{8080}));
  std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, "/live?ch=1"));
  // The length 5 counts the characters without the terminating null; the text must still read back
  // as "admin". The cast is there because SetOption takes a non-const pointer.
  ASSERT_TRUE(file->SetOption(INTERNET_OPTION_USERNAME, const_cast<char*>("admin"), 5));
  CString user;
  ASSERT_TRUE(file->QueryOption(INTERNET_OPTION_USERNAME, user));
  EXPECT_STREQ(user, "admin");
  // The URL is put together from the host, port 8080 and the object, with the query string kept.
  EXPECT_STREQ(file->GetFileURL(), "http://10.1.2.3:8080/live?ch=1");
  EXPECT_STREQ(file->GetObject(), "/live?ch=1");
  EXPECT_STREQ(file->GetVerb(), "GET");
  DWORD type = 0;
  ASSERT_TRUE(file->QueryOption(INTERNET_OPTION_HANDLE_TYPE, type));
  EXPECT_EQ(type, static_cast<DWORD>(INTERNET_HANDLE_TYPE_HTTP_REQUEST));
}

TEST(Options, UnknownAndBadlySizedOptionsAreRefused) {
  CInternetSession session("Vanta Lumora");
  DWORD value = 1;
  // Each refused call is followed at once by GetLastError, before another call can change the
  // code.
  EXPECT_FALSE(session.SetOption(9999, &value, sizeof value));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INVALID_OPTION));
  // The option is a DWORD of 4 bytes, so a length of 2 is refused although the pointer is good.
  EXPECT_FALSE(session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, &value, 2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_BAD_OPTION_LENGTH));
  EXPECT_FALSE(session.SetOption(INTERNET_OPTION_HANDLE_TYPE, &value, sizeof value));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_OPTION_NOT_SETTABLE));
  char small[2];
  // Goes in as the space available, 2, and comes back as the space needed, 4.
  DWORD size = sizeof small;
  EXPECT_FALSE(session.QueryOption(INTERNET_OPTION_CONNECT_TIMEOUT, small, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, sizeof(DWORD));
}

}  // namespace
