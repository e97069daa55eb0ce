// The receivers' settings interfaces: bounds, the two text kinds, clamps, defaults of each
// build, the twin entries of IJpegHttpSender, pages and identifiers.
#include <cmath>
#include <cstring>
#include <string>

#include "live_fixture.h"
#include "lumora/lumora.h"

using namespace jpeg_live_test;
using devicesim::DeviceKind;

namespace {

// Tests the settings of a recorder build with no device started and no Configure call, so every
// test begins with the build's own defaults and nothing here depends on a network answer.
class Settings : public LiveTest {
 protected:
  void SetUp() override {
    LiveTest::SetUp();
    MakeReceiver(DeviceKind::kRecorder);
  }
};

// One setting with its setter, its getter and its inclusive bounds, held as member pointers so
// that a single loop can check them all. The calling convention is part of the pointer type and
// has to match the interface's declaration.
struct RangeCase {
  const char* name;
  HRESULT (STDMETHODCALLTYPE IJpegHttpReceiver::*put)(LONG);
  HRESULT (STDMETHODCALLTYPE IJpegHttpReceiver::*get)(LONG*);
  LONG low;
  LONG high;
};

}  // namespace

TEST_F(Settings, NumbersOutsideTheirBoundsAreRefusedAndKept) {
  const RangeCase cases[] = {
      {"proxy mode", &IJpegHttpReceiver::put_ProxyMode, &IJpegHttpReceiver::get_ProxyMode, 0, 2},
      {"http port", &IJpegHttpReceiver::put_HttpPort, &IJpegHttpReceiver::get_HttpPort, 0, 65535},
      {"proxy port", &IJpegHttpReceiver::put_ProxyPort, &IJpegHttpReceiver::get_ProxyPort, 0, 65535},
      {"retry count", &IJpegHttpReceiver::put_RetryCount, &IJpegHttpReceiver::get_RetryCount, -1, 255},
      {"retry interval", &IJpegHttpReceiver::put_RetryInterval, &IJpegHttpReceiver::get_RetryInterval, 0, 600},
      {"frame rate period", &IJpegHttpReceiver::put_FrameRatePeriod, &IJpegHttpReceiver::get_FrameRatePeriod, 0, 60},
      {"first frame notify", &IJpegHttpReceiver::put_FirstFrameNotify, &IJpegHttpReceiver::get_FirstFrameNotify, 0, 1},
  };
  // The order matters: the upper bound is the last value accepted, so after the two refusals the
  // getter has to return it. For the proxy mode, 0 and 2 are taken, -1 and 3 are refused, and 2 is
  // read back.
  for (const RangeCase& c : cases) {
    EXPECT_EQ((receiver_->*c.put)(c.low), S_OK) << c.name;
    EXPECT_EQ((receiver_->*c.put)(c.high), S_OK) << c.name;
    EXPECT_EQ((receiver_->*c.put)(c.low - 1), E_FAIL) << c.name;
    EXPECT_EQ((receiver_->*c.put)(c.high + 1), E_FAIL) << c.name;
    // No case has 12345 as its upper bound, so a getter that writes nothing is noticed.
    LONG value = 12345;
    EXPECT_EQ((receiver_->*c.get)(&value), S_OK) << c.name;
    EXPECT_EQ(value, c.high) << c.name;
  }
  EXPECT_EQ(receiver_->put_HttpTimeout(-1), E_FAIL);
  EXPECT_EQ(receiver_->put_HttpTimeout(0), S_OK);
}

