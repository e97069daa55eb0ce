// The secure path end to end: the secure transport module loaded by handle, its instances
// handed to the receiver, login and live view over TLS against the simulator's TLS listener.
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "live_fixture.h"
#include "lumora/secure_transport.h"

using namespace jpeg_live_test;
using devicesim::DeviceKind;
using devicesim::DevicePaths;

namespace {

class SecureLive : public LiveTest {
 protected:
  void SetUp() override {
    LiveTest::SetUp();
    module_ = LoadLibraryA(LUMORA_SECURE_MODULE_PATH);
    ASSERT_NE(module_, nullptr);
    create_ = reinterpret_cast<SecureCreateInstanceFunction>(GetProcAddress(module_, SECURE_CREATE_INSTANCE_EXPORT));
    release_ = reinterpret_cast<SecureReleaseInstanceFunction>(GetProcAddress(module_, SECURE_RELEASE_INSTANCE_EXPORT));
    ASSERT_NE(create_, nullptr);
    ASSERT_NE(release_, nullptr);
  }
  void TearDown() override {
    ReleaseAll();  // the receiver lets go of the instances before they are released
    if (command_ != nullptr) release_(command_);
    if (stream_ != nullptr) release_(stream_);
    unsetenv("LUMORA_SECURE_TRUST_STORE");
    LiveTest::TearDown();
    if (module_ != nullptr) FreeLibrary(module_);
  }
  void Start(DeviceKind kind) {
    devicesim::DeviceConfig config;
    config.kind = kind;
    config.tls = true;
    config.fps = 25;
    config.width = 320;
    config.height = 240;
    config.distinctPictures = 8;
    StartDevice(config);
    const std::string trust = folder_.Child("device.pem");
    ASSERT_TRUE(device_->WriteCertificatePem(trust));
    setenv("LUMORA_SECURE_TRUST_STORE", trust.c_str(), 1);
    MakeReceiver(kind);
    Configure();
    command_ = create_();
    stream_ = create_();
    ASSERT_EQ(receiver_->put_SecureInstance(command_, stream_), S_OK);
    ASSERT_EQ(receiver_->put_SecureMode(1), S_OK);
  }
  HMODULE module_ = nullptr;
  SecureCreateInstanceFunction create_ = nullptr;
  SecureReleaseInstanceFunction release_ = nullptr;
  ISecureTransport* command_ = nullptr;
  ISecureTransport* stream_ = nullptr;
};

}  // namespace

TEST_F(SecureLive, RecorderLogsInAndStreamsOverTls) {
  Start(DeviceKind::kRecorder);
  ASSERT_EQ(sender_->Login(), S_OK);
  ASSERT_EQ(device_->Sessions().size(), 1u);
  BuildGraph();
  Run();
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(15, 10000)) << sink_->SampleCount();
  EXPECT_EQ(receiver_->StopLive(), S_OK);
  const std::vector<int> numbers = SequenceNumbersOf(sink_->Samples(), 640, 480);
  ASSERT_GE(numbers.size(), 15u);
  for (int n : numbers) EXPECT_GE(n, 0);
  const auto stream = device_->RequestsFor(DevicePaths::kLiveStream);
  ASSERT_GE(stream.size(), 1u);
  EXPECT_EQ(stream[0].target.rfind(std::string(DevicePaths::kLiveStream) + "?CAM=1&UID=" + device_->Sessions()[0] +
                                       "&TEMP=",
                                   0),
            0u)
      << stream[0].target;
}

TEST_F(SecureLive, CameraStreamOverTlsCarriesItsCredentials) {
  Start(DeviceKind::kCamera);
  BuildGraph(false);
  Run();
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(10, 10000)) << sink_->SampleCount();
  EXPECT_EQ(receiver_->StopLive(), S_OK);
  EXPECT_EQ(device_->RequestsFor(DevicePaths::kLiveStream).at(0).Header("Authorization"), "Basic YWRtaW46ODA3MDY=");
}

TEST_F(SecureLive, UntrustedDeviceIsNotStreamed) {
  Start(DeviceKind::kCamera);
  setenv("LUMORA_SECURE_TRUST_STORE", folder_.Child("missing.pem").c_str(), 1);
  EXPECT_EQ(receiver_->StartLive(), E_FAIL);  // the live-start request already fails
  SetText(&IJpegHttpSender::put_LiveStartUrl, sender_, "");
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(device_->RequestsFor(DevicePaths::kLiveStream).empty());
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}
