// The calls a tunnel request makes on a secure transport instance, recorded by a stand-in: the
// order and arguments of connect, proxy, credentials, times, option, headers and send, the
// credentials only in the account modes that leave the challenge to the transport, and the
// POST's Base64 body.
#include <gtest/gtest.h>

#include <wininet.h>

#include <cstring>
#include <string>
#include <vector>

#include "lumora/secure_transport.h"
#include "rtp/rtsp/tunnel/tunnel_request.h"

namespace {

class RecordingInstance : public ISecureTransport {
 public:
  std::vector<std::string> calls;
  DWORD status = 200;

  LONG STDMETHODCALLTYPE Connect(LPCSTR host, LONG port, LONG proxyMode, LONG callerValue, LONG reserved,
                                 LONG flag) override {
    return Note("connect " + std::string(host) + " " + std::to_string(port) + " " + std::to_string(proxyMode) + " " +
                std::to_string(callerValue) + " " + std::to_string(reserved) + " " + std::to_string(flag));
  }
  LONG STDMETHODCALLTYPE Reserved2() override { return 0; }
  LONG STDMETHODCALLTYPE SetProxy(LPCSTR address, LONG port, LONG callerValue, LONG flag) override {
    return Note("proxy " + std::string(address) + " " + std::to_string(port) + " " + std::to_string(callerValue) + " " +
                std::to_string(flag));
  }
  LONG STDMETHODCALLTYPE Reserved4() override { return 0; }
  LONG STDMETHODCALLTYPE SetCredentials(LPCSTR user, LPCSTR password, LONG flag) override {
    return Note("credentials '" + std::string(user) + "' '" + std::string(password) + "' " + std::to_string(flag));
  }
  LONG STDMETHODCALLTYPE Reserved6() override { return 0; }
  LONG STDMETHODCALLTYPE SetTimeouts(LONG timeoutMs, LONG retryCount, LONG retryIntervalMs, LONG flag) override {
    return Note("times " + std::to_string(timeoutMs) + " " + std::to_string(retryCount) + " " +
                std::to_string(retryIntervalMs) + " " + std::to_string(flag));
  }
  LONG STDMETHODCALLTYPE Reserved8() override { return 0; }
  LONG STDMETHODCALLTYPE SetOption(LONG option) override { return Note("option " + std::to_string(option)); }
  LONG STDMETHODCALLTYPE AddHeader(LONG index, LPCSTR header, DWORD flags) override {
    return Note("header " + std::to_string(index) + " " + header + (flags == HTTP_ADDREQ_FLAG_ADD ? " add" : " ?"));
  }
  LONG STDMETHODCALLTYPE SendWithBody(LPCSTR path, LONG flag, LONG reserved, const BYTE* body, DWORD length) override {
    return Note("post " + std::string(path) + " " + std::to_string(flag) + " " + std::to_string(reserved) + " " +
                std::string(reinterpret_cast<const char*>(body), length));
  }
  LONG STDMETHODCALLTYPE Send(LPCSTR path, LONG flag, LONG reserved) override {
    return Note("get " + std::string(path) + " " + std::to_string(flag) + " " + std::to_string(reserved));
  }
  LONG STDMETHODCALLTYPE Query(BYTE* buffer, DWORD, DWORD* answered, DWORD* count) override {
    *answered = status;
    *count = 0;
    return Note(buffer == nullptr ? "status" : "read");
  }
  LONG STDMETHODCALLTYPE Close(LONG flag) override { return Note("close " + std::to_string(flag)); }

 private:
  LONG Note(const std::string& call) {
    calls.push_back(call);
    return 0;
  }
};

TunnelRequest Request(LONG accountMode) {
  RtspReceiverShared gd;
  std::strcpy(gd.serverAddress, "[2001:db8::7]");
  std::strcpy(gd.requestPath, "/live");
  std::strcpy(gd.userName, "Aladdin");
  std::strcpy(gd.password, "open sesame");
  std::strcpy(gd.proxyAddress, "proxy.example");
  gd.accountMode = accountMode;
  gd.tunnelHttpPort = 8443;
  gd.proxyMode = 2;
  gd.proxyPort = 3128;
  gd.timeout = 7;
  gd.retryCount = 3;
  gd.retryInterval = 4;
  gd.streamNumber = 2;
  gd.tunnelCookie = 99;
  return ReadTunnelRequest(gd);
}

struct ModeRow {
  LONG mode;
  const char* credentials;
  bool basic;
};

TEST(SecureTunnelCalls, GetAndPostMakeTheirCallsInOrder) {
  const ModeRow rows[] = {{0, "credentials '' '' 1", false},
                          {1, "credentials '' '' 1", true},
                          {2, "credentials 'Aladdin' 'open sesame' 1", false},
                          {3, "credentials 'Aladdin' 'open sesame' 1", false}};
  for (const ModeRow& row : rows) {
    const TunnelRequest request = Request(row.mode);
    std::vector<std::string> common = {"connect 2001:db8::7 8443 2 2 0 1", "proxy proxy.example 3128 2 1",
                                       row.credentials, "times 7000 3 4000 1", "option 0",
                                       "header 1 Pragma: no-cache add", "header 2 Cache-Control: no-cache add",
                                       "header 3 x-sessioncookie:99 add", "header 4 Connection:Keep-Alive add",
                                       "header 5 Accept: application/x-rtsp-tunnelled add"};
    RecordingInstance get;
    DWORD status = 0;
    EXPECT_EQ(OpenSecureTunnelGet(&get, request, &status), 0);
    EXPECT_EQ(status, 200u);
    std::vector<std::string> expectedGet = common;
    if (row.basic) expectedGet.push_back("header 6 Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n add");
    expectedGet.insert(expectedGet.end(), {"get /live 1 0", "status"});
    EXPECT_EQ(get.calls, expectedGet) << "mode " << row.mode;

    RecordingInstance post;
    const std::string message = "OPTIONS rtsp://h/live RTSP/1.0\r\nCSeq: 1\r\n\r\n";
    EXPECT_EQ(PostSecureTunnelMessage(&post, request, reinterpret_cast<const BYTE*>(message.data()), message.size()), 0);
    std::vector<std::string> expectedPost = common;
    expectedPost.push_back("header 6 Content-Type:application/x-rtsp-tunnelled add");
    if (row.basic) expectedPost.push_back("header 7 Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n add");
    expectedPost.push_back("post /live 1 0 T1BUSU9OUyBydHNwOi8vaC9saXZlIFJUU1AvMS4wDQpDU2VxOiAxDQoNCg==");
    EXPECT_EQ(post.calls, expectedPost) << "mode " << row.mode;
  }
}

TEST(SecureTunnelCalls, TheFirstFailureEndsTheRequest) {
  struct Refusing : RecordingInstance {
    LONG STDMETHODCALLTYPE SetTimeouts(LONG, LONG, LONG, LONG) override { return 5; }
  } instance;
  DWORD status = 0;
  EXPECT_EQ(OpenSecureTunnelGet(&instance, Request(0), &status), 5);
  EXPECT_EQ(instance.calls.back(), "credentials '' '' 1");
}

}  // namespace
