// The shared HTTP client against the simulated device: the request parameter, IPv6 literal
// hosts, Basic authorization, the status codes and their last errors, and the abort from
// another thread while the owner reads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/http_client.h"
#include "devicesim/device_simulator.h"
#include "jpeg/http_receiver/jpeg_http_client.h"

using devicesim::DevicePaths;

namespace {

class HttpClient : public ::testing::Test {
 protected:
  void StartDevice(const std::string& host = "127.0.0.1") {
    devicesim::DeviceConfig config;
    config.kind = devicesim::DeviceKind::kCamera;
    config.host = host;
    config.fps = 25;
    config.width = 64;
    config.height = 64;
    config.distinctPictures = 1;
    device_ = std::make_unique<devicesim::DeviceSimulator>(config);
    ASSERT_TRUE(device_->Start());
  }
  void Aim(CHttpClientBase& client, const std::string& url) {
    client.m_url = url.c_str();
    client.m_port = static_cast<DWORD>(device_->Port());
    client.m_proxyMode = 1;
    client.m_timeout = 3000;
  }
  std::string ReadAll(CHttpClientBase& client) {
    std::string body;
    char buffer[4096];
    for (DWORD n; (n = ReadHttpData(&client, buffer, sizeof buffer)) != 0;) body.append(buffer, n);
    return body;
  }
  std::unique_ptr<devicesim::DeviceSimulator> device_;
};

}  // namespace

TEST_F(HttpClient, AppendsTheBuildsRequestParameterToTheQuery) {
  StartDevice();
  korfilters::CJpegHttpClient recorder;
  Aim(recorder, device_->Url(DevicePaths::kAlive) + "?A=1");
  ASSERT_TRUE(recorder.SendHttpRequest());
  EXPECT_EQ(ReadAll(recorder), "OK\r\n");
  CloseHttpSession(&recorder);
  camfilters::CJpegHttpClient camera;
  Aim(camera, device_->Url(DevicePaths::kAlive));
  ASSERT_TRUE(camera.SendHttpRequest());
  CloseHttpSession(&camera);
  const auto requests = device_->RequestsFor(DevicePaths::kAlive);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target.rfind(std::string(DevicePaths::kAlive) + "?A=1&TEMP=", 0), 0u) << requests[0].target;
  EXPECT_EQ(requests[1].target.rfind(std::string(DevicePaths::kAlive) + "?page=", 0), 0u) << requests[1].target;
}

TEST_F(HttpClient, ConnectsToAnIpv6LiteralOnTheStoredPort) {
  StartDevice("::1");
  camfilters::CJpegHttpClient client;
  // The port written in the URL is not the one used.
  Aim(client, "http://[::1]:1" + std::string(DevicePaths::kAlive));
  ASSERT_TRUE(client.SendHttpRequest()) << client.m_lastError;
  EXPECT_EQ(ReadAll(client), "OK\r\n");
  CloseHttpSession(&client);
}

TEST_F(HttpClient, SendsBasicAuthorizationOnlyWithCredentials) {
  StartDevice();
  camfilters::CJpegHttpClient client;
  Aim(client, device_->Url(DevicePaths::kAlive));
  ASSERT_TRUE(client.SendHttpRequest());
  CloseHttpSession(&client);
  client.m_userName = "admin";  // an empty password still gives the user and the colon
  ASSERT_TRUE(client.SendHttpRequest());
  CloseHttpSession(&client);
  const auto requests = device_->RequestsFor(DevicePaths::kAlive);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Header("Authorization"), "");
  EXPECT_EQ(requests[1].Header("Authorization"), "Basic YWRtaW46");
}