TEST_F(Settings, DefaultsOfTheRecorderBuild) {
  LONG value = 0;
  const std::pair<HRESULT (STDMETHODCALLTYPE IJpegHttpReceiver::*)(LONG*), LONG> defaults[] = {
      {&IJpegHttpReceiver::get_RetryCount, 2},  {&IJpegHttpReceiver::get_ProxyMode, 0},
      {&IJpegHttpReceiver::get_RetryInterval, 30}, {&IJpegHttpReceiver::get_HttpPort, 80},
      {&IJpegHttpReceiver::get_ProxyPort, 80},  {&IJpegHttpReceiver::get_HttpTimeout, 10},
      {&IJpegHttpReceiver::get_FrameRatePeriod, 10}, {&IJpegHttpReceiver::get_DeviceControl, 1},
  };
  // Read before any setter has run; a changed default in the recorder build shows up here.
  for (const auto& [get, expected] : defaults) {
    ASSERT_EQ((receiver_->*get)(&value), S_OK);
    EXPECT_EQ(value, expected);
  }
  char text[256] = {};
  ASSERT_EQ(sender_->get_UserName(text), S_OK);
  EXPECT_STREQ(text, "ADMIN");
  ASSERT_EQ(sender_->get_Password(text), S_OK);
  EXPECT_STREQ(text, "80706");
  double rate = 0;
  ASSERT_EQ(sender_->get_PlayRate(&rate), S_OK);
  EXPECT_EQ(rate, 1.0);
}

TEST_F(Settings, CameraBuildDefaultsToItsOwnUser) {
  // SetUp has already made a recorder receiver, which has to go before the camera build takes its
  // place in the fixture.
  ReleaseAll();
  MakeReceiver(DeviceKind::kCamera);
  char text[256] = {};
  ASSERT_EQ(sender_->get_UserName(text), S_OK);
  EXPECT_STREQ(text, "admin");
}

TEST_F(Settings, LongTextsAreRefusedByKindRAndIgnoredByKindI) {
  std::string kept = "proxy.example";
  ASSERT_EQ(receiver_->put_ProxyAddress(kept.data()), S_OK);
  // The proxy address setter answers S_OK to a text that is too long or null but keeps the old
  // one, while the user name setter answers E_FAIL. The limit is 255 characters, which with the
  // terminator fill a 256-byte buffer.
  std::string longText(300, 'p');
  EXPECT_EQ(receiver_->put_ProxyAddress(longText.data()), S_OK);
  EXPECT_EQ(receiver_->put_ProxyAddress(nullptr), S_OK);
  char text[256] = {};
  ASSERT_EQ(receiver_->get_ProxyAddress(text), S_OK);
  EXPECT_EQ(std::string(text), kept);
  EXPECT_EQ(sender_->put_UserName(longText.data()), E_FAIL);
  std::string exactly255(255, 'u');
  EXPECT_EQ(sender_->put_UserName(exactly255.data()), S_OK);
  std::string exactly256(256, 'u');
  EXPECT_EQ(sender_->put_UserName(exactly256.data()), E_FAIL);
}

