// The receivers' settings: the defaults a new filter reports, the port rules that tie the three
// channels together, the address reset of the mode switch, the ranges of the numeric settings,
// the texts' limit, what is refused while a channel or the HTTP thread runs, the interfaces the
// filter answers and its pages.
#include <debugapi.h>

#include <thread>

#include "receiver_fixture.h"
#include "scoped_temp_folder.h"

namespace rtp_receiver_test {
namespace {

// Every test runs for both builds of the filter. The getters below turn interface calls into
// values that can be compared directly.
class ReceiverSettings : public ReceiverTest, public ::testing::WithParamInterface<Build> {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    MakeReceiver(GetParam());
  }
  bool Camera() const { return GetParam() == Build::kCamera; }
  std::string Address() {
    // Room for the longest text of 255 characters and its terminator. It starts as zeros, so a
    // getter that writes nothing gives an empty string.
    char text[256] = {};
    receiver_->get_MulticastAddress(text);
    return text;
  }
  std::string Address6() {
    char text[256] = {};
    receiver_->get_MulticastAddressV6(text);
    return text;
  }
  // Takes the getter as a member pointer so that one helper serves all LONG settings. The calling
  // convention is part of the pointer's type and must match that of the interface. The preset
  // -12345 exposes a getter that returns S_OK without writing.
  LONG Number(HRESULT (STDMETHODCALLTYPE ILiveHTTP_Sender::*get)(LONG*)) {
    LONG value = -12345;
    EXPECT_EQ((http_->*get)(&value), S_OK);
    return value;
  }
};

TEST_P(ReceiverSettings, ANewFilterReportsItsDefaults) {
  using S = ILiveHTTP_Sender;
  EXPECT_EQ(Number(&S::get_Port), 1502);
  EXPECT_EQ(Number(&S::get_Multicast), 1);
  EXPECT_EQ(Address(), "224.0.0.20");
  EXPECT_EQ(Address6(), "ff02:0:0:0:0:0:0:1");
  EXPECT_EQ(Number(&S::get_RtcpBandwidth), 8000);
  EXPECT_EQ(Number(&S::get_RetryCount), 3);
  EXPECT_EQ(Number(&S::get_RetryInterval), 30);
  EXPECT_EQ(Number(&S::get_HttpPort), 80);
  EXPECT_EQ(Number(&S::get_HttpTimeout), 10);
  EXPECT_EQ(Number(&S::get_KeepAliveInterval), 30);
  EXPECT_EQ(Number(&S::get_ProxyPort), 80);
  EXPECT_EQ(Number(&S::get_ProxyMode), 0);
  EXPECT_EQ(Number(&S::get_PortSearchLimit), 0);
  EXPECT_EQ(Number(&S::get_LocalPort), 0);
  EXPECT_EQ(Number(&S::get_StreamCodec), 1);
  EXPECT_EQ(Number(&S::get_DeliveryMode), 0);
  EXPECT_EQ(Number(&S::get_Receiving), 0);
  EXPECT_EQ(Number(&S::get_HttpActive), 0);
  // The user name and the port parameter's name are the two defaults that depend on the build.
  EXPECT_EQ(GetText(&S::get_UserName), Camera() ? "admin" : "ADMIN");
  EXPECT_EQ(GetText(&S::get_PortParamName), Camera() ? "my_port" : "PORT");
  EXPECT_EQ(GetText(&S::get_SessionId), "");
  LONG mode = -1;
  ASSERT_EQ(log_->get_Log(&mode), S_OK);
  EXPECT_EQ(mode, 0);
  // Preset to something other than the expected 0, as with the mode above.
  BYTE receive = 9;
  ASSERT_EQ(receiver_->get_ReceiveMode(&receive), S_OK);
  EXPECT_EQ(receive, 0);
  DWORD ssrc = 0;
  ASSERT_EQ(receiver_->get_LocalSSRC(&ssrc), S_OK);
  EXPECT_EQ(ssrc, 1000u);
  const RtpReceiverData& data = filter_->Data();
  // The RTCP ports lie on both sides of the RTP port: 1502 gives 1501 for the first and 1503 for
  // the second, and reception uses 1503.
  EXPECT_EQ(data.rtcpSend.firstPort.load(), 1501);
  EXPECT_EQ(data.rtcpSend.secondPort.load(), 1503);
  EXPECT_EQ(data.rtcpReceive.firstPort.load(), 1503);
  EXPECT_EQ(data.rtcpSend.ttl, 16);
}

TEST_P(ReceiverSettings, PortRulesTieTheThreeChannels) {
  EXPECT_EQ(receiver_->put_Port(5000), S_OK);
  EXPECT_EQ(filter_->Data().rtp.firstPort.load(), 5000);
  EXPECT_EQ(filter_->Data().rtcpSend.secondPort.load(), 5001);
  EXPECT_EQ(filter_->Data().rtcpReceive.firstPort.load(), 5001);
  // 5001 is refused for being odd. 65536 and -2 are even, so these two test the limits of the
  // range and not the parity.
  for (LONG refused : {5001L, 65536L, -2L}) EXPECT_EQ(receiver_->put_Port(refused), E_FAIL) << refused;
  // The highest port possible: its RTCP neighbour 65535 is the last that fits in 16 bits.
  EXPECT_EQ(receiver_->put_Port(65534), S_OK);
  // The local port follows the same pairing: 6000 for RTP makes 6001 the local port of both RTCP
  // channels.
  EXPECT_EQ(http_->put_LocalPort(6000), S_OK);
  EXPECT_EQ(filter_->Data().rtp.localPort, 6000);
  EXPECT_EQ(filter_->Data().rtcpSend.localPort, 6001);
  EXPECT_EQ(filter_->Data().rtcpReceive.localPort, 6001);
  // Odd, and its neighbour would be 65536, which is no longer a port.
  EXPECT_EQ(http_->put_LocalPort(65535), E_FAIL);
}

TEST_P(ReceiverSettings, TheModeSwitchReplacesAnAddressThatDoesNotFit) {
  struct Case {
    LONG from;
    const char* address;
    LONG to;
    const char* expected4;
    const char* expected6;
  };
  const Case cases[] = {
      {1, "224.0.0.20", 0, "0.0.0.0", "::"},
      {0, "192.168.0.5", 1, "224.0.0.20", "ff02:0:0:0:0:0:0:1"},
      {1, "239.1.2.3", 1, "239.1.2.3", "ff15::9"},
      {0, "192.168.0.5", 0, "192.168.0.5", "ff15::9"},
      {1, "239.255.255.255", 0, "0.0.0.0", "::"},
      {0, "240.0.0.1", 1, "224.0.0.20", "ff02:0:0:0:0:0:0:1"},
  };
  for (const Case& c : cases) {
    // The rows share one filter. Setting the mode first matters, since this switch may itself
    // replace what the previous row left; both addresses are then written anew.
    ASSERT_EQ(receiver_->put_Multicast(c.from), S_OK);
    ASSERT_EQ(receiver_->put_MulticastAddress(const_cast<char*>(c.address)), S_OK) << c.address;
    ASSERT_EQ(receiver_->put_MulticastAddressV6(const_cast<char*>("ff15::9")), S_OK);
    ASSERT_EQ(receiver_->put_Multicast(c.to), S_OK);
    EXPECT_EQ(Address(), c.expected4) << c.address << " to mode " << c.to;
    EXPECT_EQ(Address6(), c.expected6) << c.address << " to mode " << c.to;
    // The address texts of all three channels change together.
    EXPECT_EQ(filter_->Data().rtcpSend.ipv4, c.expected4);
    EXPECT_EQ(filter_->Data().rtcpReceive.ipv6, c.expected6);
  }
  EXPECT_EQ(receiver_->put_Multicast(2), E_FAIL);
  // A host name is refused: the text must be a numeric address.
  EXPECT_EQ(receiver_->put_MulticastAddress(const_cast<char*>("camera.local")), E_FAIL);
  EXPECT_EQ(receiver_->put_MulticastAddress(const_cast<char*>("::1")), S_OK);  // any family
}

TEST_P(ReceiverSettings, AnInvalidIpv6AddressIsRefusedWithoutADialog) {
  // Has to exist before the call, because it collects the debug output written while it lives.
  lumora::platform::DebugOutputCapture capture;
  EXPECT_EQ(receiver_->put_MulticastAddressV6(const_cast<char*>("not an address")), E_INVALIDARG);
  EXPECT_TRUE(capture.Contains("invalid IPv6 address"));
  // A refused text leaves the default in place.
  EXPECT_EQ(Address6(), "ff02:0:0:0:0:0:0:1");
  // Unlike put_MulticastAddress, which takes either family, this setting accepts IPv6 text alone.
  EXPECT_EQ(receiver_->put_MulticastAddressV6(const_cast<char*>("192.168.0.1")), E_INVALIDARG);
  // E_FAIL instead of E_INVALIDARG shows that a text of 256 characters is turned down for its
  // length and not as a malformed address.
  EXPECT_EQ(receiver_->put_MulticastAddressV6(const_cast<char*>(std::string(256, 'f').c_str())), E_FAIL);
}

TEST_P(ReceiverSettings, NumbersOutsideTheirRangesAreRefused) {
  using S = ILiveHTTP_Sender;
  struct Case {
    HRESULT (STDMETHODCALLTYPE S::*put)(LONG);
    LONG value;
    HRESULT expected;
  };
  // The values sit mostly at the edges: the keep-alive interval accepts 600 and refuses 0 and 601.
  // Two accepted values are less expected: -1 as a retry count, though -2 is refused, and a
  // negative HTTP timeout.
  const Case cases[] = {
      {&S::put_RtcpBandwidth, 0, E_FAIL},       {&S::put_RtcpBandwidth, 1000001, E_FAIL},
      {&S::put_RtcpBandwidth, 64000, S_OK},     {&S::put_RetryCount, -1, S_OK},
      {&S::put_RetryCount, 256, E_FAIL},        {&S::put_RetryCount, -2, E_FAIL},
      {&S::put_RetryInterval, 601, E_FAIL},     {&S::put_RetryInterval, 0, S_OK},
      {&S::put_KeepAliveInterval, 0, E_FAIL},   {&S::put_KeepAliveInterval, 600, S_OK},
      {&S::put_KeepAliveInterval, 601, E_FAIL}, {&S::put_HttpPort, 65536, E_FAIL},
      {&S::put_ProxyPort, 65536, E_FAIL},       {&S::put_ProxyMode, 3, E_FAIL},
      {&S::put_ProxyMode, 2, S_OK},             {&S::put_DeliveryMode, 4, E_FAIL},
      {&S::put_DeliveryMode, 3, S_OK},          {&S::put_PortSearchLimit, 2, E_FAIL},
      {&S::put_UseSid, 2, E_FAIL},              {&S::put_SecureMode, 2, E_FAIL},
      {&S::put_HttpTimeout, -7, S_OK},
  };
  for (const Case& c : cases) EXPECT_EQ((http_->*c.put)(c.value), c.expected) << c.value;
  // The accepted 64000 is the last bandwidth written by the table, so it is what remains.
  EXPECT_EQ(Number(&S::get_RtcpBandwidth), 64000);
  // This setter takes a pointer to its value and does not fit the table's member pointer, so it is
  // tried apart: 4 is refused and 3 is taken.
  LONG codec = 4;
  EXPECT_EQ(receiver_->put_StreamCodec(&codec), E_FAIL);
  codec = 3;
  EXPECT_EQ(receiver_->put_StreamCodec(&codec), S_OK);
  EXPECT_EQ(Number(&S::get_StreamCodec), 3);
}

TEST_P(ReceiverSettings, TextsKeepAtMost255Characters) {
  using S = ILiveHTTP_Sender;
  const std::string longest(255, 'a');
  const std::string tooLong(256, 'a');
  PutText(&S::put_LoginPageUrl, longest);
  EXPECT_EQ(GetText(&S::get_LoginPageUrl), longest);
  // The setter wants writable characters, so the constant text is copied first.
  std::string copy = tooLong;
  EXPECT_EQ(http_->put_LoginPageUrl(copy.data()), E_FAIL);
  // The refused text is not cut to 255 characters and stored; the earlier one stays whole.
  EXPECT_EQ(GetText(&S::get_LoginPageUrl), longest);
  // A null parameter or mask request is accepted and changes nothing.
  PutText(&S::put_ParameterUrl, "/param");
  EXPECT_EQ(http_->put_ParameterUrl(nullptr), S_OK);
  EXPECT_EQ(GetText(&S::get_ParameterUrl), "/param");
  EXPECT_EQ(http_->get_MaskUrl(nullptr), S_OK);
}

TEST_P(ReceiverSettings, SettingsOfRunningChannelsAreRefused) {
  // Unicast lets the start succeed without joining a group.
  ASSERT_EQ(receiver_->put_Multicast(0), S_OK);
  const LONG port = FreePortPair();
  ASSERT_EQ(receiver_->put_Port(port), S_OK);
  ASSERT_EQ(receiver_->StartReceive(), S_OK);
  EXPECT_EQ(receiver_->put_Multicast(1), E_FAIL);
  // Adding 2 keeps the port even, so the refusal comes from the running channel and not from the
  // parity rule.
  EXPECT_EQ(receiver_->put_Port(port + 2), E_FAIL);
  EXPECT_EQ(receiver_->put_MulticastAddress(const_cast<char*>("239.1.1.1")), E_FAIL);
  EXPECT_EQ(receiver_->put_PortSearchLimit(1), E_FAIL);
  EXPECT_EQ(http_->put_LocalPort(4000), E_FAIL);
  // Taken at any time: the bandwidth, the receive mode, the delivery mode.
  EXPECT_EQ(receiver_->put_RtcpBandwidth(16000), S_OK);
  EXPECT_EQ(receiver_->put_ReceiveMode(1), S_OK);
  EXPECT_EQ(receiver_->put_DeliveryMode(2), S_OK);
  EXPECT_EQ(receiver_->StopReceive(), S_OK);
}

TEST_P(ReceiverSettings, AnswersItsInterfacesButNotTheStreamControlItIsBuiltOn) {
  IUnknown* out = nullptr;
  // The base class offers this interface, so the filter has to turn the request away itself.
  EXPECT_EQ(filterUnknown_->QueryInterface(IID_IAMStreamControl, reinterpret_cast<void**>(&out)), E_NOINTERFACE);
  EXPECT_EQ(filterUnknown_->QueryInterface(IID_IRTPReceiver, nullptr), E_POINTER);
  for (const IID* iid : {&IID_IRTPReceiver, &IID_ILiveHTTP_Sender, &IID_IDOVLRTPReceiverLog, &IID_ISpecifyPropertyPages,
                         &IID_IBaseFilter, &IID_IMediaFilter, &IID_IPersist}) {
    ASSERT_EQ(filterUnknown_->QueryInterface(*iid, reinterpret_cast<void**>(&out)), S_OK);
    // A successful QueryInterface adds a reference, which has to be given back before the pointer
    // is used again.
    out->Release();
  }
  ISpecifyPropertyPages* pages = nullptr;
  ASSERT_EQ(filterUnknown_->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)), S_OK);
  CAUUID list{};
  ASSERT_EQ(pages->GetPages(&list), S_OK);
  pages->Release();
  ASSERT_EQ(list.cElems, 4u);
  const RtpReceiverBuild& build = filter_->Build();
  // The order counts as well as the number, because a property frame shows the pages in the order
  // of this array.
  EXPECT_TRUE(list.pElems[0] == *build.httpPage);
  EXPECT_TRUE(list.pElems[1] == *build.rtpPage);
  EXPECT_TRUE(list.pElems[2] == *build.rtcpPage);
  EXPECT_TRUE(list.pElems[3] == *build.logPage);
  // By the COM rule for GetPages the array belongs to the caller, who frees it with the task
  // allocator.
  CoTaskMemFree(list.pElems);
  // Preset to the opposite of the expected state, so that an unwritten result is noticed.
  FILTER_STATE state = State_Running;
  EXPECT_EQ(filter_->GetState(0, &state), S_OK);
  EXPECT_EQ(state, State_Stopped);
  EXPECT_EQ(filter_->GetState(0, nullptr), E_POINTER);
}

