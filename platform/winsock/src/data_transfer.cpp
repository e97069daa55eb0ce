// Sending and receiving: send, recv, sendto, recvfrom and their WSABUF forms, all through
// one send path and one receive path.
#include <winsock2.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "address_convert.h"
#include "socket_lookup.h"
#include "wsa_error.h"

using lumora::posix::Endpoint;
using lumora::posix::Slice;
using lumora::winsock::Fail;
using lumora::winsock::NetworkEventState;
using lumora::winsock::SocketRecord;
using lumora::winsock::WinsockLock;

namespace {

constexpr int kReceiveFlags = MSG_OOB | MSG_PEEK | MSG_WAITALL;
constexpr int kSendFlags = MSG_OOB | MSG_DONTROUTE;

int PosixFlags(int flags) {
  int posix = 0;
  if (flags & MSG_OOB) posix |= lumora::posix::kMessageOob;
  if (flags & MSG_PEEK) posix |= lumora::posix::kMessagePeek;
  if (flags & MSG_DONTROUTE) posix |= lumora::posix::kMessageDontRoute;
  if (flags & MSG_WAITALL) posix |= lumora::posix::kMessageWaitAll;
  return posix;
}

// EAGAIN on a blocking socket means its SO_RCVTIMEO or SO_SNDTIMEO ran out, which Windows
// reports as a time-out; on a non-blocking socket it is WSAEWOULDBLOCK.
int TransferError(int fd, int error) {
  if (error == EAGAIN && !lumora::posix::IsNonBlocking(fd)) return WSAETIMEDOUT;
  return lumora::winsock::WsaErrorFromErrno(error);
}

// Windows refuses to receive from a datagram socket that is not bound yet (Linux would wait
// for ever), and needs room for the sender's whole address.
int CheckReceiver(SocketRecord& record, const sockaddr* from, const int* fromlen) {
  if (from != nullptr && fromlen == nullptr) return WSAEFAULT;
  std::lock_guard guard(WinsockLock());
  if (record.events.phase() == NetworkEventState::Phase::Datagram && !record.bound) {
    Endpoint local;
    if (lumora::posix::LocalEndpoint(record.fd, &local) != 0) return WSAENOTSOCK;
    record.bound = !lumora::winsock::IsNullAddress(local);
    if (!record.bound) return WSAEINVAL;
  }
  if (from != nullptr && *fromlen < lumora::winsock::AddressSize(record.family)) return WSAEFAULT;
  return 0;
}

// The one receive path. Returns the byte count, or SOCKET_ERROR with the last error set;
// *truncated tells a datagram that did not fit (reported as WSAEMSGSIZE after the buffer
// and the sender's address were filled, as Windows does).
int Receive(SOCKET s, const Slice* slices, size_t count, int flags, sockaddr* from,
            int* fromlen) {
  auto record = lumora::winsock::KnownSocket(s);
  if (!record) return SOCKET_ERROR;
  if (flags & ~kReceiveFlags) return Fail(WSAEOPNOTSUPP);
  if (const int error = CheckReceiver(*record, from, fromlen)) return Fail(error);
  Endpoint sender;
  bool truncated = false;
  ssize_t received;
  int error;
  bool interrupted;
  {
    lumora::winsock::SocketCall call(record->fd);
    received = lumora::posix::ReceiveMessage(record->fd, slices, count,
                                             PosixFlags(flags), &sender, &truncated);
    error = errno;
    interrupted = received <= 0 && call.Interrupted();
  }
  // Windows re-enables FD_READ (FD_OOB for out-of-band data) on every such call.
  lumora::winsock::RearmEvent(record, (flags & MSG_OOB) ? FD_OOB_BIT : FD_READ_BIT);
  if (interrupted) return Fail(WSAEINTR);
  if (received < 0) return Fail(TransferError(record->fd, error));
  if (from != nullptr && sender.family != lumora::posix::Family::Unspecified) {
    lumora::winsock::WriteAddress(sender, from, fromlen);
  }
  if (truncated) return Fail(WSAEMSGSIZE);
  return received > INT_MAX ? INT_MAX : static_cast<int>(received);
}

int SendError(const std::shared_ptr<SocketRecord>& record, int error) {
  bool send_shut;
  bool idle;
  {
    std::lock_guard guard(WinsockLock());
    send_shut = record->send_shut;
    idle = record->events.phase() == NetworkEventState::Phase::Idle;
  }
  if (error == EPIPE && send_shut) return WSAESHUTDOWN;
  if (error == EPIPE && idle) return WSAENOTCONN;
  return TransferError(record->fd, error);
}

// The one send path.
int Send(SOCKET s, const Slice* slices, size_t count, int flags, const sockaddr* to, int tolen) {
  auto record = lumora::winsock::KnownSocket(s);
  if (!record) return SOCKET_ERROR;
  if (flags & ~kSendFlags) return Fail(WSAEOPNOTSUPP);
  Endpoint destination;
  if (to != nullptr) {
    if (const int error = lumora::winsock::ReadAddress(to, tolen, &destination)) {
      return Fail(error);
    }
  }
  ssize_t sent;
  int error;
  bool interrupted;
  {
    lumora::winsock::SocketCall call(record->fd);
    sent = lumora::posix::SendMessage(record->fd, slices, count, PosixFlags(flags),
                                      to != nullptr ? &destination : nullptr);
    error = errno;
    interrupted = sent < 0 && call.Interrupted();
  }
  if (interrupted) return Fail(WSAEINTR);
  if (sent < 0) {
    // FD_WRITE comes again once the socket can take more, after a send that could not.
    if (error == EAGAIN) lumora::winsock::RearmEvent(record, FD_WRITE_BIT);
    return Fail(SendError(record, error));
  }
  if (to != nullptr) {
    std::lock_guard guard(WinsockLock());
    record->bound = true;
  }
  return sent > INT_MAX ? INT_MAX : static_cast<int>(sent);
}

// The one-buffer forms keep their slice on the stack: no allocation per datagram.
bool SliceOf(const char* buf, int len, Slice* slice) {
  if (len < 0 || (buf == nullptr && len > 0)) return false;
  *slice = Slice{const_cast<char*>(buf), static_cast<size_t>(len)};
  return true;
}

bool SlicesOf(LPWSABUF buffers, DWORD count, std::vector<Slice>* slices) {
  if (buffers == nullptr && count > 0) return false;
  for (DWORD i = 0; i < count; ++i) {
    if (buffers[i].buf == nullptr && buffers[i].len > 0) return false;
    slices->push_back(Slice{buffers[i].buf, buffers[i].len});
  }
  return true;
}

// The WSABUF forms: the count goes to *done, 0 is returned on success.
int Finish(int result, LPDWORD done) {
  if (result == SOCKET_ERROR) return SOCKET_ERROR;
  if (done != nullptr) *done = static_cast<DWORD>(result);
  return 0;
}

bool Overlapped(LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) {
  return overlapped != nullptr || routine != nullptr;
}

}  // namespace