TEST_F(Settings, TextGettersWriteAtMost256Bytes) {
  // Longer than any setter takes (texts the receiver builds itself could grow so): the getter
  // still writes no more than the caller's 256 bytes.
  {
    // Writes the setting directly, since the setters would not take 280 characters. The lock
    // guards the shared settings, and the block ends before the getter is called.
    CAutoLock guard(&filter_->State()->settingsLock);
    filter_->State()->settings.liveStreamUrl = CString('z', 280);
  }
  // The 44 bytes beyond the 256 allowed keep their '#' unless the getter writes too far. The 280
  // characters are cut to 255 plus the terminator.
  char buffer[300];
  std::memset(buffer, '#', sizeof buffer);
  ASSERT_EQ(sender_->get_LiveStreamUrl(buffer), S_OK);
  EXPECT_EQ(std::strlen(buffer), 255u);
  for (size_t i = 256; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << i;
}

TEST_F(Settings, PlaybackNumbersAreClampedOrStoredWhole) {
  EXPECT_EQ(sender_->put_PlaySpeed(0.5), E_FAIL);
  // The fraction is dropped, so 2.7 is stored as 2; 0.5 is refused outright instead of being
  // raised to 1.
  EXPECT_EQ(sender_->put_PlaySpeed(2.7), S_OK);
  double speed = 0;
  ASSERT_EQ(sender_->get_PlaySpeed(&speed), S_OK);
  EXPECT_EQ(speed, 2.0);
  // Too small an interval is raised to 100 and still answered with S_OK, so a caller learns the
  // value in force only by reading it back.
  EXPECT_EQ(sender_->put_FrameInterval(50), S_OK);
  LONG value = 0;
  ASSERT_EQ(sender_->get_FrameInterval(&value), S_OK);
  EXPECT_EQ(value, 100);
  // Setting this URL also changes the frame interval: RATE=5 replaces the 100 from above with 200,
  // which is 1000 / 5.
  SetText(&IJpegHttpSender::put_PlayRateUrl, sender_, "/play?RATE=5&X=1");
  ASSERT_EQ(sender_->get_FrameInterval(&value), S_OK);
  EXPECT_EQ(value, 200);
  // Step modes are clamped to 1 and 2 at either end: 0 becomes 1 and 7 becomes 2.
  EXPECT_EQ(sender_->put_StepMode(0), S_OK);
  ASSERT_EQ(sender_->get_StepMode(&value), S_OK);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(sender_->put_StepMode(7), S_OK);
  ASSERT_EQ(sender_->get_StepMode(&value), S_OK);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(sender_->put_LagThreshold(40000), S_OK);
  ASSERT_EQ(sender_->get_LagThreshold(&value), S_OK);
  EXPECT_EQ(value, 30000);
  EXPECT_EQ(sender_->put_LiveFrameRate(400), S_OK);
  ASSERT_EQ(sender_->get_LiveFrameRate(&value), S_OK);
  EXPECT_EQ(value, 300);
  EXPECT_EQ(receiver_->put_DeviceControl(5), S_OK);
  ASSERT_EQ(receiver_->get_DeviceControl(&value), S_OK);
  EXPECT_EQ(value, 1);
  // Null-safe getters.
  EXPECT_EQ(sender_->get_PlaySpeed(nullptr), S_OK);
  EXPECT_EQ(sender_->get_ThreadCommand(nullptr), S_OK);
  EXPECT_EQ(sender_->get_FrameTag4(nullptr), S_OK);
}

TEST_F(Settings, LagThresholdOfZeroOrLessClearsTheEndShown) {
  LONG value = 0;
  for (LONG zero : {0, -5}) {
    // Set anew in each round, because the setter under test has cleared it in the round before.
    filter_->State()->endShown = 1;
    EXPECT_EQ(sender_->put_LagThreshold(zero), S_OK);
    ASSERT_EQ(sender_->get_LagThreshold(&value), S_OK);
    EXPECT_EQ(value, 0) << zero;  // a negative threshold would take every picture as late
    ASSERT_EQ(sender_->get_EndShown(&value), S_OK);
    EXPECT_EQ(value, 0) << zero;
  }
  // A positive threshold has to leave the flag alone; only zero or less clears it.
  filter_->State()->endShown = 1;
  EXPECT_EQ(sender_->put_LagThreshold(500), S_OK);
  ASSERT_EQ(sender_->get_EndShown(&value), S_OK);
  EXPECT_EQ(value, 1);
}

TEST_F(Settings, PlayRateTakesFinitePacingFactorsOnly) {
  ASSERT_EQ(sender_->put_PlayRate(2.5), S_OK);
  // The accepted range is 0 to 200 inclusive. NaN needs its own care, because it compares false
  // with both bounds and would pass a check that only asks whether the value is below or above
  // them.
  for (double refused : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1.0, 200.5}) {
    EXPECT_EQ(sender_->put_PlayRate(refused), E_FAIL) << refused;
  }
  double rate = 0;
  ASSERT_EQ(sender_->get_PlayRate(&rate), S_OK);
  EXPECT_EQ(rate, 2.5);  // a refused rate leaves the setting as it was
  for (double taken : {0.0, 0.25, 200.0}) {
    EXPECT_EQ(sender_->put_PlayRate(taken), S_OK) << taken;
    ASSERT_EQ(sender_->get_PlayRate(&rate), S_OK);
    EXPECT_EQ(rate, taken);
  }
}

TEST_F(Settings, TwinEntriesChangeExactlyTheirReceiverSetting) {
  // Written through one interface and read through the other, which shows that both work on the
  // same setting. The 7 differs from the default of 2, so a setter without effect would be
  // noticed.
  ASSERT_EQ(sender_->put_RetryCount(7), S_OK);
  LONG value = 0;
  ASSERT_EQ(receiver_->get_RetryCount(&value), S_OK);
  EXPECT_EQ(value, 7);
  ASSERT_EQ(sender_->put_HttpPort(8081), S_OK);
  ASSERT_EQ(receiver_->get_HttpPort(&value), S_OK);
  EXPECT_EQ(value, 8081);
  // Read again after the port was set, to show that the port's entry did not change its neighbour.
  ASSERT_EQ(receiver_->get_RetryCount(&value), S_OK);
  EXPECT_EQ(value, 7);
  std::string suffix = ".lan";
  ASSERT_EQ(sender_->put_HostSuffix(suffix.data()), S_OK);
  char text[256] = {};
  ASSERT_EQ(receiver_->get_HostSuffix(text), S_OK);
  EXPECT_STREQ(text, ".lan");
}

