#include "network_poll.h"

#include "wsa_error.h"

namespace lumora::winsock {

namespace {

class LinuxProbe : public SocketProbe {
 public:
  explicit LinuxProbe(int fd) : fd_(fd) {}
  int BytesAvailable() override {
    int bytes = 0;
    return posix::BytesAvailable(fd_, &bytes) == 0 ? bytes : 0;
  }
  int TakeError() override { return WsaErrorFromErrno(posix::TakeSocketError(fd_)); }

 private:
  int fd_;
};

}  // namespace

void AddInterests(const std::vector<SocketRecord*>& records, std::vector<pollfd>& fds) {
  for (SocketRecord* record : records) {
    const short events = record->events.Interest();
    if (events != 0) fds.push_back(pollfd{record->fd, events, 0});
  }
}

bool RecordNetworkEvents(const std::vector<SocketRecord*>& records) {
  std::vector<pollfd> fds;
  std::vector<SocketRecord*> polled;
  for (SocketRecord* record : records) {
    const short events = record->events.Interest();
    if (events == 0) continue;
    fds.push_back(pollfd{record->fd, events, 0});
    polled.push_back(record);
  }
  if (fds.empty() || posix::PollFor(fds, 0) <= 0) return false;
  bool recorded = false;
  for (size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    LinuxProbe probe(fds[i].fd);
    recorded |= polled[i]->events.Record(fds[i].revents, probe);
  }
  return recorded;
}

}  // namespace lumora::winsock
