/*
 * Opens a TCP connection through GIO, or takes over a connected socket, and lays a GStreamer RTSP
 * connection over it for sending. Connect and Adopt both end in Take, which has to succeed before
 * messages can flow. Receive bypasses GStreamer: it alternates between parsing what the reader
 * holds, polling and reading the descriptor. Send and Receive may run on different threads, and
 * Interrupt reaches both, through a flag and an eventfd for the reader and a flush for the sender.
 */
#include "rtsp_channel.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "rtsp_log.h"

namespace lumora_rtsp {
namespace {

// The address to connect to: a numeric address (zone included) as it stands, a name through
// GLib's resolver (cancellable).
GSocketConnectable* ConnectableOf(const std::string& host, int port) {
  // AI_NUMERICHOST keeps getaddrinfo from asking a name server, so this step cannot block. Its
  // failure simply means that the host is a name.
  addrinfo hints{};
  hints.ai_flags = AI_NUMERICHOST;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found != nullptr) {
    sockaddr_storage address{};
    // Address and length are copied out because freeaddrinfo releases the memory they lie in.
    memcpy(&address, found->ai_addr, found->ai_addrlen);
    const socklen_t length = found->ai_addrlen;
    freeaddrinfo(found);
    // The lookup was made without a service, so the port is filled in here, in network byte order
    // and in the field of the address family.
    if (address.ss_family == AF_INET) reinterpret_cast<sockaddr_in*>(&address)->sin_port = htons(port);
    if (address.ss_family == AF_INET6) reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = htons(port);
    return G_SOCKET_CONNECTABLE(g_socket_address_new_from_native(&address, length));
  }
  return g_network_address_new(host.c_str(), static_cast<guint16>(port));
}

// Cancellation is told apart from a time-out and from a failed lookup, because the session treats
// kAborted differently: it does not fall back to another transport after it.
Failure FailureOfConnect(const GError* error) {
  if (error == nullptr) return Failure::kCannotConnect;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return Failure::kAborted;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return Failure::kTimedOut;
  if (error->domain == G_RESOLVER_ERROR) return Failure::kCannotResolve;
  return Failure::kCannotConnect;
}

std::string NumericHost(const sockaddr_storage& address) {
  char host[NI_MAXHOST] = "0.0.0.0";
  getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host, sizeof host, nullptr, 0,
              NI_NUMERICHOST);
  return host;
}

}  // namespace

// The GStreamer connection uses the descriptor of the socket that socketConnection_ holds, so it
// is closed and freed before that reference goes. The eventfd is the channel's own and is closed
// separately.
RtspChannel::~RtspChannel() {
  if (connection_ != nullptr) {
    gst_rtsp_connection_close(connection_);
    gst_rtsp_connection_free(connection_);
  }
  if (socketConnection_ != nullptr) g_object_unref(socketConnection_);
  if (interruptFd_ >= 0) close(interruptFd_);
}

Failure RtspChannel::Connect(const std::string& host, int port, int timeoutMs, GCancellable* cancel) {
  timeoutMs_ = timeoutMs;
  GSocketClient* client = g_socket_client_new();
  g_socket_client_set_enable_proxy(client, FALSE);  // cameras are reached directly, never by a web proxy
  // GIO takes whole seconds, so the time is rounded up: 1500 ms becomes 2 s, and 1 ms becomes 1 s
  // rather than 0, which would mean no time-out.
  g_socket_client_set_timeout(client, static_cast<guint>((timeoutMs + 999) / 1000));
  GSocketConnectable* connectable = ConnectableOf(host, port);
  GError* error = nullptr;
  GSocketConnection* connection = g_socket_client_connect(client, connectable, cancel, &error);
  g_object_unref(connectable);
  g_object_unref(client);
  if (connection == nullptr) {
    const Failure failure = FailureOfConnect(error);
    Log("connect to port %d failed: %s", port, error != nullptr ? error->message : "unknown error");
    if (error != nullptr) g_error_free(error);
    return failure;
  }
  return Take(connection);
}

// The new GSocketConnection holds its own reference to the socket, so the caller keeps the one it
// has.
Failure RtspChannel::Adopt(GSocket* socket) {
  return Take(g_socket_connection_factory_create_connection(socket));
}

// Takes ownership of the connection at once, so that the destructor releases it whichever step
// fails. On failure connection_ stays null, IsOpen is false, and Send and Receive answer
// kConnectionLost.
Failure RtspChannel::Take(GSocketConnection* connection) {
  socketConnection_ = connection;
  GSocket* socket = g_socket_connection_get_socket(connection);
  g_socket_set_timeout(socket, 0);  // each call below sets its own
  const int fd = g_socket_get_fd(socket);
  // Borrowed from the socket: valid as long as socketConnection_ lives, and not to be closed on
  // its own.
  fd_ = fd;
  // Non-blocking, so that Resume can read it when no interrupt is pending.
  interruptFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (interruptFd_ < 0) return Failure::kNoResources;
  socklen_t length = sizeof peer_;
  getpeername(fd, reinterpret_cast<sockaddr*>(&peer_), &length);
  length = sizeof local_;
  getsockname(fd, reinterpret_cast<sockaddr*>(&local_), &length);
  const std::string ip = NumericHost(peer_);
  const GstRTSPResult made = gst_rtsp_connection_create_from_socket(socket, ip.c_str(), 0, nullptr, &connection_);
  if (made != GST_RTSP_OK) {
    connection_ = nullptr;
    return Failure::kNoResources;
  }
  // The session keeps the session id itself, so GStreamer must not put a remembered one into
  // requests.
  gst_rtsp_connection_set_remember_session_id(connection_, FALSE);
  return Failure::kNone;
}

