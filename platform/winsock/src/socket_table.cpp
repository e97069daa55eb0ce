#include "socket_table.h"

#include <climits>
#include <unordered_map>

namespace lumora::winsock {

namespace {

std::unordered_map<int, std::shared_ptr<SocketRecord>>& Table() {
  static auto* table = new std::unordered_map<int, std::shared_ptr<SocketRecord>>();
  return *table;
}

NetworkEventState::Phase PhaseOfType(int type) {
  return type == SOCK_STREAM || type == SOCK_SEQPACKET ? NetworkEventState::Phase::Idle
                                                       : NetworkEventState::Phase::Datagram;
}

}  // namespace

std::mutex& WinsockLock() {
  static auto* lock = new std::mutex();
  return *lock;
}

int DescriptorOf(SOCKET s) {
  return s <= static_cast<SOCKET>(INT_MAX) ? static_cast<int>(s) : -1;
}

std::shared_ptr<SocketRecord> FindSocket(int fd) {
  auto found = Table().find(fd);
  return found == Table().end() ? nullptr : found->second;
}

std::shared_ptr<SocketRecord> AdoptSocket(int fd, uint64_t identity) {
  auto& record = Table()[fd];
  if (!record || record->identity != identity) {
    record = std::make_shared<SocketRecord>(fd, identity);
  }
  return record;
}

std::shared_ptr<SocketRecord> AddSocket(int fd, int type, posix::Family family) {
  uint64_t identity = 0;
  posix::SocketIdentity(fd, &identity);
  auto record = std::make_shared<SocketRecord>(fd, identity);
  record->made_here = true;
  record->family = family;
  record->events.SetPhase(PhaseOfType(type));
  Table()[fd] = record;
  return record;
}

std::shared_ptr<SocketRecord> RemoveSocket(int fd) {
  auto found = Table().find(fd);
  if (found == Table().end()) return nullptr;
  auto record = std::move(found->second);
  Table().erase(found);
  return record;
}

void Classify(SocketRecord& record) {
  if (record.events.phase() != NetworkEventState::Phase::Unknown) return;
  int type = SOCK_STREAM;
  posix::SocketType(record.fd, &type);
  NetworkEventState::Phase phase = PhaseOfType(type);
  posix::Endpoint endpoint;
  if (posix::LocalEndpoint(record.fd, &endpoint) == 0) record.family = endpoint.family;
  if (phase == NetworkEventState::Phase::Idle) {
    if (posix::IsListening(record.fd)) {
      phase = NetworkEventState::Phase::Listening;
    } else if (posix::PeerEndpoint(record.fd, &endpoint) == 0) {
      phase = NetworkEventState::Phase::Connected;
    }
  }
  record.events.SetPhase(phase);
}

SocketCall::SocketCall(int fd) {
  std::lock_guard guard(WinsockLock());
  record_ = FindSocket(fd);
  if (record_) ++record_->blocked_calls;
}

SocketCall::~SocketCall() {
  if (!record_) return;
  std::lock_guard guard(WinsockLock());
  --record_->blocked_calls;
}

bool SocketCall::Interrupted() const {
  if (!record_) return false;
  std::lock_guard guard(WinsockLock());
  return record_->closing;
}

}  // namespace lumora::winsock
