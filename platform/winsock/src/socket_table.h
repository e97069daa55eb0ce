// What Winsock knows about each socket beyond what Linux keeps: its network-event selection,
// its shut-down send side, its exclusive-address wish, and the calls blocked on it (so that
// closesocket can end them). Keyed by descriptor; one lock guards the table and every
// record, and is never held across a blocking call or a call into the wait functions.
#pragma once

#include <winsock2.h>

#include <memory>
#include <mutex>

#include "network_event_state.h"
#include "posix/posix_socket.h"

namespace lumora::winsock {

std::mutex& WinsockLock();

struct SocketRecord {
  SocketRecord(int descriptor, uint64_t socket_identity)
      : fd(descriptor), identity(socket_identity) {}

  const int fd;
  // Tells this socket from a later one on the same descriptor, after a close() that went
  // around closesocket (a WinINet request's socket, closed by libcurl).
  const uint64_t identity;
  // Made by this layer (socket, WSASocket, accept): such a socket keeps its descriptor until
  // closesocket removes the record, so calls on it need not ask Linux what the descriptor holds.
  bool made_here = false;
  posix::Family family = posix::Family::Unspecified;
  bool bound = false;
  bool send_shut = false;
  bool exclusive_address = false;
  // SO_RCVTIMEO and SO_SNDTIMEO as set, in milliseconds: Linux keeps them in scheduler
  // ticks and reads back a rounded value, where Windows reads back what was set.
  bool receive_timeout_set = false;
  bool send_timeout_set = false;
  uint32_t receive_timeout_ms = 0;
  uint32_t send_timeout_ms = 0;
  NetworkEventState events;
  // The event of the current selection, NULL for none.
  HANDLE event = nullptr;
  int blocked_calls = 0;
  bool closing = false;
};

// The descriptor behind a SOCKET, or -1 for a value that cannot be one.
int DescriptorOf(SOCKET s);

// All four with WinsockLock() held.
std::shared_ptr<SocketRecord> FindSocket(int fd);
// The record of the socket, made on first use for a socket made elsewhere (a WinINet
// request's), and made again when the descriptor now holds another socket.
std::shared_ptr<SocketRecord> AdoptSocket(int fd, uint64_t identity);
// A fresh record for a socket just made.
std::shared_ptr<SocketRecord> AddSocket(int fd, int type, posix::Family family);
std::shared_ptr<SocketRecord> RemoveSocket(int fd);

// Learns the phase of an adopted socket from Linux (type, listening, connected).
void Classify(SocketRecord& record);

// A call on a socket that may block: counted, so that closesocket knows to wake it, and
// told afterwards whether the socket was closed meanwhile.
class SocketCall {
 public:
  explicit SocketCall(int fd);
  ~SocketCall();
  SocketCall(const SocketCall&) = delete;
  SocketCall& operator=(const SocketCall&) = delete;

  // The record, if Winsock knows the socket (read and write it under WinsockLock()).
  const std::shared_ptr<SocketRecord>& record() const { return record_; }
  bool Interrupted() const;

 private:
  std::shared_ptr<SocketRecord> record_;
};

}  // namespace lumora::winsock
