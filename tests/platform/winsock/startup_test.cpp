/*
 * Checks version negotiation in WSAStartup, the counting of startups against cleanups, and the
 * per-thread error value. The startup count belongs to the whole process, so each test must undo
 * the startups it made; the cleanup test relies on starting from zero.
 */
#include <winsock2.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

struct VersionCase {
  WORD requested;
  int result;
  WORD granted;
};

class WSAStartupVersion : public ::testing::TestWithParam<VersionCase> {};

// MAKEWORD puts the major version in the low byte. A request for 3.0 or 2.9 is granted as 2.2,
// while 1.1 is refused with the data still filled in.
TEST_P(WSAStartupVersion, GrantsWinsockTwoAndRefusesOlderVersions) {
  const VersionCase& c = GetParam();
  WSADATA data;
  // The 0xcc fill makes a field that WSAStartup left unwritten show up in the checks.
  std::memset(&data, 0xcc, sizeof(data));
  EXPECT_EQ(c.result, WSAStartup(c.requested, &data));
  EXPECT_EQ(c.granted, data.wVersion);
  EXPECT_EQ(MAKEWORD(2, 2), data.wHighVersion);
  EXPECT_STREQ("WinSock 2.0", data.szDescription);
  if (c.result == 0) {
    EXPECT_EQ(0, WSACleanup());
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, WSAStartupVersion,
                         ::testing::Values(VersionCase{MAKEWORD(2, 2), 0, MAKEWORD(2, 2)},
                                           VersionCase{MAKEWORD(2, 0), 0, MAKEWORD(2, 0)},
                                           VersionCase{MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},
                                           VersionCase{MAKEWORD(2, 9), 0, MAKEWORD(2, 2)},
                                           VersionCase{MAKEWORD(1, 1), WSAVERNOTSUPPORTED,
                                                       MAKEWORD(2, 2)}));

TEST(WSAStartup, RefusesMissingData) { EXPECT_EQ(WSAEFAULT, WSAStartup(MAKEWORD(2, 2), nullptr)); }

TEST(WSACleanup, CountsStartupsAndRefusesOneTooMany) {
  WSADATA data;
  ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
  ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 0), &data));
  EXPECT_EQ(0, WSACleanup());
  EXPECT_EQ(0, WSACleanup());
  // Clearing the error first proves that WSANOTINITIALISED comes from the third cleanup.
  WSASetLastError(0);
  EXPECT_EQ(SOCKET_ERROR, WSACleanup());
  EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
}

TEST(WSAGetLastError, IsTheThreadsLastErrorAsOnWindows) {
  WSASetLastError(WSAECONNRESET);
  EXPECT_EQ(static_cast<DWORD>(WSAECONNRESET), GetLastError());
  SetLastError(WSAEWOULDBLOCK);
  EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
  int other = -1;
  // The thread sets and reads its own error, and the join makes other ready to check; this
  // thread's WSAEWOULDBLOCK must survive it.
  std::thread([&] {
    WSASetLastError(WSAETIMEDOUT);
    other = WSAGetLastError();
  }).join();
  EXPECT_EQ(WSAETIMEDOUT, other);
  EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
}

}  // namespace
