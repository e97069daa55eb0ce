// What WSAEventSelect records for one socket, and when it records it again: Windows
// records a network event once and re-enables it only through the matching call (FD_READ
// by recv, FD_ACCEPT by accept, FD_WRITE by a send that failed with WSAEWOULDBLOCK), so a
// level-triggered poll of the socket is filtered here into Windows' edge-like records.
// Pure state: the socket's readiness and its probes come from the caller.
#pragma once

#include <winsock2.h>

namespace lumora::winsock {

// The facts about a socket that a record may need beyond its poll readiness.
class SocketProbe {
 public:
  virtual ~SocketProbe() = default;
  virtual int BytesAvailable() = 0;
  // The pending socket error as a Winsock code (0 for none), cleared by reading it.
  virtual int TakeError() = 0;
};

class NetworkEventState {
 public:
  enum class Phase { Unknown, Idle, Connecting, Connected, Listening, Datagram };

  Phase phase() const { return phase_; }
  void SetPhase(Phase phase) { phase_ = phase; }
  long mask() const { return mask_; }

  // A new selection clears the record and arms every event, so that conditions that hold
  // already are recorded at once, as Windows does.
  void Select(long mask);

  // The poll() events that could lead to a new record (0: none, leave the socket out).
  short Interest() const;
  // Records what `revents` shows; true when something new was recorded.
  bool Record(short revents, SocketProbe& probe);

  // The re-enabling calls. True when the event was not armed before.
  bool Rearm(int bit);
  void StartConnect() { phase_ = Phase::Connecting; }
  // A connect that completed at once or was observed to complete.
  void FinishConnect(int wsa_error);

  // Hands out the record and clears it.
  void Take(WSANETWORKEVENTS* events);

 private:
  void Note(int bit, int error);
  bool Selected(int bit) const { return (mask_ & (1L << bit)) != 0; }
  void RecordDatagram(short revents, SocketProbe& probe);
  void RecordConnected(short revents, SocketProbe& probe);
  short DatagramInterest() const;
  short ConnectedInterest() const;

  Phase phase_ = Phase::Unknown;
  long mask_ = 0;
  LONG pending_ = 0;
  int errors_[FD_MAX_EVENTS] = {};
  bool fresh_ = false;
  bool read_armed_ = true;
  bool write_armed_ = false;
  bool accept_armed_ = true;
  bool oob_armed_ = true;
  bool close_armed_ = true;
  // Facts about the connection, kept across selections.
  bool peer_closed_ = false;
  bool drained_ = false;
  bool hung_up_ = false;
};

}  // namespace lumora::winsock