TEST_F(HttpClient, RefusesCredentialsLongerThan127Characters) {
  StartDevice();
  camfilters::CJpegHttpClient client;
  Aim(client, device_->Url(DevicePaths::kAlive));
  client.m_userName = CString('u', 64);
  client.m_password = CString('p', 63);  // 128 with the colon
  lumora::platform::DebugOutputCapture capture;
  EXPECT_FALSE(client.SendHttpRequest());
  EXPECT_EQ(client.m_lastError, kHttpErrorSend);
  EXPECT_TRUE(capture.Contains("longer than 127"));
  CloseHttpSession(&client);
  EXPECT_TRUE(device_->RequestsFor(DevicePaths::kAlive).empty());
  client.m_password = CString('p', 62);  // exactly 127 goes out
  EXPECT_TRUE(client.SendHttpRequest());
  CloseHttpSession(&client);
}

struct StatusCase {
  int status;
  BOOL succeeds;
  LONG lastError;
};

class HttpClientStatus : public HttpClient, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(HttpClientStatus, MapsTheDevicesAnswer) {
  StartDevice();
  device_->SetStatusOverride(DevicePaths::kAlive, GetParam().status);
  camfilters::CJpegHttpClient client;
  Aim(client, device_->Url(DevicePaths::kAlive));
  EXPECT_EQ(client.SendHttpRequest(), GetParam().succeeds);
  EXPECT_EQ(client.m_lastError, GetParam().lastError);
  EXPECT_EQ(client.m_requestState, 0);
  CloseHttpSession(&client);
}

INSTANTIATE_TEST_SUITE_P(Codes, HttpClientStatus,
                         ::testing::Values(StatusCase{204, TRUE, 0}, StatusCase{401, FALSE, kHttpErrorUnauthorized},
                                           StatusCase{404, FALSE, kHttpErrorNotFound},
                                           StatusCase{500, FALSE, kHttpErrorStatus}));

TEST_F(HttpClient, RefusesAUrlItCannotSplitAndSaysSo) {
  StartDevice();
  camfilters::CJpegHttpClient client;
  Aim(client, device_->Url("/" + std::string(255, 'p')));  // a path of 256 characters
  lumora::platform::DebugOutputCapture capture;
  EXPECT_FALSE(client.SendHttpRequest());
  EXPECT_EQ(client.m_lastError, kHttpErrorOpen);
  EXPECT_TRUE(capture.Contains("255")) << "the refusal writes its line";
  EXPECT_TRUE(device_->Requests().empty());
}

TEST_F(HttpClient, FailedOpenReplacesTheSession) {
  camfilters::CJpegHttpClient client;
  // The old session is told apart by an option of its own: the new one may reuse its address.
  ASSERT_TRUE(client.m_session->SetOption(INTERNET_OPTION_SEND_TIMEOUT, 4321));
  client.m_url = "";  // nothing to open
  EXPECT_FALSE(client.SendHttpRequest());
  EXPECT_EQ(client.m_lastError, kHttpErrorOpen);
  ASSERT_NE(client.m_session, nullptr);
  DWORD sendTimeout = 0;
  ASSERT_TRUE(client.m_session->QueryOption(INTERNET_OPTION_SEND_TIMEOUT, sendTimeout));
  EXPECT_NE(sendTimeout, 4321u);
}

TEST_F(HttpClient, CloseWithNothingOpenIsHarmlessTwice) {
  camfilters::CJpegHttpClient client;
  EXPECT_TRUE(CloseHttpSession(&client));
  EXPECT_TRUE(CloseHttpSession(&client));
  char buffer[8];
  EXPECT_EQ(ReadHttpData(&client, buffer, sizeof buffer), 0u);
}

