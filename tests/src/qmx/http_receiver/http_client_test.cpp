// CQMX_HttpClient against the simulated recorder and a closed port: what it sends (no
// authorization, the module's user agent, no parameter of its own, the client's port rather
// than the URL's), and the last error of each failure.
#include <gtest/gtest.h>

#include <memory>

#include "common/http_client.h"
#include "devicesim/qmx_recorder.h"
#include "qmx/http_receiver/qmx_http_client.h"

namespace {

using devicesim::QmxPaths;
using devicesim::QmxRecorder;

class QmxHttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(recorder_.Start()); }
  BOOL Send(const std::string& url) {
    client_.m_url = url.c_str();
    client_.m_port = static_cast<DWORD>(recorder_.Port());
    client_.m_proxyMode = 1;
    client_.m_timeout = 2000;
    const BOOL sent = client_.SendHttpRequest();
    CloseHttpSession(&client_);
    return sent;
  }
  QmxRecorder recorder_;
  CQMX_HttpClient client_;
};

TEST_F(QmxHttpClientTest, SendsTheUrlAsItIsWithoutAuthorizationUnderTheModulesName) {
  client_.m_userName = "ADMIN";  // set or not, the QMX client sends no credentials in headers
  client_.m_password = "80706";
  // The URL names port 1; the client's port is the one used.
  ASSERT_TRUE(Send("http://127.0.0.1:1/qmx/login.htm?UID=-1"));
  const auto requests = recorder_.RequestsFor(QmxPaths::kLoginPage);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/qmx/login.htm?UID=-1");
  EXPECT_EQ(requests[0].Header("Authorization"), "");
  EXPECT_EQ(requests[0].Header("User-Agent"), "Vanta Lumora");
  EXPECT_EQ(client_.m_lastError, 0);
}

TEST_F(QmxHttpClientTest, StatusCodesAndTheirErrors) {
  struct Case {
    int status;
    BOOL sent;
    LONG error;
  } const cases[] = {{200, TRUE, 0}, {204, TRUE, 0}, {401, FALSE, 2007}, {404, FALSE, 2006}, {500, FALSE, 2008}, {302, FALSE, 2008}};
  for (const Case& c : cases) {
    recorder_.SetStatusOverride(QmxPaths::kLoginPage, c.status == 200 ? 0 : c.status);
    EXPECT_EQ(Send(recorder_.Url(QmxPaths::kLoginPage)), c.sent) << c.status;
    EXPECT_EQ(client_.m_lastError, c.error) << c.status;
  }
}

TEST_F(QmxHttpClientTest, OpenFailuresTellWhichStepFailed) {
  EXPECT_FALSE(Send(""));
  EXPECT_EQ(client_.m_lastError, kHttpErrorUrl);
  EXPECT_FALSE(Send("not a url"));
  EXPECT_EQ(client_.m_lastError, kHttpErrorUrl);
  // A host and neither path nor query: nothing to ask for.
  EXPECT_FALSE(Send("http://127.0.0.1"));
  EXPECT_EQ(client_.m_lastError, kHttpErrorUrl);
  // No session (it could not be made): 2001; the failed open makes a new one.
  delete client_.m_session;
  client_.m_session = nullptr;
  EXPECT_FALSE(Send(recorder_.Url(QmxPaths::kInfo)));
  EXPECT_EQ(client_.m_lastError, kHttpErrorNoSession);
  ASSERT_NE(client_.m_session, nullptr);
  EXPECT_TRUE(Send(recorder_.Url(QmxPaths::kLoginPage)));
}

TEST_F(QmxHttpClientTest, ARefusedConnectionFailsTheSend) {
  const int port = recorder_.Port();
  recorder_.Stop();
  client_.m_url = ("http://127.0.0.1:" + std::to_string(port) + QmxPaths::kInfo).c_str();
  client_.m_port = static_cast<DWORD>(port);
  client_.m_proxyMode = 1;
  client_.m_timeout = 2000;
  EXPECT_FALSE(client_.SendHttpRequest());
  EXPECT_EQ(client_.m_lastError, kHttpErrorSend);
  CloseHttpSession(&client_);
}

}  // namespace