TEST_P(ReceiverSettings, APausedFilterCannotCueAndPausingItAgainChangesNothing) {
  BuildGraph();
  // SUCCEEDED and not S_OK, since the graph may answer S_FALSE while its change of state is still
  // under way.
  ASSERT_TRUE(SUCCEEDED(control_->Pause()));
  FILTER_STATE state = State_Stopped;
  // A success code with which a live source tells the graph that it delivers no data while paused.
  // Without it the graph would wait for a first sample that does not come.
  EXPECT_EQ(filter_->GetState(0, &state), VFW_S_CANT_CUE);
  EXPECT_EQ(state, State_Paused);
  // A Pause that did its work again would overwrite the marker.
  filter_->Data().runFlag = 7;  // a value only this test writes
  EXPECT_EQ(filter_->Pause(), S_OK);
  EXPECT_EQ(filter_->Data().runFlag.load(), 7);
  // Takes the marker away before the teardown stops the filter.
  filter_->Data().runFlag = 0;
}

TEST_P(ReceiverSettings, TheLogIsOnOnlyWithAnOpenFileAndItsFileChangesOnlyWhileOff) {
  lumora::test::TempFolder folder("lumora-rtp-log-");
  // No file has been named yet, so there is nothing to write to.
  EXPECT_EQ(log_->put_Log(1), E_FAIL);
  EXPECT_EQ(log_->put_LogFile(const_cast<char*>("")), E_FAIL);
  EXPECT_EQ(log_->put_LogFile(nullptr), E_FAIL);
  const std::string first = folder.Child("first.log");
  ASSERT_EQ(log_->put_LogFile(const_cast<char*>(first.c_str())), S_OK);
  EXPECT_EQ(log_->put_Log(2), S_OK);
  const std::string second = folder.Child("second.log");
  // Mode 2 is still on here. The same call succeeds two lines further down, once the log is off.
  EXPECT_EQ(log_->put_LogFile(const_cast<char*>(second.c_str())), E_FAIL);
  EXPECT_EQ(log_->put_Log(0), S_OK);
  EXPECT_EQ(log_->put_LogFile(const_cast<char*>(second.c_str())), S_OK);
  EXPECT_EQ(log_->put_Log(7), S_OK);  // any mode once a file is open
  char name[256] = {};
  ASSERT_EQ(log_->get_LogFile(name), S_OK);
  EXPECT_EQ(std::string(name), second);
  // A file that cannot be opened: refused, the name kept, no file open.
  ASSERT_EQ(log_->put_Log(0), S_OK);
  // The folder in this path does not exist, so the file cannot be created.
  const std::string nowhere = folder.Child("missing/folder/x.log");
  EXPECT_EQ(log_->put_LogFile(const_cast<char*>(nowhere.c_str())), E_FAIL);
  ASSERT_EQ(log_->get_LogFile(name), S_OK);
  // The name kept is the new one, though its call failed; "second" is no longer reported.
  EXPECT_EQ(std::string(name), nowhere);
  // The failed call also gave up the file that was open before, so the log can no longer be turned
  // on.
  EXPECT_EQ(log_->put_Log(1), E_FAIL);
}

INSTANTIATE_TEST_SUITE_P(Builds, ReceiverSettings, ::testing::Values(Build::kRecorder, Build::kCamera), BuildName);

}  // namespace
}  // namespace rtp_receiver_test
