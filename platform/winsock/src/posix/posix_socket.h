// The Linux side of Winsock: thin calls on the system's sockets, in types of their own, so
// that the Winsock side never includes <sys/socket.h> beside winsock2.h (the two declare
// the same names with different signatures). Every call that can fail returns -1 with
// errno set, unless it says otherwise.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumora::posix {

enum class Family { Unspecified, Inet, Inet6, Unsupported };

// An IPv4 or IPv6 transport address. The port and address are in network byte order;
// an IPv4 address uses the first four bytes.
struct Endpoint {
  Family family = Family::Unspecified;
  uint16_t port = 0;
  uint32_t flowinfo = 0;
  uint8_t address[16] = {};
  uint32_t scope_id = 0;
};

// Socket types and protocol numbers are the same numbers on Windows and Linux (the BSD
// socket types and the IANA protocol numbers), so they pass through as they are.
int OpenSocket(Family family, int type, int protocol);
int Close(int fd);
int Bind(int fd, const Endpoint& local);
int Listen(int fd, int backlog);
// The accepted socket is close-on-exec.
int Accept(int fd, Endpoint* peer);
int Connect(int fd, const Endpoint& remote);
int LocalEndpoint(int fd, Endpoint* local);
int PeerEndpoint(int fd, Endpoint* peer);

enum class Direction { Receive, Send, Both };
int Shutdown(int fd, Direction direction);

// Message flags, translated to the system's inside.
enum MessageFlag : int {
  kMessageOob = 1 << 0,
  kMessagePeek = 1 << 1,
  kMessageDontRoute = 1 << 2,
  kMessageWaitAll = 1 << 3,
};

struct Slice {
  void* data;
  size_t size;
};

// Sends without SIGPIPE; `to` may be null for a connected socket.
ssize_t SendMessage(int fd, const Slice* slices, size_t count, int flags, const Endpoint* to);
// `from` may be null. *truncated tells that a datagram did not fit the slices.
ssize_t ReceiveMessage(int fd, const Slice* slices, size_t count, int flags, Endpoint* from,
                       bool* truncated);

int SetNonBlocking(int fd, bool on);
bool IsNonBlocking(int fd);
int BytesAvailable(int fd, int* bytes);

// True for a descriptor that is a socket; *identity tells this socket from a later one
// that reuses the descriptor.
bool SocketIdentity(int fd, uint64_t* identity);
// True for a descriptor that is a socket; *type gets SOCK_STREAM, SOCK_DGRAM...
bool SocketType(int fd, int* type);
bool IsListening(int fd);
// Reads and clears the pending error (0 for none).
int TakeSocketError(int fd);

// Socket options that carry one integer (a BOOL, an int or a DWORD on Windows).
enum class IntOption {
  Debug,
  AcceptConn,
  ReuseAddr,
  KeepAlive,
  DontRoute,
  Broadcast,
  OobInline,
  SendBuffer,
  ReceiveBuffer,
  SendLowWater,
  ReceiveLowWater,
  Type,
  IpTos,
  IpTtl,
  IpMulticastTtl,
  IpMulticastLoop,
  Ipv6UnicastHops,
  Ipv6MulticastIf,
  Ipv6MulticastHops,
  Ipv6MulticastLoop,
  Ipv6V6Only,
  TcpNoDelay,
  TcpMaxSegment,
  TcpKeepIdle,
  TcpKeepInterval,
  TcpKeepCount,
};
int SetIntOption(int fd, IntOption option, int value);
int GetIntOption(int fd, IntOption option, int* value);

int SetLinger(int fd, bool on, int seconds);
int GetLinger(int fd, bool* on, int* seconds);
// Milliseconds; 0 means no time-out.
int SetTimeout(int fd, Direction direction, uint32_t milliseconds);
int GetTimeout(int fd, Direction direction, uint32_t* milliseconds);

// The outgoing interface of IPv4 multicast: an interface address, or (when the address is
// any) an interface index, 0 for the system's choice.
int SetMulticastInterface4(int fd, const uint8_t address[4], uint32_t index);
int GetMulticastInterface4(int fd, uint8_t address[4]);
int ChangeMembership4(int fd, bool join, const uint8_t group[4], const uint8_t interface[4],
                      uint32_t index);
int ChangeMembership6(int fd, bool join, const uint8_t group[16], uint32_t index);

// Waits on the descriptors; retries after signals with the time that is left.
int PollFor(std::vector<pollfd>& fds, int timeout_ms);

}  // namespace lumora::posix
