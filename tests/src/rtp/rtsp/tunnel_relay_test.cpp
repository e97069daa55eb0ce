// The tunnel relay between a client on its loopback port (standing for the RTSP library) and
// a scripted tunnel device, plain and over TLS: the GET/POST pair with one cookie, the Base64
// bodies, the framing of answers with bodies and interleaved data in both directions, the
// accounts, and the one connection the relay accepts only while it is expected.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <dirent.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "fake_rtsp_library.h"
#include "lumora/secure_transport.h"
#include "rtp/rtsp/rtsp_receiver_state.h"
#include "rtp/rtsp/rtsp_session_thread.h"
#include "rtp/rtsp/tunnel/tunnel_relay.h"
#include "rtsp_library.h"  // WaitFor
#include "scoped_temp_folder.h"
#include "tunnel_device.h"

namespace {

// Whether this process holds a listening TCP socket on `port` (loopback, either family). A
// connect cannot tell: once the relay lets its port go, another test process may listen there.
bool ThisProcessListensOn(WORD port) {
  std::set<std::string> inodes;
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (dirent* entry = readdir(fds)) {
      char target[64] = {};
      const std::string link = std::string("/proc/self/fd/") + entry->d_name;
      if (readlink(link.c_str(), target, sizeof target - 1) > 0 && std::strncmp(target, "socket:[", 8) == 0)
        inodes.insert(std::string(target + 8, std::strlen(target + 8) - 1));
    }
    closedir(fds);
  }
  char wanted[8];
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
      char local[64], remote[64], state[8];
      unsigned long inode = 0;
      if (std::sscanf(line.c_str(), "%*d: %63s %63s %7s %*s %*s %*s %*s %*s %lu", local, remote, state, &inode) != 4) continue;
      if (std::strcmp(state, "0A") == 0 && std::strstr(local, wanted) != nullptr && inodes.count(std::to_string(inode)))
        return true;
    }
  }
  return false;
}

using rtsp_receiver_test::FakeRtspLibrary;
using rtsp_receiver_test::ScriptedTunnelDevice;
using rtsp_receiver_test::TestCertificate;
using rtsp_receiver_test::TunnelRequestSeen;
using rtsp_test::WaitFor;

const std::string kOptions = "OPTIONS rtsp://127.0.0.1/test RTSP/1.0\r\nCSeq: 1\r\nUser-Agent: test\r\n\r\n";
const std::string kDescribe = "DESCRIBE rtsp://127.0.0.1/test RTSP/1.0\r\nCSeq: 2\r\nAccept: application/sdp\r\n\r\n";
const std::string kSetParameter =
    "SET_PARAMETER rtsp://127.0.0.1/test RTSP/1.0\r\nCSeq: 3\r\nContent-Length: 20\r\n\r\nbarparam: barstuff\r\n";
const std::string kSdp =
    "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=scripted\r\nt=0 0\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
    "a=control:stream=0\r\n\r\nm=audio 0 RTP/AVP 0\r\na=control:stream=1\r\n";