TEST_F(Settings, NamesItsTwoPagesAndAnswersOnlyItsOwnIdentifiers) {
  CAUUID pages{};
  ISpecifyPropertyPages* specify = nullptr;
  ASSERT_EQ(receiver_->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify)), S_OK);
  ASSERT_EQ(specify->GetPages(&pages), S_OK);
  ASSERT_EQ(pages.cElems, 2u);
  EXPECT_TRUE(pages.pElems[0] == CLSID_JpegHttpSenderPropertyPage);
  EXPECT_TRUE(pages.pElems[1] == CLSID_JpegHttpReceiverPropertyPage);
  // The array that GetPages fills belongs to the caller, who frees it with the COM task allocator.
  CoTaskMemFree(pages.pElems);
  EXPECT_EQ(specify->GetPages(nullptr), E_POINTER);
  specify->Release();
  void* other = nullptr;
  // These two identifiers belong to another build of the receiver, so this one must not answer
  // them.
  EXPECT_EQ(receiver_->QueryInterface(IID_IJpegHttpReceiverQxcam, &other), E_NOINTERFACE);
  EXPECT_EQ(receiver_->QueryInterface(IID_IJpegHttpSenderQxcam, &other), E_NOINTERFACE);
}

TEST_F(Settings, CommandsWithoutTheirUrlsSendNothingAndAnswerAtOnce) {
  // No alive-check URL here: the alive check is not started, and the answer is S_OK.
  EXPECT_EQ(sender_->put_AliveCheck(1), S_OK);
  // Starts at 1, so the 0 expected below must come from the getter.
  LONG running = 1;
  EXPECT_EQ(sender_->get_AliveCheck(&running), S_OK);
  EXPECT_EQ(running, 0);
  EXPECT_EQ(sender_->SendCommand(nullptr), E_FAIL);
  EXPECT_EQ(sender_->put_Mask(const_cast<char*>("1000")), S_OK);
  // Two different marks, so that a write to either one, or a swap of the two, would show.
  LONG mode = 77;
  LONG step = 78;
  EXPECT_EQ(sender_->GetPlayMode(&mode, &step), S_OK);  // no session: nothing asked, nothing written
  EXPECT_EQ(mode, 77);
  EXPECT_EQ(step, 78);
  // Entries the recorder build has nothing behind.
  EXPECT_EQ(sender_->put_CameraId(nullptr), S_OK);
  EXPECT_EQ(sender_->put_BlackWhite(1), S_OK);
}

TEST_F(Settings, HostFedFramesAreCheckedAndQueued) {
  BYTE data[4] = {1, 2, 3, 4};
  JpegHostFrameRecord record{};
  record.data = data;
  record.size = sizeof data;
  record.word0 = 11;
  EXPECT_EQ(sender_->PutFrameData(&record), S_OK);
  // One byte more than 2 MiB (0x200000). The refusal has to rest on the stated size alone, since
  // the data behind the pointer is still only 4 bytes long.
  record.size = 0x200001;
  EXPECT_EQ(sender_->PutFrameData(&record), E_FAIL);
  EXPECT_EQ(sender_->PutFrameData(nullptr), E_FAIL);
  char text[32] = {};
  JpegHostFrameRecord out{};
  // The caller supplies the text buffer and must set the pointer before the call. The record
  // returned is the one accepted above, with its word0 of 11; the refused ones have left nothing
  // in the queue ahead of it.
  out.text = text;
  EXPECT_EQ(sender_->GetFrameData(&out), S_OK);
  EXPECT_EQ(out.word0, 11u);
  EXPECT_EQ(sender_->GetFrameData(nullptr), E_FAIL);
}
