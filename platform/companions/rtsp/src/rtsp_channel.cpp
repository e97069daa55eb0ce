#include "rtsp_channel.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "rtsp_log.h"

namespace lumora_rtsp {
namespace {

// DESCRIBE bodies and other answers beyond this are refused by the parser.
constexpr guint kLargestBody = 1 << 20;

// The address to connect to: a numeric address (zone included) as it stands, a name through
// GLib's resolver (cancellable).
GSocketConnectable* ConnectableOf(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_flags = AI_NUMERICHOST;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found != nullptr) {
    sockaddr_storage address{};
    memcpy(&address, found->ai_addr, found->ai_addrlen);
    const socklen_t length = found->ai_addrlen;
    freeaddrinfo(found);
    if (address.ss_family == AF_INET) reinterpret_cast<sockaddr_in*>(&address)->sin_port = htons(port);
    if (address.ss_family == AF_INET6) reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = htons(port);
    return G_SOCKET_CONNECTABLE(g_socket_address_new_from_native(&address, length));
  }
  return g_network_address_new(host.c_str(), static_cast<guint16>(port));
}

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

RtspChannel::~RtspChannel() {
  if (connection_ != nullptr) {
    gst_rtsp_connection_close(connection_);
    gst_rtsp_connection_free(connection_);
  }
  if (socketConnection_ != nullptr) g_object_unref(socketConnection_);
}

Failure RtspChannel::Connect(const std::string& host, int port, int timeoutMs, GCancellable* cancel) {
  timeoutMs_ = timeoutMs;
  GSocketClient* client = g_socket_client_new();
  g_socket_client_set_enable_proxy(client, FALSE);  // cameras are reached directly, never by a web proxy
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

Failure RtspChannel::Adopt(GSocket* socket) {
  return Take(g_socket_connection_factory_create_connection(socket));
}

Failure RtspChannel::Take(GSocketConnection* connection) {
  socketConnection_ = connection;
  GSocket* socket = g_socket_connection_get_socket(connection);
  g_socket_set_timeout(socket, 0);  // each call below sets its own
  const int fd = g_socket_get_fd(socket);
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
  gst_rtsp_connection_set_remember_session_id(connection_, FALSE);
  gst_rtsp_connection_set_content_length_limit(connection_, kLargestBody);
  return Failure::kNone;
}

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

Failure RtspChannel::Receive(GstRTSPMessage* message, int64_t timeoutMs) {
  if (connection_ == nullptr) return Failure::kConnectionLost;
  const gint64 timeout = timeoutMs > 0 ? timeoutMs * 1000 : 1000;
  return FailureOfConnectionResult(gst_rtsp_connection_receive_usec(connection_, message, timeout));
}

void RtspChannel::Interrupt() {
  if (connection_ != nullptr) gst_rtsp_connection_flush(connection_, TRUE);
}

void RtspChannel::Resume() {
  if (connection_ != nullptr) gst_rtsp_connection_flush(connection_, FALSE);
}

}  // namespace lumora_rtsp