std::string Interleaved(char channel, size_t length, char fill) {
  std::string frame = {'$', channel, static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
  return frame + std::string(length, fill);
}

// What the device answers: the DESCRIBE answer with its SDP body, with interleaved frames
// glued behind it.
std::string DeviceAnswer(const std::string& message) {
  const std::string cseq = message.substr(message.find("CSeq: ") + 6, 1);
  if (message.rfind("DESCRIBE", 0) == 0)
    return "RTSP/1.0 200 OK\r\nCSeq: " + cseq + "\r\nContent-Type: application/sdp\r\nContent-Length: " +
           std::to_string(kSdp.size()) + "\r\n\r\n" + kSdp + Interleaved(0, 300, 'v') + Interleaved(2, 17, 'a');
  return "RTSP/1.0 200 OK\r\nCSeq: " + cseq + "\r\n\r\n";
}

std::string Expected(const std::string& message) { return DeviceAnswer(message); }

class TunnelRelay : public ::testing::Test {
 protected:
  void Start(const TestCertificate* certificate = nullptr) {
    device_ = std::make_unique<ScriptedTunnelDevice>(certificate);
    ASSERT_NE(device_->Port(), 0);
    device_->Script(DeviceAnswer, 7);
    std::strcpy(gd_.serverAddress, "127.0.0.1");
    std::strcpy(gd_.requestPath, "/test");
    gd_.tunnelHttpPort = device_->Port();
    gd_.timeout = 10;
    gd_.proxyMode = 1;
    ASSERT_EQ(StartRelayThread(&gd_), S_OK);
    relay_ = gd_.relay.load();
    ASSERT_NE(relay_, nullptr);
  }

  void TearDown() override {
    for (int fd : clients_) close(fd);
    EXPECT_TRUE(EndRelayThread(&gd_));
    EXPECT_EQ(gd_.relayAlive.load(), 0);
    for (ISecureTransport* instance : gd_.secure)
      if (instance != nullptr) releaseSecure_(instance);
    if (secureModule_ != nullptr) FreeLibrary(secureModule_);
  }

  void UseSecureTransport(const TestCertificate& certificate) {
    secureModule_ = LoadLibraryA(LUMORA_SECURE_MODULE_PATH);
    ASSERT_NE(secureModule_, nullptr);
    auto create = reinterpret_cast<SecureCreateInstanceFunction>(
        reinterpret_cast<void*>(GetProcAddress(secureModule_, SECURE_CREATE_INSTANCE_EXPORT)));
    releaseSecure_ = reinterpret_cast<SecureReleaseInstanceFunction>(
        reinterpret_cast<void*>(GetProcAddress(secureModule_, SECURE_RELEASE_INSTANCE_EXPORT)));
    ASSERT_NE(create, nullptr);
    setenv("LUMORA_SECURE_TRUST_STORE", certificate.certificate.c_str(), 1);
    gd_.secure[0] = create();
    gd_.secure[1] = create();
    gd_.secureMode = 1;
  }

  // A client on the relay's port, as the library connects; -1 when refused.
  int Connect(WORD port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      return -1;
    }
    clients_.push_back(fd);
    return fd;
  }

  static bool Send(int fd, const std::string& bytes) {
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  // Exactly `length` bytes, or what came within `seconds`.
  static std::string Receive(int fd, size_t length, int seconds, int pauseMs = 0) {
    std::string bytes;
    char buffer[65536];
    const DWORD start = GetTickCount();
    while (bytes.size() < length && GetTickCount() - start < static_cast<DWORD>(seconds) * 1000) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      const ssize_t n = recv(fd, buffer, std::min(sizeof buffer, length - bytes.size()), 0);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
      if (pauseMs > 0) Sleep(static_cast<DWORD>(pauseMs));
    }
    return bytes;
  }

  // True when the peer closed the connection within `seconds`.
  static bool Closed(int fd, int seconds) {
    const DWORD start = GetTickCount();
    char buffer[256];
    while (GetTickCount() - start < static_cast<DWORD>(seconds) * 1000) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      if (recv(fd, buffer, sizeof buffer, 0) <= 0) return true;
    }
    return false;
  }

  std::vector<TunnelRequestSeen> Seen(const std::string& method) {
    std::vector<TunnelRequestSeen> seen;
    for (const TunnelRequestSeen& request : device_->Requests())
      if (request.method == method) seen.push_back(request);
    return seen;
  }

  // Requests and their answers through the tunnel: OPTIONS alone, then DESCRIBE and a request
  // with a body in one write; the device's answers arrive byte for byte.
  void Converse(int fd) {
    ASSERT_TRUE(Send(fd, kOptions));
    EXPECT_EQ(Receive(fd, Expected(kOptions).size(), 10), Expected(kOptions));
    ASSERT_TRUE(Send(fd, kDescribe + kSetParameter));
    const std::string answers = Expected(kDescribe) + Expected(kSetParameter);
    EXPECT_EQ(Receive(fd, answers.size(), 10), answers);
  }

  // One GET and a POST per message, all with the GET's cookie, every body the Base64 of one
  // whole message.
  void ExpectTunnel(const std::string& authorization) {
    const std::vector<TunnelRequestSeen> gets = Seen("GET");
    const std::vector<TunnelRequestSeen> posts = Seen("POST");
    ASSERT_EQ(gets.size(), 1u);
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(device_->Requests().front().method, "GET") << "the GET opens the tunnel before any POST";
    const std::string cookie = gets[0].headers.at("x-sessioncookie");
    EXPECT_NE(cookie, "0");
    EXPECT_EQ(gets[0].path, "/test");
    EXPECT_EQ(gets[0].headers.at("accept"), "application/x-rtsp-tunnelled");
    EXPECT_EQ(gets[0].headers.at("pragma"), "no-cache");
    EXPECT_EQ(gets[0].headers.at("cache-control"), "no-cache");
    const std::string messages[] = {kOptions, kDescribe, kSetParameter};
    for (size_t i = 0; i < posts.size(); ++i) {
      EXPECT_EQ(posts[i].headers.at("x-sessioncookie"), cookie) << i;
      EXPECT_EQ(posts[i].headers.at("content-type"), "application/x-rtsp-tunnelled") << i;
      EXPECT_TRUE(posts[i].bodyWasBase64) << i;
      EXPECT_EQ(posts[i].body, messages[i]) << i;
    }
    for (const TunnelRequestSeen& request : device_->Requests()) {
      const auto found = request.headers.find("authorization");
      EXPECT_EQ(found == request.headers.end() ? std::string() : found->second, authorization) << request.method;
    }
  }

  RtspReceiverShared gd_;
  std::unique_ptr<ScriptedTunnelDevice> device_;
  COverHTTPThread* relay_ = nullptr;
  std::vector<int> clients_;
  HMODULE secureModule_ = nullptr;
  SecureReleaseInstanceFunction releaseSecure_ = nullptr;
  lumora::test::TempFolder folder_{"lumora-tunnel-"};
};

