#include "socket_lookup.h"

#include "event_binding.h"
#include "wsa_error.h"

namespace lumora::winsock {

int SocketDescriptor(SOCKET s) {
  const int fd = DescriptorOf(s);
  uint64_t identity = 0;
  if (fd >= 0 && posix::SocketIdentity(fd, &identity)) return fd;
  Fail(WSAENOTSOCK);
  return -1;
}

std::shared_ptr<SocketRecord> KnownSocket(SOCKET s) {
  const int fd = DescriptorOf(s);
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
