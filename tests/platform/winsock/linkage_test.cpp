#include <winsock2.h>
#include <ws2tcpip.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Winsock's names are C++ functions with mangled linker names; libplatform must not define
// the C symbols of the BSD socket calls, or it would take them over for the whole process
// (libcurl and the test peers call the real ones).
class CSymbol : public ::testing::TestWithParam<const char*> {};

TEST_P(CSymbol, ComesFromOutsideLibplatform) {
  void* symbol = dlsym(RTLD_DEFAULT, GetParam());
  ASSERT_NE(nullptr, symbol) << GetParam();
  Dl_info info{};
  ASSERT_NE(0, dladdr(symbol, &info));
  ASSERT_NE(nullptr, info.dli_fname);
  EXPECT_EQ(std::string::npos, std::string(info.dli_fname).find("libplatform")) << info.dli_fname;
}

INSTANTIATE_TEST_SUITE_P(Names, CSymbol,
                         ::testing::Values("socket", "bind", "listen", "accept", "connect",
                                           "send", "recv", "sendto", "recvfrom", "shutdown",
                                           "select", "setsockopt", "getsockopt", "getsockname",
                                           "getpeername", "getaddrinfo", "freeaddrinfo",
                                           "getnameinfo", "inet_pton", "inet_ntop",
                                           "inet_addr", "inet_ntoa", "gethostname",
                                           "gethostbyname", "gai_strerror"));

TEST(WinsockLinkage, WinsockCallsResolveIntoLibplatform) {
  Dl_info info{};
  SOCKET (*open_socket)(int, int, int) = &::socket;
  ASSERT_NE(0, dladdr(reinterpret_cast<void*>(open_socket), &info));
  EXPECT_NE(std::string::npos, std::string(info.dli_fname).find("libplatform")) << info.dli_fname;
}

}  // namespace