TEST_F(TunnelRelay, RequestsGoUpAsPostsAndAnswersComeDownTheGet) {
  Start();
  const WORD port = relay_->ExpectConnection();
  ASSERT_GE(port, 40000);
  const int fd = Connect(port);
  ASSERT_GE(fd, 0);
  Converse(fd);
  ExpectTunnel("");
  EXPECT_EQ(Seen("GET")[0].headers.at("user-agent"), "Zivizidod-Izi");
}

struct AccountRow {
  const char* what;
  LONG mode;
  const char* authorization;  // what every request carries
};

void PrintTo(const AccountRow& row, std::ostream* out) { *out << row.what; }

class TunnelAccounts : public TunnelRelay, public ::testing::WithParamInterface<AccountRow> {};

TEST_P(TunnelAccounts, OnlyModeOneSendsBasic) {
  Start();
  gd_.accountMode = GetParam().mode;
  std::strcpy(gd_.userName, "Aladdin");
  std::strcpy(gd_.password, "open sesame");
  const int fd = Connect(relay_->ExpectConnection());
  ASSERT_GE(fd, 0);
  Converse(fd);
  ExpectTunnel(GetParam().authorization);
}

INSTANTIATE_TEST_SUITE_P(Modes, TunnelAccounts,
                         ::testing::Values(AccountRow{"None", 0, ""},
                                           AccountRow{"Basic", 1, "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
                                           AccountRow{"LibraryAnswersChallenges", 2, ""}),
                         [](const ::testing::TestParamInfo<AccountRow>& info) { return std::string(info.param.what); });

// Mode 2 leaves the GET's challenge to the HTTP library, which answers the device's 401.
TEST_F(TunnelRelay, ModeTwoAnswersTheDevicesChallenge) {
  Start();
  device_->RequireBasic("Aladdin:open sesame", false);
  gd_.accountMode = 2;
  std::strcpy(gd_.userName, "Aladdin");
  std::strcpy(gd_.password, "open sesame");
  const int fd = Connect(relay_->ExpectConnection());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(Send(fd, kOptions));
  EXPECT_EQ(Receive(fd, Expected(kOptions).size(), 10), Expected(kOptions));
}

TEST_F(TunnelRelay, SecureTransportCarriesTheTunnel) {
  const TestCertificate certificate(folder_.path());
  ASSERT_TRUE(certificate.made);
  Start(&certificate);
  UseSecureTransport(certificate);
  gd_.accountMode = 1;
  std::strcpy(gd_.userName, "Aladdin");
  std::strcpy(gd_.password, "open sesame");
  const int fd = Connect(relay_->ExpectConnection());
  ASSERT_GE(fd, 0);
  // Each POST returns once sent, not after the time-out waiting for an answer that never
  // comes: the three exchanges take far less than one time-out.
  const DWORD start = GetTickCount();
  Converse(fd);
  EXPECT_LT(GetTickCount() - start, 8000u);
  ExpectTunnel("Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

TEST_F(TunnelRelay, AcceptsOneConnectionOnlyWhileExpected) {
  Start();
  const WORD port = relay_->ExpectConnection();
  EXPECT_TRUE(ThisProcessListensOn(port));
  const int first = Connect(port);
  ASSERT_GE(first, 0);
  ASSERT_TRUE(Send(first, kOptions));
  EXPECT_EQ(Receive(first, Expected(kOptions).size(), 10), Expected(kOptions));
  EXPECT_EQ(Connect(port), -1) << "the listener closed once the library connected";
  relay_->EndExpecting();
  close(first);
  clients_.clear();
  ASSERT_TRUE(device_->WaitFor([&] { return !device_->GetOpen(); }, 10));
  EXPECT_FALSE(ThisProcessListensOn(port)) << "not listening while no start attempt expects the library";
  EXPECT_EQ(relay_->ExpectConnection(), port) << "the same port for the next attempt";
  EXPECT_GE(Connect(port), 0);
}

// The client's close ends the tunnel: the GET is closed, no empty request is posted and no
// new tunnel opened for it.
TEST_F(TunnelRelay, ThePeersCloseEndsTheTunnel) {
  Start();
  const int fd = Connect(relay_->ExpectConnection());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(Send(fd, kOptions));
  ASSERT_EQ(Receive(fd, Expected(kOptions).size(), 10), Expected(kOptions));
  ASSERT_TRUE(device_->GetOpen());
  close(fd);
  clients_.clear();
  EXPECT_TRUE(device_->WaitFor([&] { return !device_->GetOpen(); }, 10));
  Sleep(300);
  EXPECT_EQ(device_->Count("GET"), 1u);
  EXPECT_EQ(device_->Count("POST"), 1u);
  EXPECT_EQ(gd_.tunnelCookie.load(), 0);
}

TEST_F(TunnelRelay, EachConnectionOpensATunnelOfItsOwnCookie) {
  Start();
  const WORD port = relay_->ExpectConnection();
  std::set<std::string> cookies;
  for (int round = 0; round < 2; ++round) {
    const int fd = Connect(port);
    ASSERT_GE(fd, 0) << round;
    ASSERT_TRUE(Send(fd, kOptions));
    ASSERT_EQ(Receive(fd, Expected(kOptions).size(), 10), Expected(kOptions)) << round;
    close(fd);
    clients_.clear();
    ASSERT_TRUE(device_->WaitFor([&] { return !device_->GetOpen(); }, 10));
  }
  for (const TunnelRequestSeen& request : device_->Requests()) cookies.insert(request.headers.at("x-sessioncookie"));
  EXPECT_EQ(cookies.size(), 2u);
}

// A library slow to read takes every byte the device sends, however the sends are cut.
TEST_F(TunnelRelay, ABurstDownTheGetArrivesWholeAtASlowReader) {
  Start();
  const int fd = Connect(relay_->ExpectConnection());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(Send(fd, kOptions));
  ASSERT_EQ(Receive(fd, Expected(kOptions).size(), 10), Expected(kOptions));
  std::string burst(3 << 20, '\0');
  std::mt19937 random(7);
  for (char& c : burst) c = static_cast<char>(random());
  std::thread sender([&] { device_->SendDown(burst, 65536); });
  const std::string received = Receive(fd, burst.size(), 60, 1);
  sender.join();
  EXPECT_EQ(received.size(), burst.size());
  EXPECT_TRUE(received == burst);
}

TEST_F(TunnelRelay, SocketCloseEndsTheConnectionWithoutListening) {
  Start();
  const WORD port = relay_->ExpectConnection();
  const int fd = Connect(port);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(Send(fd, kOptions));
  ASSERT_EQ(Receive(fd, Expected(kOptions).size(), 10), Expected(kOptions));
  relay_->EndExpecting();
  relay_->RtspCall_SocketClose();
  EXPECT_TRUE(Closed(fd, 10));
  EXPECT_EQ(Connect(port), -1);
}

// With the first free port taken, the relay listens on the next one, and a tunnelled start
// hands the library 127.0.0.1 and that port.
TEST_F(TunnelRelay, ATakenPortIsPassedOverAndTheStartNamesTheRelay) {
  Start();
  const WORD first = relay_->ExpectConnection();
  relay_->EndExpecting();
  const int taken = socket(AF_INET, SOCK_STREAM, 0);
  const int reuse = 1;  // connections of earlier tests to the port may linger
  setsockopt(taken, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(first);
  ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << errno;
  ASSERT_EQ(listen(taken, 1), 0);
  RtspReceiverShared other;
  FakeRtspLibrary library;
  other.library = library.Calls();
  other.tunnel = 1;
  other.retryCount = 0;
  ASSERT_EQ(StartRelayThread(&other), S_OK);
  ASSERT_EQ(StartSessionThread(&other), S_OK);
  SetEvent(other.startEvent);
  ASSERT_TRUE(WaitFor([&] { return library.Count("StartDelivery") == 1; }, 10));
  EXPECT_EQ(library.LastServer(), "127.0.0.1");
  EXPECT_GT(library.LastPort(), first);
  EXPECT_EQ(library.LastPort(), other.relay.load()->GetRelayPort());
  SetEvent(other.exitEvent);
  EXPECT_EQ(WaitForSingleObject(other.exitAcknowledgeEvent, 10000), WAIT_OBJECT_0);
  WaitForSingleObject(other.sessionThread, 10000);
  CloseHandle(other.sessionThread);
  EXPECT_TRUE(EndRelayThread(&other));
  close(taken);
}

}  // namespace
