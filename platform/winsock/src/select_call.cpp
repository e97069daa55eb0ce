// select over Windows fd_sets (a count and an array of SOCKETs), by one poll().
#include <winsock2.h>

#include <poll.h>

#include <climits>
#include <vector>

#include "socket_lookup.h"
#include "wsa_error.h"

using lumora::winsock::Fail;
using lumora::winsock::NetworkEventState;
using lumora::winsock::WinsockLock;

namespace {

struct Watched {
  int fd;
  short events;
  short revents;
  NetworkEventState::Phase phase;
};

bool Valid(const fd_set* set) { return set == nullptr || set->fd_count <= FD_SETSIZE; }
u_int Count(const fd_set* set) { return set == nullptr ? 0 : set->fd_count; }

// 0 and the descriptors to poll, or a Winsock error.
int Gather(fd_set* sets[3], std::vector<Watched>* watched) {
  static constexpr short kEvents[3] = {POLLIN, POLLOUT, POLLPRI};
  for (int which = 0; which < 3; ++which) {
    for (u_int i = 0; i < Count(sets[which]); ++i) {
      const int fd = lumora::winsock::DescriptorOf(sets[which]->fd_array[i]);
      int type = 0;
      if (fd < 0 || !lumora::posix::SocketType(fd, &type)) return WSAENOTSOCK;
      Watched* entry = nullptr;
      for (Watched& existing : *watched) {
        if (existing.fd == fd) entry = &existing;
      }
      if (entry == nullptr) {
        watched->push_back(Watched{fd, 0, 0, NetworkEventState::Phase::Unknown});
        entry = &watched->back();
      }
      entry->events |= kEvents[which];
    }
  }
  std::lock_guard guard(WinsockLock());
  for (Watched& entry : *watched) {
    if (auto record = lumora::winsock::FindSocket(entry.fd)) entry.phase = record->events.phase();
  }
  return 0;
}

int TimeoutMilliseconds(const struct timeval* timeout) {
  if (timeout == nullptr) return -1;
  if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return -2;
  const long long ms = timeout->tv_sec * 1000LL + (timeout->tv_usec + 999) / 1000;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// Windows shows a socket's readiness as select reports it: a failed non-blocking connect
// only in the exception set, a stream socket that never connected in no set at all.
bool Ready(const Watched& entry, int which) {
  const short revents = entry.revents;
  const bool connecting = entry.phase == NetworkEventState::Phase::Connecting;
  const bool failed_connect = connecting && (revents & (POLLERR | POLLHUP));
  if (entry.phase == NetworkEventState::Phase::Idle) return false;
  switch (which) {
    case 0: return !connecting && (revents & (POLLIN | POLLHUP | POLLERR));
    case 1: return !failed_connect && (revents & POLLOUT);
    default: return failed_connect || (revents & POLLPRI);
  }
}

// A connect seen to finish by select leaves the connecting phase, unless a WSAEventSelect
// selection is waiting to report it as FD_CONNECT.
void NoteConnects(const std::vector<Watched>& watched) {
  std::lock_guard guard(WinsockLock());
  for (const Watched& entry : watched) {
    if (entry.phase != NetworkEventState::Phase::Connecting || entry.revents == 0) continue;
    auto record = lumora::winsock::FindSocket(entry.fd);
    if (!record || record->events.mask() != 0) continue;
    const bool failed = entry.revents & (POLLERR | POLLHUP);
    record->events.SetPhase(failed ? NetworkEventState::Phase::Idle
                                   : NetworkEventState::Phase::Connected);
  }
}

int Report(fd_set* sets[3], const std::vector<Watched>& watched) {
  int total = 0;
  for (int which = 0; which < 3; ++which) {
    fd_set* set = sets[which];
    if (set == nullptr) continue;
    u_int kept = 0;
    for (u_int i = 0; i < set->fd_count; ++i) {
      const int fd = static_cast<int>(set->fd_array[i]);
      for (const Watched& entry : watched) {
        if (entry.fd == fd && Ready(entry, which)) {
          set->fd_array[kept++] = set->fd_array[i];
          break;
        }
      }
    }
    set->fd_count = kept;
    total += static_cast<int>(kept);
  }
  return total;
}

}  // namespace

int WSAAPI __WSAFDIsSet(SOCKET fd, fd_set* set) {
  if (set == nullptr) return 0;
  for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i) {
    if (set->fd_array[i] == fd) return 1;
  }
  return 0;
}

int WSAAPI select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds,
                  const struct timeval* timeout) {
  fd_set* sets[3] = {readfds, writefds, exceptfds};
  if (!Valid(readfds) || !Valid(writefds) || !Valid(exceptfds)) return Fail(WSAEINVAL);
  // Windows has no use for select as a sleep: with no socket at all it fails.
  if (Count(readfds) + Count(writefds) + Count(exceptfds) == 0) return Fail(WSAEINVAL);
  const int timeout_ms = TimeoutMilliseconds(timeout);
  if (timeout_ms == -2) return Fail(WSAEINVAL);
  std::vector<Watched> watched;
  if (const int error = Gather(sets, &watched)) return Fail(error);
  std::vector<pollfd> fds;
  for (const Watched& entry : watched) {
    // A stream socket that never connected polls as hung up; Windows just waits on it.
    const bool idle = entry.phase == NetworkEventState::Phase::Idle;
    fds.push_back(pollfd{idle ? -1 : entry.fd, entry.events, 0});
  }
  if (lumora::posix::PollFor(fds, timeout_ms) < 0) return lumora::winsock::FailFromErrno();
  for (size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents & POLLNVAL) return Fail(WSAENOTSOCK);
    watched[i].revents = fds[i].revents;
  }
  NoteConnects(watched);
  return Report(sets, watched);
}
