// Failures raise CInternetException with the WinINet codes hosts branch on.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "inet_exchange.h"
#include "raw_tcp_server.h"

namespace {

using namespace std::chrono;
using inet_test::Exchange;
using inet_test::InternetErrorOf;
using inet_test::OpenRequest;
using inet_test::RawTcpServer;

// Under the sanitizers on a loaded machine a time-out may be late, never early.
constexpr auto kSlack = seconds(5);

TEST(ReceiveTimeout, EndsASendWhoseAnswerNeverComes) {
  RawTcpServer server([](int fd, const std::atomic<bool>& stopping) {
    inet_test::ReadHead(fd);
    // The socket has to stay open: a close without an answer would end the send with
    // ERROR_HTTP_INVALID_SERVER_RESPONSE instead of the time-out.
    inet_test::WaitForCloseOrStop(fd, stopping);
  });
  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/silent");
  ASSERT_TRUE(e.file->SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, DWORD{500}));
  auto start = steady_clock::now();
  EXPECT_EQ(InternetErrorOf([&] { e.file->SendRequest(); }), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
  auto elapsed = steady_clock::now() - start;
  // The lower bound leaves 50 ms of tolerance under the 500 ms set above; the upper one allows 5.5
  // s in all.
  EXPECT_GE(elapsed, milliseconds(450));
  EXPECT_LT(elapsed, milliseconds(500) + kSlack);
}

TEST(ReceiveTimeout, EndsAReadWhenTheBodyStalls) {
  RawTcpServer server([](int fd, const std::atomic<bool>& stopping) {
    inet_test::ReadHead(fd);
    // The head promises 100 bytes but only the 5 of "first" follow, so the client has to wait for
    // the other 95.
    inet_test::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst");
    inet_test::WaitForCloseOrStop(fd, stopping);
  });
  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/stall");
  ASSERT_TRUE(e.file->SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, DWORD{400}));
  e.file->SendRequest();
  char buffer[100];
  // What did arrive is handed over when the time-out ends the wait...
  EXPECT_EQ(e.file->Read(buffer, sizeof buffer), 5u);
  // ...and a read that gets nothing fails.
  auto start = steady_clock::now();
  // The 5 bytes were used up by the first read, so this one has nothing to return and must report
  // the time-out itself.
  EXPECT_EQ(InternetErrorOf([&] { e.file->Read(buffer, sizeof buffer); }), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
  EXPECT_LT(steady_clock::now() - start, milliseconds(400) + kSlack);
}

TEST(Connect, ARefusedConnectionIsCannotConnect) {
  int port = 0;
  // The descriptor is kept until after the send, so that the port stays reserved and refuses the
  // connection; closing it earlier could let another process take the port.
  int reserved = inet_test::ReserveClosedPort(port);
  Exchange e = OpenRequest("127.0.0.1", port, "/");
  EXPECT_EQ(InternetErrorOf([&] { e.file->SendRequest(); }), static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
  close(reserved);
}

TEST(Connect, ANameThatDoesNotResolveIsNameNotResolved) {
  // The top-level domain "invalid" is reserved and never resolves, so the test needs no particular
  // name server.
  Exchange e = OpenRequest("camera.invalid", 80, "/");
  EXPECT_EQ(InternetErrorOf([&] { e.file->SendRequest(); }), static_cast<DWORD>(ERROR_INTERNET_NAME_NOT_RESOLVED));
}

TEST(Connect, AServerNameThatCannotStandInAUrlIsInvalidUrl) {
  // A host with spaces is refused as a malformed URL, a different code from that of a well-formed
  // name that has no address.
  Exchange e = OpenRequest("bad host name", 80, "/");
  EXPECT_EQ(InternetErrorOf([&] { e.file->SendRequest(); }), static_cast<DWORD>(ERROR_INTERNET_INVALID_URL));
}

TEST(Answers, AConnectionClosedWithoutAnswerIsAnInvalidServerResponse) {
  RawTcpServer server([](int fd, const std::atomic<bool>&) {
    // Reading the request first puts the failure in the wait for the answer and not in the sending
    // of the request.
    inet_test::ReadHead(fd);
    shutdown(fd, SHUT_RDWR);
  });
  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/");
  EXPECT_EQ(InternetErrorOf([&] { e.file->SendRequest(); }), static_cast<DWORD>(ERROR_HTTP_INVALID_SERVER_RESPONSE));
}

TEST(Answers, AnAnswerWithoutAStatusLineIsAnInvalidServerResponse) {
  RawTcpServer server([](int fd, const std::atomic<bool>&) {
    inet_test::ReadHead(fd);
    // The blank line completes the head, so the client is judging a finished answer that has no
    // status line, not one that was cut off.
    inet_test::SendAll(fd, "garbage instead of a status line\r\n\r\n");
    shutdown(fd, SHUT_RDWR);
  });
  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/");
  EXPECT_EQ(InternetErrorOf([&] { e.file->SendRequest(); }), static_cast<DWORD>(ERROR_HTTP_INVALID_SERVER_RESPONSE));
}

TEST(Answers, AReadBeforeTheSendIsRefused) {
  // No server is started: the error comes from the state of the request, which has not been sent,
  // and not from the network.
  Exchange e = OpenRequest("127.0.0.1", 80, "/");
  char buffer[16];
  EXPECT_EQ(InternetErrorOf([&] { e.file->Read(buffer, sizeof buffer); }),
            static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
}

TEST(Answers, ABodyCutShortFailsAfterTheBytesThatCame) {
  RawTcpServer server([](int fd, const std::atomic<bool>&) {
    inet_test::ReadHead(fd);
    // The answer declares 1000 bytes and delivers 7. The first read returns those 7, and the next
    // one must fail, because a return of 0 would look like a normal end of the body.
    inet_test::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial");
    shutdown(fd, SHUT_RDWR);
  });
  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/");
  e.file->SendRequest();
  char buffer[2000];
  EXPECT_EQ(e.file->Read(buffer, sizeof buffer), 7u);
  EXPECT_EQ(InternetErrorOf([&] { e.file->Read(buffer, sizeof buffer); }),
            static_cast<DWORD>(ERROR_INTERNET_CONNECTION_ABORTED));
}

TEST(Exceptions, CarryTheContextAndAMessage) {
  Exchange e = OpenRequest("camera.invalid", 80, "/");
  try {
    e.file->SendRequest();
    // FAIL returns from the test, so a send that does not throw cannot pass unnoticed.
    FAIL() << "no exception";
  } catch (CInternetException* ex) {
    EXPECT_EQ(ex->m_dwError, static_cast<DWORD>(ERROR_INTERNET_NAME_NOT_RESOLVED));
    EXPECT_EQ(ex->m_dwContext, 1u);
    char text[128];
    EXPECT_TRUE(ex->GetErrorMessage(text, sizeof text));
    EXPECT_STREQ(text, "The server name or address could not be resolved");
    // MFC exceptions are thrown as pointers and the catcher has to release them with Delete. The
    // checks above are EXPECTs, which carry on after a failure, so this line is still reached.
    ex->Delete();
  }
}

TEST(Handles, AClosedOrUnknownHandleIsRefused) {
  HINTERNET session = InternetOpenA("agent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(InternetCloseHandle(session));
  // The first close ended the handle, so a second one fails and leaves its reason in GetLastError;
  // the option query below is refused in the same way.
  EXPECT_FALSE(InternetCloseHandle(session));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  DWORD value = 0;
  DWORD size = sizeof value;
  EXPECT_FALSE(InternetQueryOptionA(session, INTERNET_OPTION_CONNECT_TIMEOUT, &value, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Handles, ClosingASessionClosesWhatWasMadeFromIt) {
  HINTERNET session = InternetOpenA("agent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  HINTERNET connection = InternetConnectA(session, "127.0.0.1", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 1);
  HINTERNET request = HttpOpenRequestA(connection, "GET", "/", nullptr, nullptr, nullptr, 0, 1);
  ASSERT_NE(request, nullptr);
  ASSERT_TRUE(InternetCloseHandle(session));
  // The request is two levels below the session. It is tried before the connection, so that the
  // session's close alone can account for its being closed.
  EXPECT_FALSE(InternetCloseHandle(request));
  EXPECT_FALSE(InternetCloseHandle(connection));
}

}  // namespace
