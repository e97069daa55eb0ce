// Making, naming, connecting and closing sockets.
#include <winsock2.h>
#include <synchapi.h>

#include <cerrno>

#include "address_convert.h"
#include "event_binding.h"
#include "socket_lookup.h"
#include "wsa_error.h"

using lumora::posix::Endpoint;
using lumora::posix::Family;
using lumora::winsock::Fail;
using lumora::winsock::FailFromErrno;
using lumora::winsock::KnownSocket;
using lumora::winsock::PhaseOf;
using lumora::winsock::NetworkEventState;
using lumora::winsock::SocketRecord;
using lumora::winsock::WinsockLock;

namespace {

bool IsUnbound(const Endpoint& local) { return lumora::winsock::IsNullAddress(local); }

// An accepted socket takes its listener's selection (and so its non-blocking mode), or its
// plain non-blocking mode, as Windows passes them on.
void InheritFromListener(const SocketRecord& listener, int accepted_fd, Family family) {
  std::shared_ptr<lumora::winsock::EventBinding> binding;
  {
    std::lock_guard guard(WinsockLock());
    auto accepted = lumora::winsock::AddSocket(accepted_fd, SOCK_STREAM, family);
    accepted->bound = true;
    accepted->events.SetPhase(NetworkEventState::Phase::Connected);
    if (listener.event != nullptr && listener.events.mask() != 0) {
      binding = lumora::winsock::FindBinding(listener.event);
      if (binding) {
        accepted->event = listener.event;
        accepted->events.Select(listener.events.mask());
        binding->Attach(accepted_fd);
      }
    }
  }
  if (binding || lumora::posix::IsNonBlocking(listener.fd)) {
    lumora::posix::SetNonBlocking(accepted_fd, true);
  }
  if (binding) lumora::winsock::Tie(binding);
}

// Errors that are the outcome of the connection attempt rather than of the call.
bool IsConnectOutcome(int error) {
  return error == ECONNREFUSED || error == ENETUNREACH || error == EHOSTUNREACH ||
         error == ETIMEDOUT;
}

// A connect that was started or finished changes what the socket's selection polls for.
// Windows reports the outcome of a connect on a selected socket as FD_CONNECT only, after
// WSAEWOULDBLOCK, even when Linux knew it at once: *error becomes EINPROGRESS then.
void NoteConnect(const std::shared_ptr<SocketRecord>& record, int result, int* error) {
  HANDLE event = nullptr;
  bool recorded = false;
  {
    std::lock_guard guard(WinsockLock());
    record->bound = true;
    if (record->events.phase() == NetworkEventState::Phase::Datagram) return;
    const bool selected = record->events.mask() != 0;
    if (result == 0) {
      record->events.FinishConnect(0);
      recorded = selected;
    } else if (*error == EINPROGRESS) {
      record->events.StartConnect();
    } else if (selected && IsConnectOutcome(*error)) {
      record->events.FinishConnect(lumora::winsock::WsaErrorFromErrno(*error));
      recorded = true;
      *error = EINPROGRESS;
    } else if (*error != EALREADY && *error != EISCONN) {
      record->events.SetPhase(NetworkEventState::Phase::Idle);
    }
    event = record->event;
  }
  if (event == nullptr) return;
  // FD_CONNECT recorded here, not by a poll: set the event as Windows does on recording.
  if (recorded) SetEvent(event);
  lumora::winsock::RefreshWaiters(event);
}

}  // namespace

SOCKET WSAAPI socket(int af, int type, int protocol) {
  const Family family = lumora::winsock::FamilyFromWindows(af);
  if (family != Family::Inet && family != Family::Inet6) {
    Fail(WSAEAFNOSUPPORT);
    return INVALID_SOCKET;
  }
  if (type < SOCK_STREAM || type > SOCK_SEQPACKET) {
    Fail(WSAESOCKTNOSUPPORT);
    return INVALID_SOCKET;
  }
  const int fd = lumora::posix::OpenSocket(family, type, protocol);
  if (fd < 0) {
    FailFromErrno();
    return INVALID_SOCKET;
  }
  // Windows makes IPv6 sockets v6-only, so that an IPv4 and an IPv6 socket can share a port.
  if (family == Family::Inet6) {
    lumora::posix::SetIntOption(fd, lumora::posix::IntOption::Ipv6V6Only, 1);
  }
  std::lock_guard guard(WinsockLock());
  lumora::winsock::AddSocket(fd, type, family);
  return static_cast<SOCKET>(fd);
}

