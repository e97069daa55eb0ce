#include "socket_lookup.h"

#include "event_binding.h"
#include "wsa_error.h"

namespace lumora::winsock {

namespace {

// The record of a socket this layer made, or nothing (also for a socket made elsewhere). Such a
// socket keeps its descriptor until closesocket removes the record, so it is found without a
// system call (every datagram a receiver reads passes here); one made elsewhere is checked each
// time, as its descriptor may have been closed and reused around closesocket.
std::shared_ptr<SocketRecord> MadeHere(int fd) {
  if (fd < 0) return nullptr;
  std::lock_guard guard(WinsockLock());
  auto record = FindSocket(fd);
  return record && record->made_here ? record : nullptr;
}

}  // namespace

int SocketDescriptor(SOCKET s) {
  const int fd = DescriptorOf(s);
  if (MadeHere(fd)) return fd;
  uint64_t identity = 0;
  if (fd >= 0 && posix::SocketIdentity(fd, &identity)) return fd;
  Fail(WSAENOTSOCK);
  return -1;
}

std::shared_ptr<SocketRecord> KnownSocket(SOCKET s) {
  const int fd = DescriptorOf(s);
  if (auto record = MadeHere(fd)) return record;
  uint64_t identity = 0;
  if (fd < 0 || !posix::SocketIdentity(fd, &identity)) {
    Fail(WSAENOTSOCK);
    return nullptr;
  }
  std::lock_guard guard(WinsockLock());
  auto record = AdoptSocket(fd, identity);
  Classify(*record);
  return record;
}

NetworkEventState::Phase PhaseOf(const SocketRecord& record) {
  std::lock_guard guard(WinsockLock());
  return record.events.phase();
}

void RearmEvent(const std::shared_ptr<SocketRecord>& record, int bit) {
  if (!record) return;
  HANDLE event = nullptr;
  {
    std::lock_guard guard(WinsockLock());
    if (record->events.Rearm(bit)) event = record->event;
  }
  if (event != nullptr) RefreshWaiters(event);
}

}  // namespace lumora::winsock