// The lock covers both the write and the count, so two senders cannot mix their messages or get
// each other's CSeq. For a message that is not a request, `cseq` gets the number of the latest
// request.
Failure RtspChannel::Send(GstRTSPMessage* message, int* cseq) {
  if (connection_ == nullptr) return Failure::kConnectionLost;
  std::lock_guard<std::mutex> guard(sendLock_);
  const Failure failure =
      FailureOfConnectionResult(gst_rtsp_connection_send_usec(connection_, message, gint64{timeoutMs_} * 1000));
  // The connection counts every request it writes out, sent whole or not.
  if (gst_rtsp_message_get_type(message) == GST_RTSP_MESSAGE_REQUEST) ++requestsSent_;
  if (cseq != nullptr) *cseq = requestsSent_;
  return failure;
}

// Units already buffered are returned before the socket is touched, so one read can serve many
// calls. `message` is filled only when kNone is returned with `isFrame` false.
Failure RtspChannel::Receive(FrameSink& sink, GstRTSPMessage* message, int64_t timeoutMs, bool& isFrame) {
  isFrame = false;
  if (connection_ == nullptr) return Failure::kConnectionLost;
  // The clock counts microseconds: 250 ms adds 250000, and zero or a negative time-out still
  // leaves 1 ms.
  const gint64 deadline = g_get_monotonic_time() + (timeoutMs > 0 ? timeoutMs * 1000 : 1000);
  for (;;) {
    // Looked at on every turn, so an interrupt made before the call counts too, and goes ahead of
    // units still buffered.
    if (interrupted_.load(std::memory_order_acquire)) return Failure::kAborted;
    int channel = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
    switch (reader_.Next(&channel, &data, &size, message)) {
      case RtspStreamReader::Unit::kFrame:
        isFrame = true;
        // The bytes lie in the reader's buffer, which a later Space may move or enlarge, so the
        // sink must copy what it wants to keep.
        sink.OnFrame(channel, data, size);
        return Failure::kNone;
      case RtspStreamReader::Unit::kMessage:
        return Failure::kNone;
      case RtspStreamReader::Unit::kUnreadable:
        return Failure::kUnreadableMessage;
      case RtspStreamReader::Unit::kTooLarge:
        Log("a message beyond %zu bytes of header or %zu of body: the stream cannot be followed",
            RtspStreamReader::kLargestHeader, RtspStreamReader::kLargestBody);
        return Failure::kBadAnswer;
      case RtspStreamReader::Unit::kNeedMore:
        break;
    }
    // A read that did not fill the room drained the socket: wait before reading again, so
    // that a wake-up costs one poll and one read, whatever the socket holds (several frames
    // at high rates).
    if (drained_) {
      const gint64 left = deadline - g_get_monotonic_time();
      if (left <= 0) return Failure::kTimedOut;
      pollfd fds[2] = {{fd_, POLLIN, 0}, {interruptFd_, POLLIN, 0}};
      // Rounded up to whole milliseconds: with 200 us left, rounding down would give 0 and spin
      // until the deadline.
      const int ready = poll(fds, 2, static_cast<int>((left + 999) / 1000));
      if (ready < 0 && errno != EINTR) return Failure::kConnectionLost;
      // A time-out, a signal or the interrupt event alone leads back to the top, where the flag
      // and the deadline decide. Errors and hang-ups on the socket set revents too and show in the
      // recv below.
      if (ready <= 0 || (fds[0].revents == 0)) continue;
    }
    size_t room = 0;
    uint8_t* space = reader_.Space(64 << 10, &room);
    const ssize_t got = recv(fd_, space, room, MSG_DONTWAIT);
    // Compared as signed numbers, so that a failed read (-1) also counts as drained and the next
    // turn polls. The value outlives the call, so the next Receive knows whether to wait.
    drained_ = got < static_cast<ssize_t>(room);
    if (got > 0) {
      reader_.Commit(static_cast<size_t>(got));
      continue;
    }
    // Zero bytes means that the server closed its side; `room` is never zero here, as at least 64
    // KiB were asked for.
    if (got == 0) return Failure::kConnectionLost;
    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return Failure::kConnectionLost;
  }
}

// The flag is set before the event is written, so a Receive woken by the event finds it. The event
// stays readable until Resume, and later polls return at once.
void RtspChannel::Interrupt() {
  interrupted_.store(true, std::memory_order_release);
  const uint64_t one = 1;
  if (interruptFd_ >= 0 && write(interruptFd_, &one, sizeof one) < 0) Log("interrupt of a read not signalled");
  if (connection_ != nullptr) gst_rtsp_connection_flush(connection_, TRUE);  // a blocked send
}

void RtspChannel::Resume() {
  // One read sets the eventfd's counter back to zero, however many interrupts were added up;
  // EAGAIN means there was none.
  uint64_t count = 0;
  if (interruptFd_ >= 0 && read(interruptFd_, &count, sizeof count) < 0 && errno != EAGAIN)
    Log("interrupt not cleared");
  interrupted_.store(false, std::memory_order_release);
  if (connection_ != nullptr) gst_rtsp_connection_flush(connection_, FALSE);
}

}  // namespace lumora_rtsp
