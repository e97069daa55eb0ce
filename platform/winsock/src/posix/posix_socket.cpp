/*
 * Wraps the system's socket calls so that callers deal only in descriptors, Endpoints and errno.
 * Addresses pass through ToSystemAddress before a call and FromSystemAddress after it, and a
 * family with no system form fails with EAFNOSUPPORT before the system is asked. Nothing here
 * keeps state between calls.
 */
#include "posix/posix_socket.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "posix/posix_sockaddr.h"

namespace lumora::posix {

int OpenSocket(Family family, int type, int protocol) {
  const int system_family = SystemFamily(family);
  if (system_family < 0) {
    errno = EAFNOSUPPORT;
    return -1;
  }
  // Setting close-on-exec in the same call leaves no moment in which another thread's fork and
  // exec could inherit the descriptor.
  return ::socket(system_family, type | SOCK_CLOEXEC, protocol);
}

int Close(int fd) { return ::close(fd); }

int Bind(int fd, const Endpoint& local) {
  sockaddr_storage address;
  const socklen_t length = ToSystemAddress(local, &address);
  if (length == 0) {
    errno = EAFNOSUPPORT;
    return -1;
  }
  return ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
}

int Listen(int fd, int backlog) { return ::listen(fd, backlog); }

int Accept(int fd, Endpoint* peer) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  // On Linux the new socket does not take O_NONBLOCK from the listener, so a caller that wants it
  // must set it afterwards.
  const int accepted = ::accept4(fd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
  if (accepted >= 0 && peer != nullptr) {
    *peer = FromSystemAddress(reinterpret_cast<sockaddr*>(&address), length);
  }
  return accepted;
}

int Connect(int fd, const Endpoint& remote) {
  sockaddr_storage address;
  socklen_t length = ToSystemAddress(remote, &address);
  // Tested before the length, because ToSystemAddress returns 0 for Unspecified too and the call
  // would end in EAFNOSUPPORT.
  if (remote.family == Family::Unspecified) {
    // Dissolves a datagram socket's association, as connecting to a null address does on
    // Windows.
    address.ss_family = AF_UNSPEC;
    length = sizeof(sa_family_t);
  } else if (length == 0) {
    errno = EAFNOSUPPORT;
    return -1;
  }
  return ::connect(fd, reinterpret_cast<sockaddr*>(&address), length);
}

namespace {

// Shared by getsockname and getpeername, which have the same signature; *endpoint is left
// untouched on failure.
template <class Query>
int QueryEndpoint(int fd, Endpoint* endpoint, Query query) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  if (query(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
  *endpoint = FromSystemAddress(reinterpret_cast<sockaddr*>(&address), length);
  return 0;
}

int SystemDirection(Direction direction) {
  switch (direction) {
    case Direction::Receive:
      return SHUT_RD;
    case Direction::Send:
      return SHUT_WR;
    case Direction::Both:
      break;
  }
  return SHUT_RDWR;
}

}  // namespace

int LocalEndpoint(int fd, Endpoint* local) { return QueryEndpoint(fd, local, ::getsockname); }

int PeerEndpoint(int fd, Endpoint* peer) { return QueryEndpoint(fd, peer, ::getpeername); }

int Shutdown(int fd, Direction direction) { return ::shutdown(fd, SystemDirection(direction)); }

int SetNonBlocking(int fd, bool on) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return -1;
  const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  // Saves the second system call when the mode is already as wanted; the other status flags are
  // kept.
  return wanted == flags ? 0 : ::fcntl(fd, F_SETFL, wanted);
}

bool IsNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

int BytesAvailable(int fd, int* bytes) { return ::ioctl(fd, FIONREAD, bytes); }

bool SocketIdentity(int fd, uint64_t* identity) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return false;
  // fstat succeeds on files and pipes as well, so errno has to be set by hand here.
  if (!S_ISSOCK(status.st_mode)) {
    errno = ENOTSOCK;
    return false;
  }
  *identity = static_cast<uint64_t>(status.st_ino);
  return true;
}

bool SocketType(int fd, int* type) {
  socklen_t length = sizeof(*type);
  return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, type, &length) == 0;
}

bool IsListening(int fd) {
  int listening = 0;
  socklen_t length = sizeof(listening);
  return ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening != 0;
}

// Reading SO_ERROR also resets it, so a second call does not see the same error. If the query
// itself fails, its errno is the result rather than -1.
int TakeSocketError(int fd) {
  int error = 0;
  socklen_t length = sizeof(error);
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

int PollFor(std::vector<pollfd>& fds, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  // Fixed once before the loop, so that repeated signals cannot stretch the wait. For a negative
  // time-out it is never used.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  int left = timeout_ms;
  for (;;) {
    const int ready = ::poll(fds.data(), fds.size(), left);
    if (ready >= 0 || errno != EINTR) return ready;
    if (timeout_ms >= 0) {
      const auto remaining =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // A 500 ms wait interrupted after 200 ms polls again with about 300; past the deadline, 0
      // makes one last check without blocking.
      left = remaining > 0 ? static_cast<int>(remaining) : 0;
    }
  }
}

}  // namespace lumora::posix
