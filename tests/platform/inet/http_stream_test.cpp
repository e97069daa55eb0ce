// Never-ending multipart picture streams, read pull-style, and a close from another thread.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "inet_exchange.h"
#include "multipart_stream.h"
#include "raw_tcp_server.h"

namespace {

using namespace std::chrono;
using inet_test::Exchange;
using inet_test::Framing;
using inet_test::InternetErrorOf;
using inet_test::OpenRequest;
using inet_test::RawTcpServer;

constexpr size_t kPartSize = 20000;
constexpr size_t kWanted = 1 << 20;

class EndlessStream : public ::testing::TestWithParam<Framing> {
 protected:
  EndlessStream()
      : server_([this](int fd, const std::atomic<bool>& stopping) {
          inet_test::ServeMultipart(fd, stopping, GetParam(), kPartSize);
        }) {}

  Exchange Open() {
    Exchange e = OpenRequest("127.0.0.1", server_.Port(), "/video.cgi");
    e.file->SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, DWORD{10000});
    e.file->SendRequest();
    return e;
  }

  RawTcpServer server_;
};

TEST_P(EndlessStream, ReadFillsEachBufferAndKeepsTheBytesInOrder) {
  Exchange e = Open();
  std::string got;
  // An odd size, so that reads end inside parts and inside libcurl's chunks.
  char buffer[7001];
  while (got.size() < kWanted) {
    UINT n = e.file->Read(buffer, sizeof buffer);
    ASSERT_EQ(n, sizeof buffer) << "a read of an endless body returns only when full";
    got.append(buffer, n);
  }
  EXPECT_EQ(got.substr(0, kWanted), inet_test::MultipartBodyPrefix(kWanted, kPartSize));
}

TEST_P(EndlessStream, AvailableBytesAreReadWithoutWaiting) {
  Exchange e = Open();
  std::string got;
  std::vector<char> buffer;
  while (got.size() < kWanted) {
    ULONGLONG available = e.file->GetLength();
    ASSERT_GT(available, 0u);
    buffer.resize(available);
    ASSERT_EQ(e.file->Read(buffer.data(), static_cast<UINT>(available)), available);
    got.append(buffer.data(), available);
    DWORD again = 0;
    ASSERT_TRUE(InternetQueryDataAvailable(*e.file, &again, 0, 0));
    ASSERT_GT(again, 0u);
  }
  EXPECT_EQ(got.substr(0, kWanted), inet_test::MultipartBodyPrefix(kWanted, kPartSize));
}

INSTANTIATE_TEST_SUITE_P(Framings, EndlessStream, ::testing::Values(Framing::kUntilClose, Framing::kChunked),
                         [](const auto& info) {
                           return std::string(info.param == Framing::kChunked ? "Chunked" : "UntilClose");
                         });

TEST(FiniteBody, AvailableIsZeroAtTheEnd) {
  RawTcpServer server([](int fd, const std::atomic<bool>&) {
    inet_test::ReadHead(fd);
    inet_test::SendAll(fd, "HTTP/1.0 200 OK\r\n\r\nshort body");
    shutdown(fd, SHUT_WR);
  });
  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/");
  e.file->SendRequest();
  EXPECT_EQ(inet_test::ReadAll(*e.file), "short body");
  EXPECT_EQ(e.file->GetLength(), 0u);
}

// A device that closes the connection right behind its answer: libcurl may have taken the
// last bytes and closed the socket before the caller reads them. The request still gives its
// socket (as it was) while bytes are unread, as WinINet does for an open request, and every
// byte is read.
class ClosedRightBehindTheAnswer : public ::testing::TestWithParam<size_t> {};