int WSAAPI send(SOCKET s, const char* buf, int len, int flags) {
  Slice slice;
  if (!SliceOf(buf, len, &slice)) return Fail(WSAEFAULT);
  return Send(s, &slice, 1, flags, nullptr, 0);
}

int WSAAPI sendto(SOCKET s, const char* buf, int len, int flags, const struct sockaddr* to,
                  int tolen) {
  Slice slice;
  if (!SliceOf(buf, len, &slice)) return Fail(WSAEFAULT);
  return Send(s, &slice, 1, flags, to, tolen);
}

int WSAAPI recv(SOCKET s, char* buf, int len, int flags) {
  Slice slice;
  if (!SliceOf(buf, len, &slice)) return Fail(WSAEFAULT);
  return Receive(s, &slice, 1, flags, nullptr, nullptr);
}

int WSAAPI recvfrom(SOCKET s, char* buf, int len, int flags, struct sockaddr* from,
                    int* fromlen) {
  Slice slice;
  if (!SliceOf(buf, len, &slice)) return Fail(WSAEFAULT);
  return Receive(s, &slice, 1, flags, from, fromlen);
}

int WSAAPI WSASend(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount,
                   LPDWORD lpNumberOfBytesSent, DWORD dwFlags, LPWSAOVERLAPPED lpOverlapped,
                   LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine) {
  return WSASendTo(s, lpBuffers, dwBufferCount, lpNumberOfBytesSent, dwFlags, nullptr, 0,
                   lpOverlapped, lpCompletionRoutine);
}

int WSAAPI WSASendTo(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount,
                     LPDWORD lpNumberOfBytesSent, DWORD dwFlags, const struct sockaddr* lpTo,
                     int iTolen, LPWSAOVERLAPPED lpOverlapped,
                     LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine) {
  if (Overlapped(lpOverlapped, lpCompletionRoutine)) return Fail(WSAEOPNOTSUPP);
  std::vector<Slice> slices;
  if (!SlicesOf(lpBuffers, dwBufferCount, &slices)) return Fail(WSAEFAULT);
  return Finish(Send(s, slices.data(), slices.size(), static_cast<int>(dwFlags), lpTo, iTolen),
                lpNumberOfBytesSent);
}

int WSAAPI WSARecv(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount,
                   LPDWORD lpNumberOfBytesRecvd, LPDWORD lpFlags, LPWSAOVERLAPPED lpOverlapped,
                   LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine) {
  return WSARecvFrom(s, lpBuffers, dwBufferCount, lpNumberOfBytesRecvd, lpFlags, nullptr,
                     nullptr, lpOverlapped, lpCompletionRoutine);
}

int WSAAPI WSARecvFrom(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount,
                       LPDWORD lpNumberOfBytesRecvd, LPDWORD lpFlags, struct sockaddr* lpFrom,
                       LPINT lpFromlen, LPWSAOVERLAPPED lpOverlapped,
                       LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine) {
  if (Overlapped(lpOverlapped, lpCompletionRoutine)) return Fail(WSAEOPNOTSUPP);
  if (lpFlags == nullptr) return Fail(WSAEFAULT);
  std::vector<Slice> slices;
  if (!SlicesOf(lpBuffers, dwBufferCount, &slices)) return Fail(WSAEFAULT);
  const int flags = static_cast<int>(*lpFlags) & ~MSG_PARTIAL;
  const int result = Receive(s, slices.data(), slices.size(), flags, lpFrom, lpFromlen);
  *lpFlags = 0;
  return Finish(result, lpNumberOfBytesRecvd);
}
