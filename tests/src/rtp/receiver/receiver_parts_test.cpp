// The receiver's parts on their own: the keep-alive bookkeeping, what it reads from the
// device's parameters, the random numbers of its timer names and SSRC, its sockets (64 on one
// event; the multicast hop limit of IPv6 reports) and the report destination rule.
#include <thread>

#include "receiver_fixture.h"
#include "rtp/receiver/device_parameters.h"
#include "rtp/receiver/keep_alive_monitor.h"
#include "rtp/receiver/rtcp_destination.h"
#include "rtp/receiver/rtcp_sockets.h"
#include "rtp/receiver/rtp_socket_set.h"
#include "common/random_value.h"
#include "rtp/session/session_random.h"

namespace rtp_receiver_test {
namespace {

// ---- keep-alive ----------------------------------------------------------------------

struct KeepAliveCase {
  const char* what;
  // Retries the monitor may make after one failed tick before it goes back to waiting for the next
  // tick; 0 allows none.
  LONG retryCount;
  const char* events;    // T tick, R retry; upper case answered, lower case not
  const char* expected;  // S for 200, B for 201, in order
};

// Every row starts with a fresh monitor. Example, last row: in "tRtr" the R is the sole answer, so
// it must give the B, and the S before it must come from the first t. The t and r after the answer
// therefore post nothing.
const KeepAliveCase kKeepAliveCases[] = {
    {"a device that answers is never reported", 3, "TTTRT", ""},
    {"silent at the first failed tick, again after the first retry, back once", 3, "trrrrrtRT", "SSB"},
    {"no retries: reported once, back at the next tick", 0, "trtT", "SB"},
    {"later silent ticks are reported again from the third failure", 1, "trtrtT", "SSB"},
    {"after a retry that answered the count goes on", 2, "tRtr", "SB"},
};

class KeepAlive : public ::testing::TestWithParam<KeepAliveCase> {};

// Replays a row's events on one monitor and gathers the flags of the returned steps into a string.
// The loop only feeds answers in; no time passes, so the 1000 ms interval is not waited for.
TEST_P(KeepAlive, PostsWhatTheHostMustHear) {
  const KeepAliveCase& c = GetParam();
  CKeepAliveMonitor monitor(c.retryCount, 1000);
  std::string posted;
  for (const char* e = c.events; *e != '\0'; ++e) {
    const BOOL answered = *e == 'T' || *e == 'R';
    // Any letter other than T or t goes to OnRetry, so a row may hold only the four letters named
    // above.
    const CKeepAliveMonitor::Step step = (*e == 'T' || *e == 't') ? monitor.OnTick(answered) : monitor.OnRetry(answered);
    // S is added before B, so a step that set both flags would read "SB".
    if (step.postSilent) posted += 'S';
    if (step.postBack) posted += 'B';
    // After an answer the loop waits for the next tick; after a failure, the retry interval
    // (unless the retries of this tick are used up).
    if (answered) {
      // The streamed difference is the zero-based index of the event, which finds the failing
      // letter in the row.
      EXPECT_EQ(monitor.WaitMs(), INFINITE) << e - c.events;
    }
  }
  // The comparison fixes the number and order of the notices, not the event that caused them,
  // since answered and silent events without a notice add nothing.
  EXPECT_EQ(posted, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeepAlive, ::testing::ValuesIn(kKeepAliveCases),
                         [](const ::testing::TestParamInfo<KeepAliveCase>& info) {
                           // GoogleTest accepts letters, digits and underscores in a parameter
                           // name and wants the names of a suite to be unique. Two rows may
                           // therefore not differ in punctuation alone: "no retries: reported"
                           // becomes "no_retries__reported".
                           std::string name;
                           // isalnum is defined for unsigned char values and EOF, so the texts of
                           // the table have to stay plain ASCII.
                           for (const char* p = info.param.what; *p != '\0'; ++p) name += std::isalnum(*p) ? *p : '_';
                           return name;
                         });

TEST(KeepAliveWaits, AFailedTickWaitsTheRetryIntervalUntilTheRetriesAreUsedUp) {
  // One retry is allowed. The waits are then INFINITE before the first tick, 2500 ms after the
  // failed tick, and INFINITE again once that retry has failed too.
  CKeepAliveMonitor monitor(1, 2500);
  EXPECT_EQ(monitor.WaitMs(), INFINITE);
  monitor.OnTick(FALSE);
  EXPECT_EQ(monitor.WaitMs(), 2500u);
  monitor.OnRetry(FALSE);
  // With the retries used up the loop must sleep until the next tick; a finite wait here would
  // make it retry without end.
  EXPECT_EQ(monitor.WaitMs(), INFINITE);
}

// ---- device parameters ---------------------------------------------------------------

CSettingsMap Parameters(const std::string& text) {
  // The length is passed along with the text, and the map is handed back by value, so a row's page
  // can be parsed inside the call that uses it.
  CSettingsMap map;
  map.Parse(text.data(), text.size());
  return map;
}

TEST(DeviceParameters, MulticastAddressFromItsOctetsOrWhole) {
  struct Case {
    // The pages also vary in form: the first ends its lines with CR LF, the second leaves the last
    // line open, and the third uses a bare LF.
    const char* page;
    const char* address;
    // A page without iMultiPort gives 0.
    LONG port;
    // TRUE needs the exact word "multi": "multicast" gives FALSE, and so does a page without
    // sDelivery.
    BOOL multicasting;
  };
  const Case cases[] = {
      {"sDelivery=multi\r\niMultiAdd1=239\r\niMultiAdd2=1\r\niMultiAdd3=2\r\niMultiAdd4=3\r\niMultiPort=6000\r\n",
       "239.1.2.3", 6000, TRUE},
      {"sDelivery=uni\r\niMultiAdd1=-\r\niMultiAdd=239.9.9.9\r\niMultiPort=7000", "239.9.9.9", 7000, FALSE},
      {"iMultiAdd1=239\niMultiAdd2=5\niMultiAdd3=-1\niMultiAdd4=9\niMultiAdd=224.1.1.1", "239.5.", 0, FALSE},
      {"sDelivery=multicast\r\n", "...", 0, FALSE},
  };
  for (const Case& c : cases) {
    const DeviceMulticast found = ParseMulticastParameters(Parameters(c.page));
    EXPECT_EQ(found.address, c.address) << c.page;
    EXPECT_EQ(found.port, c.port) << c.page;
    EXPECT_EQ(found.multicasting, c.multicasting) << c.page;
  }
}

TEST(DeviceParameters, LiveCodecOfTheChannelInTheSecondRequest) {
  struct Case {
    const char* page;
    // The CAM number picks the parameter of the channel: both CAM=2 and CAM=02 read
    // LIVE_COMP_02CH. The number may be ended by an ampersand or by the end of the text; an empty
    // or absent CAM gives kCannotTell.
    const char* url;
    LiveCodecAnswer answer;
    // JPEG is 0 and MPEG4 is 1 whatever the model. H264 needs the MODEL line as well: it gives 2
    // or 3 for the models listed here, and kCannotTell for the unknown "ZZ".
    LONG codec;
  };
  const Case cases[] = {
      {"LIVE_COMP_02CH=JPEG", "/live?CAM=2&X=1", LiveCodecAnswer::kKnown, 0},
      {"LIVE_COMP_02CH=MPEG4", "/live?CAM=02&X=1", LiveCodecAnswer::kKnown, 1},
      {"LIVE_COMP_01CH=H264\r\nMODEL=QM-H0800", "/live?CAM=1&", LiveCodecAnswer::kKnown, 2},
      {"LIVE_COMP_01CH=H264\r\nMODEL=KO-R0400", "/live?CAM=1&", LiveCodecAnswer::kKnown, 3},
      {"LIVE_COMP_01CH=H264\r\nMODEL=PX-N0800", "/live?CAM=1&", LiveCodecAnswer::kKnown, 3},
      {"LIVE_COMP_01CH=H264\r\nMODEL=ZZ", "/live?CAM=1&", LiveCodecAnswer::kCannotTell, -1},
      {"LIVE_COMP_01CH=MJPG", "/live?CAM=1&", LiveCodecAnswer::kCannotTell, -1},
      {"LIVE_COMP_01CH=JPEG", "/live?CAM=1", LiveCodecAnswer::kKnown, 0},
      {"LIVE_COMP_01CH=JPEG", "/live?CAM=&X=1", LiveCodecAnswer::kCannotTell, -1},
      {"LIVE_COMP_01CH=JPEG", "/live?X=1&", LiveCodecAnswer::kCannotTell, -1},
  };
  for (const Case& c : cases) {
    // Set before each call, because the kCannotTell rows expect -1 afterwards: an undecided answer
    // must not leave a codec number behind.
    LONG codec = -1;
    EXPECT_EQ(LiveCodecOf(Parameters(c.page), c.url, &codec), c.answer) << c.page << " " << c.url;
    EXPECT_EQ(codec, c.codec) << c.page << " " << c.url;
  }
}

// ---- random numbers -------------------------------------------------------------------

TEST(SessionRandom, EveryThreadDrawsAndDrawsDiffer) {
  // A mutex left owned by the first thread that drew would give every other thread 0.
  const DWORD first = DrawSessionRandom();
  // Zero is the value of a failed draw, so a thread that got nothing fails the comparison with 0
  // below.
  DWORD second = 0;
  DWORD third = 0;
  // Two draws on one other thread show that its sequence advances; comparing them with the first
  // draw shows that the threads do not repeat each other.
  std::thread other([&] {
    second = DrawSessionRandom();
    third = DrawSessionRandom();
  });
  // The join comes before the checks because the other thread writes second and third without a
  // lock.
  other.join();
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(second, third);
  EXPECT_NE(first, second);
}

TEST(SessionRandom, TwoReceiversNeverShareATimer) {
  HANDLE timers[8] = {};
  for (HANDLE& timer : timers) {
    // The name has to differ for each timer: Windows opens the existing object when a timer name
    // is already in use, and two handles would then stand for one timer.
    timer = CreateUniqueNamedTimer("RECEIVER_TIMER_%X");
    ASSERT_NE(timer, nullptr);
  }
  // Each timer is its own: arming one leaves the others unsignalled.
  LARGE_INTEGER now{};
  // A negative due time is relative and counts units of 100 ns, so -1 is due practically at once.
  now.QuadPart = -1;
  ASSERT_TRUE(SetWaitableTimer(timers[0], &now, 0, nullptr, nullptr, FALSE));
  EXPECT_EQ(WaitForSingleObject(timers[0], 5000), WAIT_OBJECT_0);
  // The seven waits of 20 ms take about 140 ms when all time out, as they should.
  for (int i = 1; i < 8; ++i) EXPECT_EQ(WaitForSingleObject(timers[i], 20), static_cast<DWORD>(WAIT_TIMEOUT)) << i;
  for (HANDLE timer : timers) CloseHandle(timer);
}

TEST(SessionRandom, TheSubtractiveGeneratorStaysInItsRange) {
  CSubtractiveRandom generator;
  generator.Seed(-12345);
  // Both extremes start at the opposite end of the range, so the first draw replaces them.
  double low = 1.0;
  double high = 0.0;
  // With evenly spread values about 100 of the 100000 draws fall below 0.001 and as many above
  // 0.999, so the two limits after the loop are met with a wide margin.
  for (int i = 0; i < 100000; ++i) {
    const double x = generator.Next();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    low = std::min(low, x);
    high = std::max(high, x);
  }
  EXPECT_LT(low, 0.001);
  EXPECT_GT(high, 0.999);
  // The same seed gives the same sequence.
  CSubtractiveRandom again;
  // Two fresh generators are compared draw by draw. Exact equality of the doubles is right here,
  // since the same steps on the same state give the same bits.
  CSubtractiveRandom reference;
  again.Seed(-12345);
  reference.Seed(-12345);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(again.Next(), reference.Next());
}

// ---- sockets ---------------------------------------------------------------------------

TEST(ReceiveSockets, SixtyFourSocketsAndTheStopEventInOneWait) {
  const LONG port = FreePortPair();
  // One address more than there are slots. The vector gets its full size at once because the list
  // entries keep pointers to its elements, which growth would move.
  std::vector<SOCKADDR_IN> addresses(CRtpSocketSet::kMaxSlots + 1);
  std::vector<ADDRINFOA> list(addresses.size());
  for (size_t i = 0; i < addresses.size(); ++i) {
    addresses[i] = SOCKADDR_IN{};
    addresses[i].sin_family = AF_INET;
    addresses[i].sin_port = htons(static_cast<WORD>(port));
    addresses[i].sin_addr.s_addr = htonl(0x7F000001u + static_cast<ULONG>(i));  // 127.0.0.1 to 127.0.0.65
    list[i] = ADDRINFOA{};
    list[i].ai_family = AF_INET;
    list[i].ai_socktype = SOCK_DGRAM;
    list[i].ai_addr = reinterpret_cast<SOCKADDR*>(&addresses[i]);
    list[i].ai_addrlen = sizeof(SOCKADDR_IN);
    // The entries are chained as getaddrinfo would chain them, with a null link after the last.
    list[i].ai_next = i + 1 < list.size() ? &list[i + 1] : nullptr;
  }
  CRtpSocketSet sockets;
  ASSERT_TRUE(sockets.OpenAddressList(list.data(), FALSE, ""));
  ASSERT_EQ(sockets.Count(), CRtpSocketSet::kMaxSlots);  // the 65th address is not taken
  // An auto-reset event, not signalled at first, so the first wait below can be ended by the
  // sockets alone.
  HANDLE stop = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  UdpPeer sender;
  ASSERT_TRUE(sender.SendTo(static_cast<WORD>(port), {0x80, 0, 0, 1}, "127.0.0.64"));
  // A Windows wait takes at most 64 handles. Sixty-four sockets with an event each would leave no
  // room for the stop event, hence one event for the whole set. The stop event is first because a
  // wait reports the lowest signalled index.
  const HANDLE handles[2] = {stop, sockets.Event()};
  ASSERT_EQ(WSAWaitForMultipleEvents(2, handles, FALSE, 10000, FALSE), WSA_WAIT_EVENT_0 + 1);
  int ready = -1;
  for (int slot = 0; slot < sockets.Count(); ++slot) {
    WSANETWORKEVENTS events{};
    // The shared event does not tell which socket is ready, so each one is asked for its record.
    // The call clears that record; the null event handle leaves the shared event as it is.
    ASSERT_EQ(WSAEnumNetworkEvents(sockets.Socket(slot), nullptr, &events), 0);
    if (events.lNetworkEvents & FD_READ) ready = slot;
  }
  EXPECT_EQ(ready, CRtpSocketSet::kMaxSlots - 1);
  SetEvent(stop);
  // Index 0 is reported even if the socket event is still set, so waiting datagrams cannot delay a
  // stop.
  EXPECT_EQ(WSAWaitForMultipleEvents(2, handles, FALSE, 0, FALSE), WSA_WAIT_EVENT_0);
  CloseHandle(stop);
  EXPECT_GT(sockets.GrantedReceiveBuffer(), 0);
}

TEST(ReceiveSockets, AFailingStepClosesWhatTheCallMade) {
  const LONG port = FreePortPair();
  UdpPeer squatter(AF_INET, static_cast<WORD>(port), "127.0.0.2");
  SOCKADDR_IN addresses[2] = {};
  ADDRINFOA list[2] = {};
  for (int i = 0; i < 2; ++i) {
    addresses[i].sin_family = AF_INET;
    addresses[i].sin_port = htons(static_cast<WORD>(port));
    addresses[i].sin_addr.s_addr = htonl(0x7F000001u + static_cast<ULONG>(i));
    list[i].ai_family = AF_INET;
    list[i].ai_socktype = SOCK_DGRAM;
    list[i].ai_addr = reinterpret_cast<SOCKADDR*>(&addresses[i]);
    list[i].ai_addrlen = sizeof(SOCKADDR_IN);
  }
  // The link of the second entry is null from the initialisation and ends the list.
  list[0].ai_next = &list[1];
  CRtpSocketSet sockets;
  EXPECT_FALSE(sockets.OpenAddressList(list, FALSE, ""));
  EXPECT_EQ(sockets.Count(), 0);
  // The cause must outlast the clean-up: closing the first socket may not overwrite the stored
  // error.
  EXPECT_EQ(sockets.LastError(), WSAEADDRINUSE);
  UdpPeer reuse(AF_INET, static_cast<WORD>(port), "127.0.0.1");  // the first one was closed again
  EXPECT_EQ(reuse.Port(), static_cast<WORD>(port));
}

TEST(RtcpSendSocket, CarriesTheTimeToLiveAtEachFamilysOwnLevel) {
  for (BOOL ipv6 : {FALSE, TRUE}) {
    int error = 0;
    const SOCKET socket = OpenRtcpSendSocket(ipv6, TRUE, 16, FALSE, 0, &error);
    ASSERT_NE(socket, INVALID_SOCKET) << error;
    // A set option has to show as 16; the system's default for both families is 1, so an option
    // set at the wrong level would be noticed.
    int hops = 0;
    int length = sizeof hops;
    ASSERT_EQ(getsockopt(socket, ipv6 ? IPPROTO_IPV6 : IPPROTO_IP, ipv6 ? IPV6_MULTICAST_HOPS : IP_MULTICAST_TTL,
                         reinterpret_cast<char*>(&hops), &length),
              0);
    EXPECT_EQ(hops, 16) << (ipv6 ? "IPv6 hop limit" : "IPv4 time to live");
    closesocket(socket);
  }
}

// ---- report destination -----------------------------------------------------------------

SOCKADDR_STORAGE From(const char* host, WORD port) {
  SOCKADDR_STORAGE address{};
  // A colon occurs in IPv6 text but not in dotted IPv4 text, so it decides the family. The result
  // of inet_pton is not looked at: callers must pass numeric addresses, or the address stays zero.
  if (std::strchr(host, ':') != nullptr) {
    auto* in6 = reinterpret_cast<SOCKADDR_IN6*>(&address);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(port);
    inet_pton(AF_INET6, host, &in6->sin6_addr);
  } else {
    auto* in = reinterpret_cast<SOCKADDR_IN*>(&address);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    inet_pton(AF_INET, host, &in->sin_addr);
  }
  return address;
}

TEST(ReportDestination, FollowsOnlyTheDevice) {
  CRtcpDestination destination;
  // The two helpers play one datagram each, RTP from port 40000 and RTCP from 40001. The validated
  // flag tells whether the source has left probation.
  auto rtp = [&](const char* host, DWORD ssrc, BOOL validated) {
    const SOCKADDR_STORAGE from = From(host, 40000);
    destination.OnRtpSource(reinterpret_cast<const SOCKADDR*>(&from), sizeof from, ssrc, validated);
  };
  auto rtcp = [&](const char* host, DWORD ssrc) {
    const SOCKADDR_STORAGE from = From(host, 40001);
    destination.OnRtcpSource(reinterpret_cast<const SOCKADDR*>(&from), sizeof from, ssrc);
  };
  destination.Reset(FALSE, FALSE, "0.0.0.0", "");
  EXPECT_EQ(destination.Text(), "");
  rtcp("198.51.100.4", 7);
  EXPECT_EQ(destination.Text(), "") << "an RTCP compound of a stream not yet heard";
  rtp("192.0.2.7", 7, FALSE);
  EXPECT_EQ(destination.Text(), "") << "a source still in probation";
  rtp("192.0.2.7", 7, TRUE);
  EXPECT_EQ(destination.Text(), "192.0.2.7");
  rtp("203.0.113.9", 8, TRUE);
  rtcp("203.0.113.9", 8);
  rtp("::1", 7, TRUE);
  EXPECT_EQ(destination.Text(), "192.0.2.7");
  SOCKADDR_STORAGE to{};
  int length = 0;
  ASSERT_TRUE(destination.Address(5001, &to, &length));
  // The port is the one asked for, not the 40000 that the RTP came from.
  EXPECT_EQ(ntohs(reinterpret_cast<SOCKADDR_IN&>(to).sin_port), 5001);
  // A numeric device address is the destination from the start, and only it.
  destination.Reset(FALSE, FALSE, "0.0.0.0", "192.0.2.50");
  EXPECT_EQ(destination.Text(), "192.0.2.50");
  rtp("192.0.2.7", 7, TRUE);
  EXPECT_EQ(destination.Text(), "192.0.2.50");
  // A unicast address the host gave stands until the device is heard.
  destination.Reset(FALSE, FALSE, "192.0.2.60", "camera.local");
  // "camera.local" is not numeric and cannot serve as the destination itself, so the host's
  // address is used for now.
  EXPECT_EQ(destination.Text(), "192.0.2.60");
  // Multicast: the group, whoever sends.
  destination.Reset(TRUE, TRUE, "ff15::9", "");
  rtp("fd00::2", 7, TRUE);
  EXPECT_EQ(destination.Text(), "ff15::9");
}

// ---- camera reception settings -------------------------------------------------------------

class CameraReception : public ReceiverTest {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    MakeReceiver(Build::kCamera);
  }
  void Parameters(const std::string& text) {
    // ParseParameters takes a pointer to writable characters, hence the copy.
    std::string copy = text;
    ASSERT_EQ(http_->ParseParameters(copy.data(), static_cast<LONG>(copy.size())), S_OK);
  }
};

TEST_F(CameraReception, SessionCodesComeBackAsTheResult) {
  // The result is the code minus 10: session text "-4" gives -14 and "-1" gives -11. These are
  // negative HRESULTs, so FAILED holds for them.
  for (int code = -4; code <= -1; ++code) {
    PutText(&ILiveHTTP_Sender::put_SessionId, std::to_string(code));
    EXPECT_EQ(receiver_->StartReceive(), static_cast<HRESULT>(code - 10));
  }
  // Preset to 1 so that a getter that writes nothing fails the test.
  LONG receiving = 1;
  ASSERT_EQ(receiver_->get_Receiving(&receiving), S_OK);
  EXPECT_EQ(receiving, 0);
}

TEST_F(CameraReception, AMulticastingDeviceSetsGroupAndPortAndAUnicastOneEmptiesTheAddress) {
  Parameters("sDelivery=multi\r\niMultiAdd1=239\r\niMultiAdd2=1\r\niMultiAdd3=2\r\niMultiAdd4=3\r\niMultiPort=6000\r\n");
  // Starts from unicast, so the 1 read back below must come from the device's parameters.
  ASSERT_EQ(receiver_->put_Multicast(0), S_OK);
  ASSERT_EQ(receiver_->put_DeliveryMode(1), S_OK);
  receiver_->StartReceive();  // the join itself needs a multicast route (the multicast tests have one)
  receiver_->StopReceive();
  EXPECT_EQ(Multicast(), 1);
  EXPECT_EQ(MulticastAddress(), "239.1.2.3");
  EXPECT_EQ(Port(), 6000);

  Parameters("sDelivery=uni\r\n");
  ASSERT_EQ(receiver_->put_DeliveryMode(0), S_OK);
  // The first half left port 6000 behind, which something else may hold; this start has to
  // succeed, so it takes a free pair.
  ASSERT_EQ(receiver_->put_Port(FreePortPair()), S_OK);
  ASSERT_EQ(receiver_->StartReceive(), S_OK);
  EXPECT_EQ(Multicast(), 0);
  EXPECT_EQ(MulticastAddress(), "");
  EXPECT_EQ(receiver_->StopReceive(), S_OK);
}

}  // namespace
}  // namespace rtp_receiver_test
