#include "network_event_state.h"

#include <poll.h>

#include <algorithm>
#include <iterator>

namespace lumora::winsock {

void NetworkEventState::Select(long mask) {
  mask_ = mask;
  pending_ = 0;
  std::fill(std::begin(errors_), std::end(errors_), 0);
  read_armed_ = accept_armed_ = oob_armed_ = close_armed_ = true;
  // FD_WRITE comes once a socket can send: a datagram socket at once, a stream socket when
  // it is connected.
  write_armed_ = phase_ == Phase::Datagram || phase_ == Phase::Connected;
}

short NetworkEventState::Interest() const {
  if (mask_ == 0) return 0;
  switch (phase_) {
    case Phase::Datagram:
      return DatagramInterest();
    case Phase::Listening:
      return accept_armed_ && Selected(FD_ACCEPT_BIT) ? POLLIN : 0;
    case Phase::Connecting:
      return POLLOUT;
    case Phase::Connected:
      return ConnectedInterest();
    case Phase::Unknown:
    case Phase::Idle:
      break;
  }
  return 0;
}

short NetworkEventState::DatagramInterest() const {
  if (hung_up_) return 0;
  short events = 0;
  if (read_armed_ && Selected(FD_READ_BIT) && !peer_closed_) events |= POLLIN;
  if (write_armed_ && Selected(FD_WRITE_BIT)) events |= POLLOUT;
  return events;
}

short NetworkEventState::ConnectedInterest() const {
  short events = 0;
  if (read_armed_ && Selected(FD_READ_BIT) && !drained_) events |= POLLIN;
  if (write_armed_ && Selected(FD_WRITE_BIT) && !hung_up_) events |= POLLOUT;
  if (close_armed_ && Selected(FD_CLOSE_BIT)) events |= POLLRDHUP;
  if (oob_armed_ && Selected(FD_OOB_BIT) && !peer_closed_) events |= POLLPRI;
  // A hung-up socket stays ready for ever; poll it only while it can still report.
  if (hung_up_ && (events & (POLLIN | POLLRDHUP)) == 0) return 0;
  return events;
}

bool NetworkEventState::Record(short revents, SocketProbe& probe) {
  fresh_ = false;
  switch (phase_) {
    case Phase::Connecting:
      if (revents & (POLLOUT | POLLERR | POLLHUP)) {
        FinishConnect(probe.TakeError());
        if (phase_ == Phase::Connected) RecordConnected(revents & POLLOUT, probe);
      }
      break;
    case Phase::Listening:
      if ((revents & POLLIN) && accept_armed_) {
        accept_armed_ = false;
        Note(FD_ACCEPT_BIT, 0);
      }
      break;
    case Phase::Datagram:
      RecordDatagram(revents, probe);
      break;
    case Phase::Connected:
      RecordConnected(revents, probe);
      break;
    case Phase::Unknown:
    case Phase::Idle:
      break;
  }
  return fresh_;
}

void NetworkEventState::RecordDatagram(short revents, SocketProbe& probe) {
  // A pending ICMP error would keep the socket ready without anything to record.
  if (revents & POLLERR) probe.TakeError();
  if (revents & POLLRDHUP) peer_closed_ = true;
  if (revents & POLLHUP) hung_up_ = true;
  if ((revents & POLLIN) && read_armed_ && !peer_closed_) {
    read_armed_ = false;
    Note(FD_READ_BIT, 0);
  }
  if ((revents & POLLOUT) && write_armed_) {
    write_armed_ = false;
    Note(FD_WRITE_BIT, 0);
  }
}

void NetworkEventState::RecordConnected(short revents, SocketProbe& probe) {
  int close_error = 0;
  if (revents & POLLERR) {
    close_error = probe.TakeError();
    hung_up_ = true;
  }
  if (revents & POLLHUP) hung_up_ = true;
  if (revents & POLLRDHUP) peer_closed_ = true;
  if ((revents & POLLIN) && read_armed_ && !drained_) {
    if (probe.BytesAvailable() > 0) {
      read_armed_ = false;
      Note(FD_READ_BIT, 0);
    } else {
      // Readable with nothing to read: the end of the stream.
      peer_closed_ = drained_ = true;
    }
  }
  if ((peer_closed_ || hung_up_) && close_armed_ && Selected(FD_CLOSE_BIT)) {
    // A graceful close reports 0; a reset its error; a connection that hung up without
    // either was aborted.
    if (close_error == 0 && !peer_closed_) close_error = WSAECONNABORTED;
    close_armed_ = false;
    Note(FD_CLOSE_BIT, close_error);
  }
  if ((revents & POLLOUT) && write_armed_ && !hung_up_) {
    write_armed_ = false;
    Note(FD_WRITE_BIT, 0);
  }
  if ((revents & POLLPRI) && oob_armed_) {
    oob_armed_ = false;
    Note(FD_OOB_BIT, 0);
  }
}

void NetworkEventState::FinishConnect(int wsa_error) {
  phase_ = wsa_error == 0 ? Phase::Connected : Phase::Idle;
  if (wsa_error == 0) write_armed_ = true;
  Note(FD_CONNECT_BIT, wsa_error);
}

bool NetworkEventState::Rearm(int bit) {
  bool* armed = nullptr;
  switch (bit) {
    case FD_READ_BIT: armed = &read_armed_; break;
    case FD_WRITE_BIT: armed = &write_armed_; break;
    case FD_ACCEPT_BIT: armed = &accept_armed_; break;
    case FD_OOB_BIT: armed = &oob_armed_; break;
    default: return false;
  }
  const bool was_armed = *armed;
  *armed = true;
  return !was_armed;
}

void NetworkEventState::Note(int bit, int error) {
  if (!Selected(bit)) return;
  pending_ |= 1L << bit;
  errors_[bit] = error;
  fresh_ = true;
}

void NetworkEventState::Take(WSANETWORKEVENTS* events) {
  events->lNetworkEvents = pending_;
  std::copy(std::begin(errors_), std::end(errors_), std::begin(events->iErrorCode));
  pending_ = 0;
  std::fill(std::begin(errors_), std::end(errors_), 0);
}

}  // namespace lumora::winsock
