/*
 * Sends and receives messages scattered over several buffers, through one sendmsg or recvmsg. Both
 * directions turn the slices into iovecs and the neutral flags into system ones, then convert the
 * peer address where one is given or wanted. A short transfer is returned as it is, without a
 * retry.
 */
#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <vector>

#include "posix/posix_sockaddr.h"
#include "posix/posix_socket.h"

namespace lumora::posix {

namespace {

int SystemFlags(int flags) {
  int system = 0;
  if (flags & kMessageOob) system |= MSG_OOB;
  if (flags & kMessagePeek) system |= MSG_PEEK;
  if (flags & kMessageDontRoute) system |= MSG_DONTROUTE;
  if (flags & kMessageWaitAll) system |= MSG_WAITALL;
  return system;
}

// Copies only pointers and sizes, so the caller's buffers must stay valid during the call.
std::vector<iovec> Vectors(const Slice* slices, size_t count) {
  std::vector<iovec> vectors(count);
  for (size_t i = 0; i < count; ++i) vectors[i] = iovec{slices[i].data, slices[i].size};
  return vectors;
}

}  // namespace

ssize_t SendMessage(int fd, const Slice* slices, size_t count, int flags, const Endpoint* to) {
  std::vector<iovec> vectors = Vectors(slices, count);
  msghdr message{};
  message.msg_iov = vectors.data();
  message.msg_iovlen = vectors.size();
  sockaddr_storage address;
  // With no address msg_name stays null, and the system uses the connected peer.
  if (to != nullptr) {
    message.msg_namelen = ToSystemAddress(*to, &address);
    if (message.msg_namelen == 0) {
      errno = EAFNOSUPPORT;
      return -1;
    }
    message.msg_name = &address;
  }
  // Windows has no SIGPIPE: a send on a closed connection only fails.
  return ::sendmsg(fd, &message, SystemFlags(flags) | MSG_NOSIGNAL);
}

ssize_t ReceiveMessage(int fd, const Slice* slices, size_t count, int flags, Endpoint* from,
                       bool* truncated) {
  std::vector<iovec> vectors = Vectors(slices, count);
  msghdr message{};
  message.msg_iov = vectors.data();
  message.msg_iovlen = vectors.size();
  sockaddr_storage address{};
  message.msg_name = &address;
  message.msg_namelen = sizeof(address);
  const ssize_t received = ::recvmsg(fd, &message, SystemFlags(flags));
  // Leaves *truncated and *from unwritten on failure.
  if (received < 0) return received;
  // recvmsg writes msg_flags as a result; the flags asked for go in its last argument.
  if (truncated != nullptr) *truncated = (message.msg_flags & MSG_TRUNC) != 0;
  if (from != nullptr) {
    *from = FromSystemAddress(reinterpret_cast<sockaddr*>(&address), message.msg_namelen);
  }
  return received;
}

}  // namespace lumora::posix