TEST_F(HttpClient, AbortFromAnotherThreadEndsTheOwnersReadsWithoutDoubleClose) {
  StartDevice();
  for (int round = 0; round < 5; ++round) {
    camfilters::CJpegHttpClient client;
    Aim(client, device_->Url(DevicePaths::kLiveStream));
    client.m_userName = "admin";
    client.m_password = "80706";
    client.ClearAbort();
    ASSERT_TRUE(client.SendHttpRequest());
    std::atomic<bool> reading{true};
    std::thread owner([&] {
      char buffer[2048];
      while (ReadHttpData(&client, buffer, sizeof buffer) != 0) {
      }
      reading = false;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50 + 20 * round));
    AbortHttpRequest(&client);
    AbortHttpRequest(&client);  // a second abort finds the handle closed already
    owner.join();
    EXPECT_FALSE(reading);
    EXPECT_EQ(client.m_lastError, kHttpErrorRead);  // an aborted body is no answer
    EXPECT_TRUE(CloseHttpSession(&client));  // the owner frees the request once
    EXPECT_EQ(client.m_request, nullptr);
  }
}

TEST_F(HttpClient, AbortBetweenTwoReadsFailsTheNextRead) {
  StartDevice();
  camfilters::CJpegHttpClient client;
  Aim(client, device_->Url(DevicePaths::kLiveStream));
  client.m_userName = "admin";
  client.m_password = "80706";
  client.ClearAbort();
  ASSERT_TRUE(client.SendHttpRequest()) << client.m_lastError;
  char buffer[512];
  ASSERT_GT(ReadHttpData(&client, buffer, sizeof buffer), 0u);
  AbortHttpRequest(&client);
  EXPECT_EQ(ReadHttpData(&client, buffer, sizeof buffer), 0u);
  EXPECT_EQ(client.m_lastError, kHttpErrorRead);
  CloseHttpSession(&client);
}

TEST_F(HttpClient, AbortBeforeTheRequestExistsFailsItsOpen) {
  StartDevice();
  camfilters::CJpegHttpClient client;
  Aim(client, device_->Url(DevicePaths::kAlive));
  client.ClearAbort();
  AbortHttpRequest(&client);
  EXPECT_FALSE(client.SendHttpRequest());
  EXPECT_EQ(client.m_lastError, kHttpErrorOpen);
  client.ClearAbort();
  EXPECT_TRUE(client.SendHttpRequest());
  CloseHttpSession(&client);
}

TEST(UrlComponents, SplitsTheSevenParts) {
  const char* url = "http://user:pw@[fe80::1]:8080/cgi-bin/x.cgi?CAM=1&A=2";
  EXPECT_EQ(std::string(GetUrlComponent(0, url)), "http");
  EXPECT_EQ(std::string(GetUrlComponent(1, url)), "[fe80::1]");
  EXPECT_EQ(std::string(GetUrlComponent(2, url)), "");
  EXPECT_EQ(std::string(GetUrlComponent(3, url)), "user");
  EXPECT_EQ(std::string(GetUrlComponent(4, url)), "pw");
  EXPECT_EQ(std::string(GetUrlComponent(5, url)), "/cgi-bin/x.cgi");
  EXPECT_EQ(std::string(GetUrlComponent(6, url)), "?CAM=1&A=2");
  EXPECT_EQ(std::string(GetUrlComponent(7, url)), "");
  EXPECT_EQ(std::string(GetUrlComponent(1, "not a url")), "");
}

TEST(UrlComponents, SplitRequestUrlGivesHostAndPathForTheSecureTransport) {
  camfilters::CJpegHttpClient client;
  client.m_hostSuffix = ".site";
  char host[256];
  char path[256];
  ASSERT_TRUE(SplitRequestUrl(&client, "https://[fe80::1]:443/live.cgi?CAM=1", host, path));
  EXPECT_STREQ(host, "fe80::1.site");
  EXPECT_EQ(std::string(path).rfind("/live.cgi?CAM=1&page=", 0), 0u) << path;
  ASSERT_TRUE(SplitRequestUrl(&client, "https://cam/live.cgi", host, path));
  EXPECT_EQ(std::string(path).rfind("/live.cgi?page=", 0), 0u) << path;
  EXPECT_FALSE(SplitRequestUrl(&client, nullptr, host, path));
  EXPECT_FALSE(SplitRequestUrl(&client, "/no/host", host, path));
}
