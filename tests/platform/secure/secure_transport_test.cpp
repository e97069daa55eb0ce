// The secure transport module as the filters use it: loaded by handle, instances made through
// its exports, the exchange carried over TLS to the simulated device with its certificate
// checked against the module's trust store setting.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "devicesim/device_picture.h"
#include "devicesim/device_simulator.h"
#include "lumora/secure_transport.h"

namespace {

using devicesim::DevicePaths;

// The module is loaded once for all tests, while each test gets its own simulated device,
// certificate file and instance. The device's certificate is written out and named in the
// environment, which makes the module accept the device.
class SecureModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    module_ = LoadLibraryA(LUMORA_SECURE_MODULE_PATH);
    // A fatal check leaves only this function, and missing exports are not checked here; SetUp()
    // therefore tests both pointers before each test.
    ASSERT_NE(module_, nullptr);
    create_ = reinterpret_cast<SecureCreateInstanceFunction>(GetProcAddress(module_, SECURE_CREATE_INSTANCE_EXPORT));
    release_ = reinterpret_cast<SecureReleaseInstanceFunction>(GetProcAddress(module_, SECURE_RELEASE_INSTANCE_EXPORT));
  }
  static void TearDownTestSuite() { FreeLibrary(module_); }

  void SetUp() override {
    ASSERT_NE(create_, nullptr);
    ASSERT_NE(release_, nullptr);
    devicesim::DeviceConfig config;
    config.kind = devicesim::DeviceKind::kCamera;
    config.tls = true;
    config.fps = 50;
    device_ = std::make_unique<devicesim::DeviceSimulator>(config);
    ASSERT_TRUE(device_->Start());
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's certificate.
    trustFile_ = (std::filesystem::temp_directory_path() / ("lumora-secure-" + std::to_string(getpid()) + ".pem")).string();
    ASSERT_TRUE(device_->WriteCertificatePem(trustFile_));
    setenv("LUMORA_SECURE_TRUST_STORE", trustFile_.c_str(), 1);
    instance_ = create_();
    ASSERT_NE(instance_, nullptr);
  }

  void TearDown() override {
    // gtest calls TearDown() even when SetUp() stopped early, so there may be no instance. It is
    // released before the device it talks to goes away.
    if (instance_ != nullptr) release_(instance_);
    unsetenv("LUMORA_SECURE_TRUST_STORE");
    device_.reset();
    std::filesystem::remove(trustFile_);
  }

  // The filters' sequence up to the status query.
  LONG Open(const std::string& path, const char* user = "", const char* password = "") {
    // Each later call is made only while the ones before returned 0, so the first failure is the
    // result and ends the sequence.
    LONG failed = instance_->Connect("127.0.0.1", device_->Port(), 1, 0, 0, 1);
    failed = failed != 0 ? failed : instance_->SetProxy("", 80, 0, 1);
    failed = failed != 0 ? failed : instance_->SetCredentials(user, password, 1);
    failed = failed != 0 ? failed : instance_->SetTimeouts(3000, 0, 1000, 1);
    failed = failed != 0 ? failed : instance_->SetOption(0);
    failed = failed != 0 ? failed : instance_->Send(path.c_str(), 1, 0);
    return failed;
  }

  static HMODULE module_;
  static SecureCreateInstanceFunction create_;
  static SecureReleaseInstanceFunction release_;
  std::unique_ptr<devicesim::DeviceSimulator> device_;
  std::string trustFile_;
  // Made by the module's create export and handed back through its release export, not deleted
  // here.
  ISecureTransport* instance_ = nullptr;
};

HMODULE SecureModule::module_ = nullptr;
SecureCreateInstanceFunction SecureModule::create_ = nullptr;
SecureReleaseInstanceFunction SecureModule::release_ = nullptr;

// The first query has no buffer and asks only for the status; the second one fetches the whole
// answer in a single call.
TEST_F(SecureModule, CommandRequestReadsTheWholeAnswerOverTls) {
  ASSERT_EQ(Open(std::string(DevicePaths::kSettings) + "?UID=-1&page=7"), 0);
  DWORD status = 0;
  DWORD count = 0;
  ASSERT_EQ(instance_->Query(nullptr, 0, &status, &count), 0);
  EXPECT_EQ(status, 200u);
  char answer[65536] = {};
  // One byte less than the array is offered, so the zero-filled array stays terminated; the check
  // itself goes by count.
  ASSERT_EQ(instance_->Query(reinterpret_cast<BYTE*>(answer), sizeof answer - 1, &status, &count), 0);
  EXPECT_EQ(std::string(answer, count), "MODEL=KO-R1600\r\nLIVE_COMP_01CH=JPEG\r\nLIVE_RATE_01CH=ALL\r\n");
  EXPECT_EQ(instance_->Close(1), 0);
  const auto requests = device_->RequestsFor(DevicePaths::kSettings);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, std::string(DevicePaths::kSettings) + "?UID=-1&page=7");
  // Open() was given an empty user and password, and the request must then carry no Authorization
  // header.
  EXPECT_EQ(requests[0].Header("Authorization"), "");
}

