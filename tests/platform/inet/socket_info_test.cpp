// The request's socket (INTERNET_OPTION_DIAGNOSTIC_SOCKET_INFO), on which the receivers set
// SO_RCVBUF through Winsock. (Winsock's header and the POSIX socket headers exclude each
// other, so this file serves with the raw server, whose header includes neither.)
#include <gtest/gtest.h>
#include <winsock2.h>

#include "inet_exchange.h"
#include "raw_tcp_server.h"

namespace {

using inet_test::Exchange;
using inet_test::OpenRequest;
using inet_test::RawTcpServer;

// Stays on after the answer is sent, so the connection is open while the test examines its socket.
// It returns when the client closes or the server stops, which lets the server join this thread.
void ServeHundredKilobytes(int fd, const std::atomic<bool>& stopping) {
  inet_test::ReadHead(fd);
  inet_test::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(100000, 'x'));
  inet_test::WaitForCloseOrStop(fd, stopping);
}

// Members are destroyed in reverse order, so the exchange closes its connection before the server
// shuts down.
class RequestSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    // Winsock must be started before the tests call getsockname, setsockopt and getsockopt
    // themselves.
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    e_ = OpenRequest("127.0.0.1", server_.Port(), "/");
  }
  void TearDown() override { WSACleanup(); }
  RawTcpServer server_{ServeHundredKilobytes};
  Exchange e_;
};

TEST_F(RequestSocket, IsGivenAfterTheSendAndTakesAReceiveBufferSize) {
  INTERNET_DIAGNOSTIC_SOCKET_INFO info{};
  DWORD size = sizeof info;
  // Before the send there is no connection and so no socket to give; the error names the state of
  // the handle, not the option.
  EXPECT_FALSE(e_.file->QueryOption(INTERNET_OPTION_DIAGNOSTIC_SOCKET_INFO, &info, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));

  e_.file->SendRequest();
  // The size is both input and output, so it is set again after the failed call.
  size = sizeof info;
  ASSERT_TRUE(e_.file->QueryOption(INTERNET_OPTION_DIAGNOSTIC_SOCKET_INFO, &info, &size));
  EXPECT_EQ(size, sizeof info);
  EXPECT_EQ(info.DestPort, static_cast<DWORD>(server_.Port()));
  SOCKET socket = static_cast<SOCKET>(info.Socket);
  sockaddr_in local{};
  int length = sizeof local;
  ASSERT_EQ(getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length), 0) << WSAGetLastError();
  // The port the socket itself reports matches SourcePort, which shows that the handle belongs to
  // this connection. sin_port is in network byte order, SourcePort in host order.
  EXPECT_EQ(ntohs(local.sin_port), info.SourcePort);

  // What the receivers do with it: SO_RCVBUF of 64 KiB, then read back.
  int wanted = 65536;
  ASSERT_EQ(setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&wanted), sizeof wanted), 0)
      << WSAGetLastError();
  int got = 0;
  length = sizeof got;
  ASSERT_EQ(getsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&got), &length), 0);
  // Linux reports twice the size asked for (the kernel's bookkeeping share).
  EXPECT_GE(got, wanted);
  // The whole body still arrives after the buffer size was changed in the middle of the exchange.
  EXPECT_EQ(inet_test::ReadAll(*e_.file).size(), 100000u);
}

TEST_F(RequestSocket, FitsTheSixteenByteBlockOfThirtyTwoBitBuilds) {
  e_.file->SendRequest();
  // 16 bytes for the answer and 8 guard bytes behind them, all filled with 0xEE so that a write
  // past the given size shows at block[16].
  unsigned char block[16 + 8];
  std::memset(block, 0xEE, sizeof block);
  DWORD size = 16;
  ASSERT_TRUE(e_.file->QueryOption(INTERNET_OPTION_DIAGNOSTIC_SOCKET_INFO, block, &size));
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(block[16], 0xEE) << "nothing is written behind the 16 bytes";
  DWORD_PTR socket = 0;
  DWORD sourcePort = 0;
  // The socket comes first and the source port right behind it: with an 8-byte DWORD_PTR they lie
  // at offsets 0 and 8. memcpy avoids reading the byte array through pointers of other types.
  std::memcpy(&socket, block, sizeof socket);
  std::memcpy(&sourcePort, block + sizeof socket, sizeof sourcePort);
  sockaddr_in local{};
  int length = sizeof local;
  ASSERT_EQ(getsockname(static_cast<SOCKET>(socket), reinterpret_cast<sockaddr*>(&local), &length), 0);
  EXPECT_EQ(ntohs(local.sin_port), sourcePort);
}

TEST_F(RequestSocket, IsNoLongerGivenOnceTheRequestIsClosed) {
  e_.file->SendRequest();
  INTERNET_DIAGNOSTIC_SOCKET_INFO info{};
  DWORD size = sizeof info;
  ASSERT_TRUE(e_.file->QueryOption(INTERNET_OPTION_DIAGNOSTIC_SOCKET_INFO, &info, &size));
  e_.file->Close();
  // Reset to the full size, so the refusal below cannot come from a short buffer.
  size = sizeof info;
  EXPECT_FALSE(e_.file->QueryOption(INTERNET_OPTION_DIAGNOSTIC_SOCKET_INFO, &info, &size));
}

}  // namespace