TEST_P(ClosedRightBehindTheAnswer, SocketIsGivenWhileUnreadBytesRemain) {
  const std::string body(GetParam(), 'b');
  std::atomic<bool> closed{false};
  RawTcpServer server([&](int fd, const std::atomic<bool>&) {
    inet_test::ReadHead(fd);
    inet_test::SendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
    shutdown(fd, SHUT_WR);
    closed = true;
  });
  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/");
  e.file->SendRequest();
  const auto deadline = steady_clock::now() + seconds(10);
  while (!closed && steady_clock::now() < deadline) std::this_thread::sleep_for(milliseconds(1));
  ASSERT_TRUE(closed);
  std::string got;
  std::vector<char> buffer;
  // As the receive thread reads: what is there, each read behind a look at the socket.
  while (ULONGLONG available = e.file->GetLength()) {
    INTERNET_DIAGNOSTIC_SOCKET_INFO info{};
    DWORD size = sizeof info;
    ASSERT_TRUE(e.file->QueryOption(INTERNET_OPTION_DIAGNOSTIC_SOCKET_INFO, &info, &size))
        << GetLastError() << " after " << got.size() << " bytes";
    EXPECT_EQ(info.DestPort, static_cast<DWORD>(server.Port()));
    buffer.resize(available);
    const UINT n = e.file->Read(buffer.data(), static_cast<UINT>(available));
    ASSERT_GT(n, 0u);
    got.append(buffer.data(), n);
  }
  EXPECT_EQ(got, body);
}

INSTANTIATE_TEST_SUITE_P(BodySizes, ClosedRightBehindTheAnswer, ::testing::Values(size_t{1000}, size_t{300000}));

// A stalled stream: the head, one part, then nothing until the client goes.
RawTcpServer StalledServer() {
  return RawTcpServer([](int fd, const std::atomic<bool>& stopping) {
    inet_test::ReadHead(fd);
    inet_test::SendAll(fd, inet_test::MultipartAnswerHead(Framing::kUntilClose) + inet_test::MultipartPart(0, 100));
    inet_test::WaitForCloseOrStop(fd, stopping);
  });
}

template <class Blocked>
void ExpectCloseFromAnotherThreadEnds(CHttpFile& file, Blocked blocked) {
  std::promise<DWORD> code;
  auto result = code.get_future();
  std::thread owner([&] { code.set_value(InternetErrorOf(blocked)); });
  // The owner is blocked by now (and if not yet, its call fails at once on the closed handle).
  std::this_thread::sleep_for(milliseconds(200));
  auto closed = steady_clock::now();
  file.Close();
  // "At once": well under the 10 s a blocked wait can last without being woken.
  ASSERT_EQ(result.wait_for(seconds(15)), std::future_status::ready) << "the blocked call did not return";
  EXPECT_LT(steady_clock::now() - closed, seconds(3));
  DWORD error = result.get();
  owner.join();
  EXPECT_TRUE(error == ERROR_INTERNET_OPERATION_CANCELLED || error == ERROR_INVALID_HANDLE) << error;
  file.Close();  // closing twice is harmless
}

TEST(CloseFromAnotherThread, EndsABlockedReadAtOnce) {
  RawTcpServer server = StalledServer();
  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/video.cgi");
  e.file->SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, DWORD{60000});
  e.file->SendRequest();
  ExpectCloseFromAnotherThreadEnds(*e.file, [&] {
    char buffer[1 << 16];
    for (;;) e.file->Read(buffer, sizeof buffer);
  });
  INTERNET_DIAGNOSTIC_SOCKET_INFO info{};
  DWORD size = sizeof info;
  EXPECT_FALSE(e.file->QueryOption(INTERNET_OPTION_DIAGNOSTIC_SOCKET_INFO, &info, &size));
}

TEST(CloseFromAnotherThread, EndsABlockedAvailableQuery) {
  RawTcpServer server = StalledServer();
  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/video.cgi");
  e.file->SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, DWORD{60000});
  e.file->SendRequest();
  ExpectCloseFromAnotherThreadEnds(*e.file, [&] {
    char buffer[4096];
    for (;;) e.file->Read(buffer, static_cast<UINT>(e.file->GetLength()));
  });
}

TEST(CloseFromAnotherThread, EndsASendWaitingForTheAnswer) {
  RawTcpServer server([](int fd, const std::atomic<bool>& stopping) {
    inet_test::ReadHead(fd);
    inet_test::WaitForCloseOrStop(fd, stopping);
  });
  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/slow");
  e.file->SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, DWORD{60000});
  ExpectCloseFromAnotherThreadEnds(*e.file, [&] { e.file->SendRequest(); });
}

}  // namespace
