// The receiver's settings without a recorder: defaults (the device account among them),
// ranges, clamping, texts of 255 and 256 characters, null pointers, and the interfaces the
// filter answers.
#include <cmath>
#include <limits>

#include "common/device_account.h"
#include "lumora/class_ids.h"
#include "recorder_fixture.h"

namespace qmxrecvtest {
namespace {

using Q = IQmxHttpReceiver;
using NumberPut = HRESULT (STDMETHODCALLTYPE Q::*)(LONG);
using NumberGet = HRESULT (STDMETHODCALLTYPE Q::*)(LONG*);

class QmxSettings : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    MakeReceiver();
  }
  LONG Number(NumberGet get) {
    LONG value = -12345;
    EXPECT_EQ((receiver_->*get)(&value), S_OK);
    return value;
  }
};

TEST_F(QmxSettings, ANewFilterHasTheDefaults) {
  EXPECT_EQ(Number(&Q::get_RetryCount), 2);
  EXPECT_EQ(Number(&Q::get_RetryInterval), 30);
  EXPECT_EQ(Number(&Q::get_Port), 80);
  EXPECT_EQ(Number(&Q::get_Timeout), 10);
  EXPECT_EQ(Number(&Q::get_ProxyMode), 0);
  EXPECT_EQ(Number(&Q::get_ProxyPort), 80);
  EXPECT_EQ(Number(&Q::get_PlayDirection), 1);
  EXPECT_EQ(Number(&Q::get_ReadMode), 0);
  EXPECT_EQ(Number(&Q::get_WaitFactor), 1);
  EXPECT_EQ(Number(&Q::get_DisplayRate), 0);
  EXPECT_EQ(Number(&Q::get_SendPlayRequests), 1);
  EXPECT_EQ(Number(&Q::get_KeepAliveInterval), 30);
  EXPECT_EQ(Number(&Q::get_ThreadCommand), 0);
  double speed = 0;
  EXPECT_EQ(receiver_->get_PlaySpeed(&speed), S_OK);
  EXPECT_EQ(speed, 1.0);
  // The account is the device account's, whose defaults are the recorders' factory values.
  EXPECT_EQ(GetText(receiver_, &Q::get_UserName), DefaultDeviceAccount().recorderUser);
  EXPECT_EQ(GetText(receiver_, &Q::get_Password), DefaultDeviceAccount().password);
  EXPECT_EQ(GetText(receiver_, &Q::get_Uid), "");
  EXPECT_EQ(GetText(receiver_, &Q::get_Key), "");
  EXPECT_EQ(filter_->PlayState(), kQmxStateIdle);
  BOOL keepAlive = TRUE;
  EXPECT_EQ(receiver_->get_KeepAlive(&keepAlive), S_OK);
  EXPECT_FALSE(keepAlive);
}