// A query succeeds when the exchange does, whatever the device answered: 404 arrives as a status,
// not as a failed call.
TEST_F(SecureModule, StatusesOtherThan200ComeBackAsTheyAre) {
  device_->SetStatusOverride(DevicePaths::kLiveStart, 204);
  device_->SetStatusOverride(DevicePaths::kLiveStop, 404);
  for (const auto& [path, expected] : {std::pair{DevicePaths::kLiveStart, 204u}, std::pair{DevicePaths::kLiveStop, 404u}}) {
    ASSERT_EQ(Open(path), 0) << path;
    DWORD status = 0;
    DWORD count = 0;
    EXPECT_EQ(instance_->Query(nullptr, 0, &status, &count), 0);
    EXPECT_EQ(status, expected);
    // Ends this exchange, so the next turn can open another one on the same instance.
    instance_->Close(1);
  }
}

// The instance was made while the setting was still there, so the failure also shows that the
// setting is read later than that. The device must not have seen a request: the refusal comes
// before anything is sent over the connection.
TEST_F(SecureModule, UntrustedDeviceCertificateFailsTheExchange) {
  unsetenv("LUMORA_SECURE_TRUST_STORE");  // the system's store does not know the device
  EXPECT_NE(Open(DevicePaths::kSettings), 0);
  DWORD status = 0;
  DWORD count = 0;
  EXPECT_NE(instance_->Query(nullptr, 0, &status, &count), 0);
  EXPECT_EQ(device_->RequestsFor(DevicePaths::kSettings).size(), 0u);
}

TEST_F(SecureModule, StreamCarriesBasicAuthorizationAndPictures) {
  ASSERT_EQ(Open(std::string(DevicePaths::kLiveStream) + "?page=1", "admin", "80706"), 0);
  DWORD status = 0;
  DWORD count = 0;
  ASSERT_EQ(instance_->Query(nullptr, 0, &status, &count), 0);
  ASSERT_EQ(status, 200u);
  EXPECT_EQ(count, 0u);  // a stream announces no length
  std::string body;
  std::vector<BYTE> buffer(49152);
  // One read returns at most 49152 bytes, and two make 98304, so reaching 100000 takes at least
  // three reads of the open stream.
  while (body.size() < 100000) {
    ASSERT_EQ(instance_->Query(buffer.data(), static_cast<DWORD>(buffer.size()), &status, &count), 0);
    body.append(reinterpret_cast<char*>(buffer.data()), count);
  }
  // The body must start with the first boundary line, with no header bytes left in front.
  EXPECT_EQ(body.rfind("--myboundary\r\n", 0), 0u);
  // Basic authorization is the base64 form of the user, a colon and the password.
  EXPECT_EQ(device_->RequestsFor(DevicePaths::kLiveStream)[0].Header("Authorization"), "Basic YWRtaW46ODA3MDY=");
}

// The stalled device sends nothing to read, so the query waits until the other thread closes the
// instance 200 ms later. It must then fail well inside the 3000 ms given to SetTimeouts().
TEST_F(SecureModule, CloseFromAnotherThreadBreaksABlockedRead) {
  device_->Faults().stall = true;
  ASSERT_EQ(Open(std::string(DevicePaths::kLiveStream), "admin", "80706"), 0);
  std::thread closer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    instance_->Close(1);
  });
  std::vector<BYTE> buffer(4096);
  DWORD status = 0;
  DWORD count = 0;
  const auto start = std::chrono::steady_clock::now();
  // Non-fatal checks on purpose up to join(): a fatal one would return with the thread still
  // joinable, which ends the whole program.
  EXPECT_NE(instance_->Query(buffer.data(), static_cast<DWORD>(buffer.size()), &status, &count), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));  // well before the 3 s time-out
  closer.join();
  device_->Faults().stall = false;
}

// Here nobody closes the instance, so only the time-out can end the wait. The query must fail and
// report no bytes.
TEST_F(SecureModule, StalledStreamTimesOut) {
  device_->Faults().stall = true;
  ASSERT_EQ(Open(std::string(DevicePaths::kLiveStream), "admin", "80706"), 0);
  std::vector<BYTE> buffer(4096);
  DWORD status = 0;
  DWORD count = 0;
  EXPECT_NE(instance_->Query(buffer.data(), static_cast<DWORD>(buffer.size()), &status, &count), 0);
  EXPECT_EQ(count, 0u);
  device_->Faults().stall = false;
}

// A null and an empty host are both refused. With no connection set up, sending and querying on
// the same instance must fail too, rather than wait or crash.
TEST_F(SecureModule, RefusesConnectWithoutHost) {
  EXPECT_NE(instance_->Connect(nullptr, 443, 0, 0, 0, 1), 0);
  EXPECT_NE(instance_->Connect("", 443, 0, 0, 0, 1), 0);
  EXPECT_NE(instance_->Send("/x", 1, 0), 0);
  DWORD status = 0;
  DWORD count = 0;
  EXPECT_NE(instance_->Query(nullptr, 0, &status, &count), 0);
}

}  // namespace