SOCKET WSAAPI WSASocketA(int af, int type, int protocol, LPWSAPROTOCOL_INFOA lpProtocolInfo,
                         GROUP g, DWORD dwFlags) {
  // Overlapped, multipoint and inheritance flags change nothing for the synchronous calls
  // provided here.
  if (lpProtocolInfo != nullptr || g != 0) {
    Fail(WSAEINVAL);
    return INVALID_SOCKET;
  }
  return socket(af, type, protocol);
}

int WSAAPI bind(SOCKET s, const struct sockaddr* name, int namelen) {
  auto record = KnownSocket(s);
  if (!record) return SOCKET_ERROR;
  Endpoint local;
  if (const int error = lumora::winsock::ReadAddress(name, namelen, &local)) return Fail(error);
  if (lumora::posix::Bind(record->fd, local) != 0) return FailFromErrno();
  std::lock_guard guard(WinsockLock());
  record->bound = true;
  return 0;
}

int WSAAPI listen(SOCKET s, int backlog) {
  auto record = KnownSocket(s);
  if (!record) return SOCKET_ERROR;
  Endpoint local;
  // Linux would bind an unbound socket to an ephemeral port here; Windows refuses.
  if (lumora::posix::LocalEndpoint(record->fd, &local) != 0) return FailFromErrno();
  if (PhaseOf(*record) == NetworkEventState::Phase::Datagram) return Fail(WSAEOPNOTSUPP);
  if (IsUnbound(local)) return Fail(WSAEINVAL);
  // SOMAXCONN_HINT(n) is -n.
  if (lumora::posix::Listen(record->fd, backlog < 0 ? -backlog : backlog) != 0) {
    return FailFromErrno();
  }
  HANDLE event = nullptr;
  {
    std::lock_guard guard(WinsockLock());
    record->events.SetPhase(NetworkEventState::Phase::Listening);
    event = record->event;
  }
  if (event != nullptr) lumora::winsock::RefreshWaiters(event);
  return 0;
}

SOCKET WSAAPI accept(SOCKET s, struct sockaddr* addr, int* addrlen) {
  auto listener = KnownSocket(s);
  if (!listener) return INVALID_SOCKET;
  if (addr != nullptr && addrlen == nullptr) {
    Fail(WSAEFAULT);
    return INVALID_SOCKET;
  }
  if (PhaseOf(*listener) != NetworkEventState::Phase::Listening) {
    Fail(WSAEINVAL);
    return INVALID_SOCKET;
  }
  if (addr != nullptr && *addrlen < lumora::winsock::AddressSize(listener->family)) {
    Fail(WSAEFAULT);
    return INVALID_SOCKET;
  }
  Endpoint peer;
  int accepted_fd;
  {
    lumora::winsock::SocketCall call(listener->fd);
    accepted_fd = lumora::posix::Accept(listener->fd, &peer);
    const int error = errno;
    lumora::winsock::RearmEvent(listener, FD_ACCEPT_BIT);
    if (accepted_fd < 0) {
      if (call.Interrupted()) Fail(WSAEINTR);
      else Fail(lumora::winsock::WsaErrorFromErrno(error));
      return INVALID_SOCKET;
    }
  }
  InheritFromListener(*listener, accepted_fd, peer.family);
  if (addr != nullptr) lumora::winsock::WriteAddress(peer, addr, addrlen);
  return static_cast<SOCKET>(accepted_fd);
}

int WSAAPI connect(SOCKET s, const struct sockaddr* name, int namelen) {
  auto record = KnownSocket(s);
  if (!record) return SOCKET_ERROR;
  Endpoint remote;
  if (const int error = lumora::winsock::ReadAddress(name, namelen, &remote)) return Fail(error);
  const bool datagram = PhaseOf(*record) == NetworkEventState::Phase::Datagram;
  if (PhaseOf(*record) == NetworkEventState::Phase::Listening) return Fail(WSAEINVAL);
  // Windows dissolves a datagram socket's association on a connect to the null address.
  if (datagram && lumora::winsock::IsNullAddress(remote)) remote.family = Family::Unspecified;
  lumora::winsock::SocketCall call(record->fd);
  const int result = lumora::posix::Connect(record->fd, remote);
  int error = errno;
  NoteConnect(record, result, &error);
  if (result == 0) return 0;
  if (call.Interrupted()) return Fail(WSAEINTR);
  return Fail(lumora::winsock::WsaErrorFromErrno(error));
}

