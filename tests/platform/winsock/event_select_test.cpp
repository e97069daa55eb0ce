/*
 * Drives WSAEventSelect, WSAEnumNetworkEvents and WSAWaitForMultipleEvents over loopback sockets
 * and checks which network events are recorded, when, and with what error. The usual path is
 * select first, cause traffic, wait on the event, enumerate, then call recv, accept or send to
 * re-enable the notification. Two pieces of state matter throughout: the manual-reset event, which
 * stays signalled until something resets it, and the per-socket record, which enumeration clears.
 * The datagram tests run for IPv4 and IPv6; the TCP tests pick one family each. Failing arguments
 * of the wait and select calls are covered at the end.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/socket_helpers.h"

namespace {

using winsock_test::AddressLength;
using winsock_test::BoundSocket;
using winsock_test::Loopback;
using winsock_test::PortOf;
using winsock_test::ScopedEvent;
using winsock_test::ScopedSocket;

// Long enough for anything on a loaded machine; only a broken wake-up waits this long.
constexpr DWORD kPatience = 10000;
// How long "nothing happens" is watched for.
constexpr DWORD kQuiet = 100;

// Sends the text as one datagram, without its terminating zero, to the port the receiver is bound
// to. The function returns void because ASSERT_EQ needs that; a failed assertion leaves only this
// helper, and the calling test goes on to its own wait.
void SendTo(SOCKET receiver, int af, const char* text) {
  ScopedSocket sender(socket(af, SOCK_DGRAM, 0));
  const SOCKADDR_STORAGE to = Loopback(af, PortOf(receiver));
  ASSERT_EQ(static_cast<int>(std::strlen(text)),
            sendto(sender.get(), text, static_cast<int>(std::strlen(text)), 0,
                   reinterpret_cast<const sockaddr*>(&to), AddressLength(af)));
}

// Reads and clears what the socket has recorded. With an event given, the same call also resets
// that event; with nullptr the event keeps its state, which lets a test look at one socket without
// disturbing a shared event. EXPECT is used because an ASSERT cannot return from a function with a
// result.
WSANETWORKEVENTS Enumerate(SOCKET s, WSAEVENT event) {
  WSANETWORKEVENTS events{};
  EXPECT_EQ(0, WSAEnumNetworkEvents(s, event, &events)) << WSAGetLastError();
  return events;
}

// The parameter is the address family, so each test body below opens its sockets through af() and
// stays free of family-specific code.
class SocketEvents : public ::testing::TestWithParam<int> {
 protected:
  int af() const { return GetParam(); }
};

TEST_P(SocketEvents, WaitWakesOnDataAndTheStopEventComesFirst) {
  ScopedSocket receiver = BoundSocket(af(), SOCK_DGRAM);
  ScopedEvent network(WSACreateEvent());
  HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_EQ(0, WSAEventSelect(receiver.get(), network.get(), FD_READ));
  // The order decides the result: stop sits at index 0 and therefore wins whenever both events are
  // signalled.
  const WSAEVENT events[2] = {stop, network.get()};

  // A timeout of 0 only polls, which shows that neither event is signalled before the datagram is
  // sent.
  EXPECT_EQ(WSA_WAIT_TIMEOUT, WSAWaitForMultipleEvents(2, events, FALSE, 0, FALSE));
  SendTo(receiver.get(), af(), "packet");
  // The result is the base plus the array index, so 1 means the network event. Nothing enumerates
  // the socket here, so that event is still signalled at the next wait.
  EXPECT_EQ(WSA_WAIT_EVENT_0 + 1, WSAWaitForMultipleEvents(2, events, FALSE, kPatience, FALSE));
  // Both are signalled now; the lowest index wins, as WaitForMultipleObjects decides.
  ASSERT_TRUE(SetEvent(stop));
  EXPECT_EQ(WSA_WAIT_EVENT_0, WSAWaitForMultipleEvents(2, events, FALSE, kPatience, FALSE));
  CloseHandle(stop);
}

// Same pair of events, but with the waits in a second thread. The handshake through first_handled
// fixes the order: data wakes the first wait, the waiter consumes it, and only then is stop set
// for the second wait.
TEST_P(SocketEvents, WaitInAnotherThreadWakesOnDataThenOnStop) {
  ScopedSocket receiver = BoundSocket(af(), SOCK_DGRAM);
  ScopedEvent network(WSACreateEvent());
  HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_EQ(0, WSAEventSelect(receiver.get(), network.get(), FD_READ));
  HANDLE first_handled = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD first = 0;
  DWORD second = 0;
  std::thread waiter([&] {
    const WSAEVENT events[2] = {stop, network.get()};
    first = WSAWaitForMultipleEvents(2, events, FALSE, kPatience, FALSE);
    // Enumerating resets the network event. Without this the second wait could return index 1 at
    // once for the datagram already seen, instead of blocking until stop is set.
    WSANETWORKEVENTS recorded = Enumerate(receiver.get(), network.get());
    char buffer[16];
    // The recv re-enables FD_READ, but the only datagram is gone by then, so nothing new is
    // recorded and the network event stays reset.
    if (recorded.lNetworkEvents & FD_READ) recv(receiver.get(), buffer, sizeof(buffer), 0);
    SetEvent(first_handled);
    second = WSAWaitForMultipleEvents(2, events, FALSE, kPatience, FALSE);
  });
  // Give the waiter time to block first; the outcome does not depend on it.
  std::this_thread::sleep_for(std::chrono::milliseconds(kQuiet));
  SendTo(receiver.get(), af(), "wake");
  // Stop may be set only after the waiter has finished its first round. Set earlier, it could win
  // the first wait at index 0, and first would no longer be 1.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first_handled, kPatience));
  SetEvent(stop);
  // The join must come before first and second are read, since the waiter writes them without a
  // lock, and before the stop handle is closed, since the waiter may still be waiting on it.
  waiter.join();
  CloseHandle(first_handled);
  EXPECT_EQ(WSA_WAIT_EVENT_0 + 1, first);
  EXPECT_EQ(WSA_WAIT_EVENT_0, second);
  CloseHandle(stop);
}

TEST_P(SocketEvents, EnumerationReportsOnceAndResetsTheEvent) {
  ScopedSocket receiver = BoundSocket(af(), SOCK_DGRAM);
  ScopedEvent network(WSACreateEvent());
  ASSERT_EQ(0, WSAEventSelect(receiver.get(), network.get(), FD_READ));
  SendTo(receiver.get(), af(), "one");
  // The datagram arrives asynchronously, so the record is read only once the event says it is
  // there.
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(network.get(), kPatience));

  const WSANETWORKEVENTS recorded = Enumerate(receiver.get(), network.get());
  // Equality rather than a bit test: FD_READ must be the sole event in the record.
  EXPECT_EQ(FD_READ, recorded.lNetworkEvents);
  EXPECT_EQ(0, recorded.iErrorCode[FD_READ_BIT]);
  // Reset, and not recorded again until a recv re-enables FD_READ, though data waits.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(network.get(), kQuiet));
  // The earlier enumeration cleared the record, so a second one succeeds with an empty mask. The
  // datagram itself is still queued, as nothing has received it.
  EXPECT_EQ(0, Enumerate(receiver.get(), nullptr).lNetworkEvents);
}

// Two datagrams, one notification at a time: each recv re-enables FD_READ, and it is recorded
// again at once if more data is queued.
TEST_P(SocketEvents, RecvThatLeavesDataRecordsFdReadAgain) {
  ScopedSocket receiver = BoundSocket(af(), SOCK_DGRAM);
  ScopedEvent network(WSACreateEvent());
  ASSERT_EQ(0, WSAEventSelect(receiver.get(), network.get(), FD_READ));
  SendTo(receiver.get(), af(), "first");
  SendTo(receiver.get(), af(), "second");
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(network.get(), kPatience));
  ASSERT_EQ(FD_READ, Enumerate(receiver.get(), network.get()).lNetworkEvents);

  char buffer[16] = {};
  // Takes the 5 bytes of "first" and leaves "second" queued, so this call itself causes the next
  // FD_READ and signals the event that the enumeration above had reset.
  ASSERT_EQ(5, recv(receiver.get(), buffer, sizeof(buffer), 0));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(network.get(), kPatience));
  ASSERT_EQ(FD_READ, Enumerate(receiver.get(), network.get()).lNetworkEvents);
  ASSERT_EQ(6, recv(receiver.get(), buffer, sizeof(buffer), 0));
  // Nothing left: the recv re-enabled FD_READ but there is nothing to record.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(network.get(), kQuiet));
  // WSAEventSelect made the socket non-blocking, so a recv on the empty queue fails instead of
  // hanging the test.
  EXPECT_EQ(SOCKET_ERROR, recv(receiver.get(), buffer, sizeof(buffer), 0));
  EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
}

// The event is shared but the records are per socket, so a waiter has to enumerate each socket to
// learn which one caused the wake-up.
TEST_P(SocketEvents, OneEventServesSeveralSockets) {
  ScopedSocket rtp = BoundSocket(af(), SOCK_DGRAM);
  ScopedSocket rtcp = BoundSocket(af(), SOCK_DGRAM);
  ScopedEvent network(WSACreateEvent());
  ASSERT_EQ(0, WSAEventSelect(rtp.get(), network.get(), FD_READ));
  ASSERT_EQ(0, WSAEventSelect(rtcp.get(), network.get(), FD_READ));
  SendTo(rtcp.get(), af(), "report");
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(network.get(), kPatience));
  // The idle socket is asked first, with no event passed, so the shared event remains signalled
  // until the socket that has the data is enumerated.
  EXPECT_EQ(0, Enumerate(rtp.get(), nullptr).lNetworkEvents);
  EXPECT_EQ(FD_READ, Enumerate(rtcp.get(), network.get()).lNetworkEvents);

  // The other direction: this wait can succeed only through the second socket, because the
  // enumeration of rtcp has just reset the event.
  SendTo(rtp.get(), af(), "media");
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(network.get(), kPatience));
  EXPECT_EQ(FD_READ, Enumerate(rtp.get(), network.get()).lNetworkEvents);
}

TEST_P(SocketEvents, CancellingLeavesTheSocketNonBlockingAndTheEventQuiet) {
  ScopedSocket receiver = BoundSocket(af(), SOCK_DGRAM);
  ScopedEvent network(WSACreateEvent());
  ASSERT_EQ(0, WSAEventSelect(receiver.get(), network.get(), FD_READ));
  // Zero for FIONBIO asks for blocking mode, which is refused with WSAEINVAL as long as an event
  // selection is active.
  u_long blocking = 0;
  EXPECT_EQ(SOCKET_ERROR, ioctlsocket(receiver.get(), FIONBIO, &blocking));
  EXPECT_EQ(WSAEINVAL, WSAGetLastError());

  // An event mask of 0 cancels the selection. It does not restore blocking mode, which the last
  // recv of this test relies on.
  ASSERT_EQ(0, WSAEventSelect(receiver.get(), nullptr, 0));
  SendTo(receiver.get(), af(), "ignored");
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(network.get(), kQuiet));
  char buffer[16];
  // The datagram is delivered as usual, all 7 bytes of "ignored"; only the notification is gone.
  ASSERT_EQ(7, recv(receiver.get(), buffer, sizeof(buffer), 0));
  EXPECT_EQ(SOCKET_ERROR, recv(receiver.get(), buffer, sizeof(buffer), 0));
  EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
}

INSTANTIATE_TEST_SUITE_P(Families, SocketEvents, ::testing::Values(AF_INET, AF_INET6),
                         [](const auto& info) { return winsock_test::FamilyName(info.param); });

// Waits on the event, then hands out what the socket recorded.
WSANETWORKEVENTS WaitAndEnumerate(SOCKET s, WSAEVENT event) {
  // The address of the single parameter serves as an array of one, so index 0 is the only
  // successful result. A failed wait is reported, and the enumeration still runs to show what was
  // recorded.
  EXPECT_EQ(WSA_WAIT_EVENT_0, WSAWaitForMultipleEvents(1, &event, FALSE, kPatience, FALSE));
  return Enumerate(s, event);
}

// Follows one connection from connect to close and checks the exact mask at every stage. The steps
// depend on each other, since each enumeration must empty the record before the next stage adds to
// it.
TEST(SocketEventsTcp, ReportAcceptConnectWriteReadAndClose) {
  ScopedSocket listener = BoundSocket(AF_INET, SOCK_STREAM);
  ASSERT_EQ(0, listen(listener.get(), 4));
  ScopedEvent listen_event(WSACreateEvent());
  // The listener asks for more than FD_ACCEPT because accepted sockets take over this mask;
  // FD_WRITE on the server socket further down comes from here.
  ASSERT_EQ(0, WSAEventSelect(listener.get(), listen_event.get(), FD_ACCEPT | FD_READ | FD_WRITE |
                                                                      FD_CLOSE));

  ScopedSocket client(socket(AF_INET, SOCK_STREAM, 0));
  ScopedEvent client_event(WSACreateEvent());
  ASSERT_EQ(0, WSAEventSelect(client.get(), client_event.get(),
                              FD_CONNECT | FD_WRITE | FD_READ | FD_CLOSE));
  const SOCKADDR_STORAGE to = Loopback(AF_INET, PortOf(listener.get()));
  // The selection has made the client non-blocking, so connect fails at once with WSAEWOULDBLOCK
  // and the real outcome arrives later as FD_CONNECT.
  ASSERT_EQ(SOCKET_ERROR, connect(client.get(), reinterpret_cast<const sockaddr*>(&to),
                                  AddressLength(AF_INET)));
  ASSERT_EQ(WSAEWOULDBLOCK, WSAGetLastError());

  EXPECT_EQ(FD_ACCEPT, WaitAndEnumerate(listener.get(), listen_event.get()).lNetworkEvents);
  ScopedSocket server(accept(listener.get(), nullptr, nullptr));
  ASSERT_NE(INVALID_SOCKET, server.get());
  // The accepted socket took the listener's selection: its FD_WRITE signals the same event.
  EXPECT_EQ(FD_WRITE, WaitAndEnumerate(server.get(), listen_event.get()).lNetworkEvents);

  // A successful connect records FD_CONNECT together with FD_WRITE, as a fresh connection can take
  // data. The error slot for FD_CONNECT tells success from failure.
  const WSANETWORKEVENTS connected = WaitAndEnumerate(client.get(), client_event.get());
  EXPECT_EQ(FD_CONNECT | FD_WRITE, connected.lNetworkEvents);
  EXPECT_EQ(0, connected.iErrorCode[FD_CONNECT_BIT]);

  ASSERT_EQ(4, send(server.get(), "data", 4, 0));
  // The 4 bytes are deliberately left unread. Without a recv FD_READ is not re-enabled, so the
  // next record holds FD_CLOSE alone.
  EXPECT_EQ(FD_READ, WaitAndEnumerate(client.get(), client_event.get()).lNetworkEvents);
  server.Reset();
  const WSANETWORKEVENTS closed = WaitAndEnumerate(client.get(), client_event.get());
  EXPECT_EQ(FD_CLOSE, closed.lNetworkEvents);
  // Zero marks an orderly close; an aborted connection puts an error code in this slot instead.
  EXPECT_EQ(0, closed.iErrorCode[FD_CLOSE_BIT]);
  char buffer[8] = {};
  // Data sent before the close is still readable after FD_CLOSE. The first recv returns the 4
  // bytes, the second returns 0 for the end of the stream.
  EXPECT_EQ(4, recv(client.get(), buffer, sizeof(buffer), 0));
  EXPECT_EQ(0, recv(client.get(), buffer, sizeof(buffer), 0));
  // The end of the stream is not data: no FD_READ follows the last recv.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(client_event.get(), kQuiet));
}

TEST(SocketEventsTcp, RefusedConnectReportsFdConnectWithTheError) {
  ScopedSocket closed = BoundSocket(AF_INET6, SOCK_STREAM);
  const u_short port = PortOf(closed.get());
  // Binding a socket and closing it again yields a port number that was just free and on which
  // this test has no listener, so the connect should be refused.
  closed.Reset();
  ScopedSocket client(socket(AF_INET6, SOCK_STREAM, 0));
  ScopedEvent event(WSACreateEvent());
  ASSERT_EQ(0, WSAEventSelect(client.get(), event.get(), FD_CONNECT | FD_WRITE));
  const SOCKADDR_STORAGE to = Loopback(AF_INET6, port);
  // The return value is not checked here; the verdict is read from the FD_CONNECT error slot.
  connect(client.get(), reinterpret_cast<const sockaddr*>(&to), AddressLength(AF_INET6));
  const WSANETWORKEVENTS events = WaitAndEnumerate(client.get(), event.get());
  // FD_WRITE was selected too but must be missing, because the connection never came up.
  EXPECT_EQ(FD_CONNECT, events.lNetworkEvents);
  EXPECT_EQ(WSAECONNREFUSED, events.iErrorCode[FD_CONNECT_BIT]);
}

TEST(SocketEventsTcp, AbortedPeerReportsFdCloseWithConnReset) {
  winsock_test::TcpPair pair = winsock_test::ConnectedPair(AF_INET);
  ASSERT_NE(INVALID_SOCKET, pair.server.get());
  ScopedEvent event(WSACreateEvent());
  ASSERT_EQ(0, WSAEventSelect(pair.client.get(), event.get(), FD_READ | FD_CLOSE));
  // Linger switched on with a timeout of 0 makes the close abort the connection with a reset
  // instead of ending it in order.
  const LINGER abort{1, 0};
  setsockopt(pair.server.get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
             sizeof(abort));
  pair.server.Reset();
  const WSANETWORKEVENTS events = WaitAndEnumerate(pair.client.get(), event.get());
  EXPECT_EQ(FD_CLOSE, events.lNetworkEvents);
  EXPECT_EQ(WSAECONNRESET, events.iErrorCode[FD_CLOSE_BIT]);
}

// FD_ACCEPT is recorded once, however many connections are queued; each accept re-enables it, and
// it is recorded again only if another connection is waiting.
TEST(SocketEventsTcp, AcceptReenablesFdAcceptWhileConnectionsWait) {
  ScopedSocket listener = BoundSocket(AF_INET6, SOCK_STREAM);
  ASSERT_EQ(0, listen(listener.get(), 4));
  ScopedEvent event(WSACreateEvent());
  ASSERT_EQ(0, WSAEventSelect(listener.get(), event.get(), FD_ACCEPT));
  const SOCKADDR_STORAGE to = Loopback(AF_INET6, PortOf(listener.get()));
  ScopedSocket first(socket(AF_INET6, SOCK_STREAM, 0));
  ScopedSocket second(socket(AF_INET6, SOCK_STREAM, 0));
  // These clients have no event selection and so block in connect. That finishes before any
  // accept, since the backlog of 4 has room for both.
  for (SOCKET client : {first.get(), second.get()}) {
    ASSERT_EQ(0, connect(client, reinterpret_cast<const sockaddr*>(&to), AddressLength(AF_INET6)));
  }

  EXPECT_EQ(FD_ACCEPT, WaitAndEnumerate(listener.get(), event.get()).lNetworkEvents);
  // Recorded once: the second connection waits for an accept to re-enable FD_ACCEPT.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event.get(), kQuiet));
  ScopedSocket one(accept(listener.get(), nullptr, nullptr));
  ASSERT_NE(INVALID_SOCKET, one.get());
  EXPECT_EQ(FD_ACCEPT, WaitAndEnumerate(listener.get(), event.get()).lNetworkEvents);
  ScopedSocket two(accept(listener.get(), nullptr, nullptr));
  ASSERT_NE(INVALID_SOCKET, two.get());
  // The second accept emptied the queue, so re-enabling FD_ACCEPT records nothing.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event.get(), kQuiet));
  // The accepted sockets inherited the selection, and with it non-blocking mode.
  char buffer[4];
  EXPECT_EQ(SOCKET_ERROR, recv(two.get(), buffer, sizeof(buffer), 0));
  EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
}

// Fills the connection until send would block, checks that FD_WRITE stays away while it is full,
// then drains the peer until FD_WRITE comes back.
TEST(SocketEventsTcp, SendThatWouldBlockBringsFdWriteBackOnceThereIsRoom) {
  winsock_test::TcpPair pair = winsock_test::ConnectedPair(AF_INET);
  ASSERT_NE(INVALID_SOCKET, pair.server.get());
  // Small buffers on both ends make the sender run full after little data.
  const int small = 4096;
  setsockopt(pair.client.get(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small),
             sizeof(small));
  setsockopt(pair.server.get(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&small),
             sizeof(small));
  ScopedEvent event(WSACreateEvent());
  ASSERT_EQ(0, WSAEventSelect(pair.client.get(), event.get(), FD_WRITE));
  // Connected already: FD_WRITE is recorded at once.
  EXPECT_EQ(FD_WRITE, WaitAndEnumerate(pair.client.get(), event.get()).lNetworkEvents);

  static char chunk[16384] = {};
  int error = 0;
  // The limit keeps a send that never blocks from looping for good: 10000 rounds of 16384 bytes
  // are about 164 MB. The loop normally ends at the first error, which must be WSAEWOULDBLOCK.
  for (int i = 0; i < 10000 && error == 0; ++i) {
    if (send(pair.client.get(), chunk, sizeof(chunk), 0) == SOCKET_ERROR) error = WSAGetLastError();
  }
  ASSERT_EQ(WSAEWOULDBLOCK, error);
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event.get(), kQuiet));

  // The peer reads until the sender's queue has drained far enough to take more.
  u_long on = 1;
  // The peer must be non-blocking, or the inner read loop would hang on the empty queue instead of
  // ending with an error.
  ASSERT_EQ(0, ioctlsocket(pair.server.get(), FIONBIO, &on));
  DWORD woken = WAIT_TIMEOUT;
  // One drain may not be enough, as data still queued at the sender moves over after the peer has
  // made room. Each round reads everything available and waits 50 ms, so 200 rounds give up after
  // about 10 seconds.
  for (int round = 0; round < 200 && woken == WAIT_TIMEOUT; ++round) {
    while (recv(pair.server.get(), chunk, sizeof(chunk), 0) > 0) {
    }
    woken = WaitForSingleObject(event.get(), 50);
  }
  ASSERT_EQ(WAIT_OBJECT_0, woken);
  EXPECT_EQ(FD_WRITE, Enumerate(pair.client.get(), event.get()).lNetworkEvents);
}

// One failing call: count is the number of events passed, bad_handle spoils the first entry, and
// error is the expected WSAGetLastError value. The name becomes the test's suffix.
struct WaitFailure {
  const char* name;
  DWORD count;
  bool bad_handle;
  int error;
};

class WaitForEventsFailure : public ::testing::TestWithParam<WaitFailure> {};

TEST_P(WaitForEventsFailure, FailsAsWaitForMultipleObjectsDoes) {
  const WaitFailure& c = GetParam();
  ScopedEvent event(WSACreateEvent());
  // One entry more than the maximum, so that even the oversized count describes memory that exists
  // and holds valid handles. The failure then comes from the count alone.
  WSAEVENT events[WSA_MAXIMUM_WAIT_EVENTS + 1];
  for (WSAEVENT& e : events) e = event.get();
  // Only entry 0 is replaced. With a count of 2 the array mixes one bad and one valid handle, and
  // the whole wait must still fail.
  if (c.bad_handle) events[0] = reinterpret_cast<WSAEVENT>(static_cast<uintptr_t>(0xdead0));
  // Clears the last error so that a code left by an earlier call cannot pass for the expected one.
  WSASetLastError(0);
  EXPECT_EQ(WSA_WAIT_FAILED, WSAWaitForMultipleEvents(c.count, events, FALSE, 0, FALSE));
  EXPECT_EQ(c.error, WSAGetLastError());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitForEventsFailure,
    ::testing::Values(WaitFailure{"NoEvents", 0, false, WSA_INVALID_PARAMETER},
                      WaitFailure{"MoreThanSixtyFour", WSA_MAXIMUM_WAIT_EVENTS + 1, false,
                                  WSA_INVALID_PARAMETER},
                      WaitFailure{"BadHandle", 2, true, WSA_INVALID_HANDLE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WSAEventSelect, RefusesAHandleThatIsNoEventAndABadSocket) {
  ScopedSocket receiver = BoundSocket(AF_INET, SOCK_DGRAM);
  // A mutex can be waited on but is not an event, so the handle is valid and only its type is
  // wrong.
  HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
  EXPECT_EQ(SOCKET_ERROR, WSAEventSelect(receiver.get(), mutex, FD_READ));
  EXPECT_EQ(WSAEINVAL, WSAGetLastError());
  CloseHandle(mutex);
  ScopedEvent event(WSACreateEvent());
  EXPECT_EQ(SOCKET_ERROR, WSAEventSelect(INVALID_SOCKET, event.get(), FD_READ));
  EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
}

TEST(WSACreateEvent, IsAManualResetEventThatStartsReset) {
  ScopedEvent event(WSACreateEvent());
  ASSERT_NE(WSA_INVALID_EVENT, event.get());
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event.get(), 0));
  ASSERT_TRUE(WSASetEvent(event.get()));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event.get(), 0));
  // The second wait succeeds as well because a manual-reset event is not consumed by a wait. An
  // auto-reset event would time out here.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event.get(), 0));
  ASSERT_TRUE(WSAResetEvent(event.get()));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event.get(), 0));
}

}  // namespace