TEST_F(QmxSettings, NumbersOutOfRangeAreRefusedAndKeepTheOldValue) {
  struct Case {
    NumberPut put;
    NumberGet get;
    LONG taken;
    LONG refused;
  } const cases[] = {
      {&Q::put_RetryCount, &Q::get_RetryCount, -1, -2},       {&Q::put_RetryCount, &Q::get_RetryCount, 255, 256},
      {&Q::put_RetryInterval, &Q::get_RetryInterval, 600, 601}, {&Q::put_RetryInterval, &Q::get_RetryInterval, 0, -1},
      {&Q::put_Port, &Q::get_Port, 65535, 65536},             {&Q::put_Port, &Q::get_Port, 0, -1},
      {&Q::put_Timeout, &Q::get_Timeout, 0, -1},              {&Q::put_ProxyMode, &Q::get_ProxyMode, 2, 3},
      {&Q::put_ProxyPort, &Q::get_ProxyPort, 65535, 65536},   {&Q::put_PlayDirection, &Q::get_PlayDirection, 2, 3},
      {&Q::put_ReadMode, &Q::get_ReadMode, 1, 2},             {&Q::put_DisplayRate, &Q::get_DisplayRate, 300, 301},
      {&Q::put_SendPlayRequests, &Q::get_SendPlayRequests, 0, 2},
      {&Q::put_KeepAliveInterval, &Q::get_KeepAliveInterval, 600, 601},
      {&Q::put_KeepAliveInterval, &Q::get_KeepAliveInterval, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((receiver_->*c.put)(c.taken), S_OK) << c.taken;
    EXPECT_EQ((receiver_->*c.put)(c.refused), E_FAIL) << c.refused;
    EXPECT_EQ(Number(c.get), c.taken) << c.refused;
  }
}

TEST_F(QmxSettings, PlaySpeedKeepsItsIntegerPartUpTo96AndWaitFactorIsClamped) {
  struct Case {
    double put;
    HRESULT result;
    double kept;
  } const cases[] = {{96.5, S_OK, 96}, {150.0, S_OK, 96}, {200.0, S_OK, 96}, {2.9, S_OK, 2}, {1.0, S_OK, 1},
                     {0.5, E_FAIL, 1}, {200.5, E_FAIL, 1}, {std::numeric_limits<double>::quiet_NaN(), E_FAIL, 1}};
  for (const Case& c : cases) {
    ASSERT_EQ(receiver_->put_PlaySpeed(1.0), S_OK);
    EXPECT_EQ(receiver_->put_PlaySpeed(c.put), c.result) << c.put;
    double speed = 0;
    receiver_->get_PlaySpeed(&speed);
    EXPECT_EQ(speed, c.kept) << c.put;
  }
  for (const auto& [put, kept] : std::vector<std::pair<LONG, LONG>>{{0, 1}, {500, 96}, {-1, 96}, {40, 40}}) {
    EXPECT_EQ(receiver_->put_WaitFactor(put), S_OK);
    EXPECT_EQ(Number(&Q::get_WaitFactor), kept) << put;
  }
}

TEST_F(QmxSettings, TextsOf255AreTakenAndLongerOnesRefused) {
  const std::string fits(255, 'u');
  const std::string over(256, 'u');
  for (TextSetter put : {UrlSetter("LoginUrl"), UrlSetter("PlayStreamUrl"), UrlSetter("ModelUrl")}) {
    EXPECT_EQ(PutText(receiver_, put, fits), S_OK);
    EXPECT_EQ(PutText(receiver_, put, over), E_FAIL);
  }
  EXPECT_EQ(GetText(receiver_, &Q::get_LoginUrl), fits);
  EXPECT_EQ(PutText(receiver_, &Q::put_UserName, over), E_FAIL);
  EXPECT_EQ(PutText(receiver_, &Q::put_Key, fits), S_OK);
  EXPECT_EQ(GetText(receiver_, &Q::get_Key), fits);
  // The proxy server holds 63.
  EXPECT_EQ(PutText(receiver_, &Q::put_ProxyServer, std::string(63, 'p')), S_OK);
  EXPECT_EQ(PutText(receiver_, &Q::put_ProxyServer, std::string(64, 'p')), E_FAIL);
  EXPECT_EQ(GetText(receiver_, &Q::get_ProxyServer), std::string(63, 'p'));
  // A getter writes the text and its terminator, nothing beyond.
  char buffer[300];
  std::memset(buffer, 'x', sizeof buffer);
  ASSERT_EQ(receiver_->get_LoginUrl(buffer), S_OK);
  EXPECT_EQ(buffer[255], '\0');
  EXPECT_EQ(buffer[256], 'x');
  std::memset(buffer, 'x', sizeof buffer);
  ASSERT_EQ(receiver_->get_ProxyServer(buffer), S_OK);
  EXPECT_EQ(buffer[64], 'x');
}

TEST_F(QmxSettings, NullPointersDoNothingButTheDisplayRateAndModelUrlRefuseThem) {
  EXPECT_EQ(receiver_->put_LoginUrl(nullptr), S_OK);
  EXPECT_EQ(receiver_->get_LoginUrl(nullptr), S_OK);
  EXPECT_EQ(receiver_->get_RetryCount(nullptr), S_OK);
  EXPECT_EQ(receiver_->get_PlaySpeed(nullptr), S_OK);
  EXPECT_EQ(receiver_->get_KeepAlive(nullptr), S_OK);
  EXPECT_EQ(receiver_->get_FrameNumber(nullptr), S_OK);
  EXPECT_EQ(receiver_->get_PictureTime(nullptr), S_OK);
  EXPECT_EQ(receiver_->get_DisplayRate(nullptr), E_FAIL);
  EXPECT_EQ(receiver_->put_ModelUrl(nullptr), E_FAIL);
  EXPECT_EQ(receiver_->get_ModelUrl(nullptr), E_FAIL);
  EXPECT_EQ(receiver_->put_ReservedValue(-7), S_OK);
}

TEST_F(QmxSettings, AChangeOfDirectionEmptiesTheQueue) {
  StartRecorder();
  Configure();
  LogIn();
  BuildGraph();
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:00")), S_OK);  // the graph stopped: frames stay
  ASSERT_TRUE(WaitUntil([&] { return filter_->QueuedFrames() >= 2; }, 10000));
  ASSERT_EQ(receiver_->Pause(), S_OK);
  const LONG queued = filter_->QueuedFrames();
  EXPECT_EQ(receiver_->put_PlayDirection(1), S_OK);
  EXPECT_EQ(filter_->QueuedFrames(), queued);
  EXPECT_EQ(receiver_->put_PlayDirection(2), S_OK);
  EXPECT_EQ(filter_->QueuedFrames(), 0);
}

TEST_F(QmxSettings, InterfacesAndPages) {
  IUnknown* part = nullptr;
  EXPECT_EQ(filterUnknown_->QueryInterface(IID_IAMStreamControl, reinterpret_cast<void**>(&part)), E_NOINTERFACE);
  ISpecifyPropertyPages* pages = nullptr;
  ASSERT_EQ(filterUnknown_->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)), S_OK);
  CAUUID list{};
  ASSERT_EQ(pages->GetPages(&list), S_OK);
  ASSERT_EQ(list.cElems, 1u);
  EXPECT_TRUE(IsEqualGUID(list.pElems[0], CLSID_QmxHttpReceiverProperties));
  CoTaskMemFree(list.pElems);
  EXPECT_EQ(pages->GetPages(nullptr), E_POINTER);
  pages->Release();
  // The interface and the filter are one object.
  IUnknown* viaInterface = nullptr;
  ASSERT_EQ(receiver_->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&viaInterface)), S_OK);
  EXPECT_EQ(viaInterface, static_cast<IUnknown*>(filterUnknown_));
  viaInterface->Release();
  // The pin's name and its one media type.
  IPin* pin = filter_->GetPin(0);
  ASSERT_NE(pin, nullptr);
  PIN_INFO info{};
  ASSERT_EQ(pin->QueryPinInfo(&info), S_OK);
  EXPECT_EQ(std::u16string(info.achName), u"QMX OUT PIN");
  EXPECT_EQ(info.dir, PINDIR_OUTPUT);
  if (info.pFilter != nullptr) info.pFilter->Release();
  EXPECT_EQ(filter_->GetPinCount(), 1);
}

}  // namespace
}  // namespace qmxrecvtest