int WSAAPI shutdown(SOCKET s, int how) {
  auto record = KnownSocket(s);
  if (!record) return SOCKET_ERROR;
  lumora::posix::Direction direction;
  switch (how) {
    case SD_RECEIVE: direction = lumora::posix::Direction::Receive; break;
    case SD_SEND: direction = lumora::posix::Direction::Send; break;
    case SD_BOTH: direction = lumora::posix::Direction::Both; break;
    default: return Fail(WSAEINVAL);
  }
  const bool datagram = PhaseOf(*record) == NetworkEventState::Phase::Datagram;
  // Linux applies a shutdown to an unconnected datagram socket but reports ENOTCONN;
  // Windows reports that only for connection-oriented sockets.
  if (lumora::posix::Shutdown(record->fd, direction) != 0 && !(datagram && errno == ENOTCONN)) {
    return FailFromErrno();
  }
  std::lock_guard guard(WinsockLock());
  if (how != SD_RECEIVE) record->send_shut = true;
  return 0;
}

int WSAAPI closesocket(SOCKET s) {
  // Never close a descriptor that is not a socket: on Windows that handle would be refused.
  const int fd = lumora::winsock::SocketDescriptor(s);
  if (fd < 0) return SOCKET_ERROR;
  std::shared_ptr<lumora::winsock::EventBinding> emptied;
  bool wake_blocked = false;
  {
    std::lock_guard guard(WinsockLock());
    if (auto record = lumora::winsock::RemoveSocket(fd)) {
      record->closing = true;
      wake_blocked = record->blocked_calls > 0;
      if (record->event != nullptr) {
        if (auto binding = lumora::winsock::FindBinding(record->event)) {
          binding->Detach(fd);
          if (binding->empty()) emptied = lumora::winsock::DropBinding(record->event);
        }
      }
    }
  }
  if (emptied) lumora::winsock::Untie(emptied);
  // Closing a descriptor does not end a call blocked on it in Linux; a shutdown does.
  if (wake_blocked) lumora::posix::Shutdown(fd, lumora::posix::Direction::Both);
  if (lumora::posix::Close(fd) != 0) return FailFromErrno();
  return 0;
}

namespace {

int ControlSocket(SOCKET s, long cmd, u_long* value) {
  auto record = KnownSocket(s);
  if (!record) return SOCKET_ERROR;
  if (value == nullptr) return Fail(WSAEFAULT);
  switch (static_cast<ULONG>(cmd)) {
    case static_cast<ULONG>(FIONBIO): {
      bool selected;
      {
        std::lock_guard guard(WinsockLock());
        selected = record->events.mask() != 0;
      }
      // A socket with a WSAEventSelect selection must stay non-blocking.
      if (*value == 0 && selected) return Fail(WSAEINVAL);
      if (lumora::posix::SetNonBlocking(record->fd, *value != 0) != 0) return FailFromErrno();
      return 0;
    }
    case static_cast<ULONG>(FIONREAD): {
      int bytes = 0;
      if (lumora::posix::BytesAvailable(record->fd, &bytes) != 0) return FailFromErrno();
      *value = static_cast<u_long>(bytes);
      return 0;
    }
    default:
      return Fail(WSAEINVAL);
  }
}

}  // namespace

int WSAAPI ioctlsocket(SOCKET s, long cmd, u_long* argp) { return ControlSocket(s, cmd, argp); }

int WSAAPI ioctlsocket(SOCKET s, long cmd, ULONG* argp) {
  if (argp == nullptr) return ControlSocket(s, cmd, nullptr);
  u_long value = *argp;
  const int result = ControlSocket(s, cmd, &value);
  if (result == 0) *argp = static_cast<ULONG>(value);
  return result;
}

int WSAAPI getsockname(SOCKET s, struct sockaddr* name, int* namelen) {
  auto record = KnownSocket(s);
  if (!record) return SOCKET_ERROR;
  if (name == nullptr || namelen == nullptr) return Fail(WSAEFAULT);
  Endpoint local;
  if (lumora::posix::LocalEndpoint(record->fd, &local) != 0) return FailFromErrno();
  // Windows refuses to name a socket that is not bound yet.
  if (IsUnbound(local)) return Fail(WSAEINVAL);
  if (const int error = lumora::winsock::WriteAddress(local, name, namelen)) return Fail(error);
  return 0;
}

int WSAAPI getpeername(SOCKET s, struct sockaddr* name, int* namelen) {
  auto record = KnownSocket(s);
  if (!record) return SOCKET_ERROR;
  if (name == nullptr || namelen == nullptr) return Fail(WSAEFAULT);
  Endpoint peer;
  if (lumora::posix::PeerEndpoint(record->fd, &peer) != 0) return FailFromErrno();
  if (const int error = lumora::winsock::WriteAddress(peer, name, namelen)) return Fail(error);
  return 0;
}
