// libcurl's callbacks of an exchange. They run inside the owner's pump, on the owner's thread.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "http_transfer.h"

namespace lumora::platform::inet {
namespace {

int LocalPort(curl_socket_t socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return -1;
}

}  // namespace

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<HttpTransfer*>(self);
  size_t length = size * count;
  t->headFinal_ = true;
  // Nobody is reading, or the chunk held back is still unread: libcurl keeps this one and
  // stops reading the socket until ResumeReceive().
  if (!t->sinkActive_ || t->pendingPos_ < t->pending_.size()) {
    t->receivePaused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  size_t copied = std::min(length, t->sinkRoom_);
  if (copied > 0) {
    std::memcpy(t->sinkPtr_, data, copied);
    t->sinkPtr_ += copied;
    t->sinkRoom_ -= copied;
  }
  if (copied < length) {
    t->pending_.assign(data + copied, data + length);
    t->pendingPos_ = 0;
  }
  ++t->progress_;
  return length;
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<HttpTransfer*>(self);
  size_t length = size * count;
  ++t->progress_;
  // Lines after the final head are trailers of a chunked body, which WinINet does not show.
  if (t->headFinal_) return length;
  bool blockEnded = t->head_.FeedLine(std::string_view(data, length));
  if (blockEnded && t->head_.Status() != 0 && t->BlockIsFinal()) t->headFinal_ = true;
  return length;
}

size_t HttpTransfer::OnUpload(char* buffer, size_t size, size_t count, void* self) {
  auto* t = static_cast<HttpTransfer*>(self);
  size_t room = size * count;
  if (t->uploadLeft_ > 0) {
    size_t given = std::min(room, t->uploadLeft_);
    std::memcpy(buffer, t->uploadPtr_, given);
    t->uploadPtr_ += given;
    t->uploadLeft_ -= given;
    t->uploadGiven_ += given;
    ++t->progress_;
    return given;
  }
  if (t->uploadEnded_) return 0;
  t->sendPaused_ = true;
  return CURL_READFUNC_PAUSE;
}

// libcurl rewinds the body to send it again after a challenge; only a whole body sent with
// HttpSendRequest can be sent twice.
int HttpTransfer::OnSeek(void* self, curl_off_t offset, int origin) {
  auto* t = static_cast<HttpTransfer*>(self);
  if (t->streamed_ || origin != SEEK_SET || offset < 0 || static_cast<size_t>(offset) > t->bodyCopy_.size())
    return CURL_SEEKFUNC_CANTSEEK;
  t->uploadPtr_ = t->bodyCopy_.data() + offset;
  t->uploadLeft_ = t->bodyCopy_.size() - static_cast<size_t>(offset);
  t->uploadGiven_ = static_cast<uint64_t>(offset);
  return CURL_SEEKFUNC_OK;
}

// libcurl tells which connection carries the request (after a race of addresses, or a new
// connection for a challenge round) by its ports only; the socket is the held one bound to
// that local port.
int HttpTransfer::OnConnected(void* self, char*, char*, int peerPort, int localPort) {
  auto* t = static_cast<HttpTransfer*>(self);
  t->connected_ = true;
  ++t->progress_;
  t->peerPort_ = static_cast<unsigned>(peerPort);
  t->localPort_ = static_cast<unsigned>(localPort);
  for (curl_socket_t socket : t->openSockets_) {
    if (LocalPort(socket) == localPort) t->socket_ = t->lastSocket_ = socket;
  }
  return CURL_PREREQFUNC_OK;
}

curl_socket_t HttpTransfer::OnOpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
  auto* t = static_cast<HttpTransfer*>(self);
  curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (socket != CURL_SOCKET_BAD) t->openSockets_.push_back(socket);
  return socket;
}

// Forgets the socket before it is closed, so that another thread asking for it never gets a
// descriptor number that may already belong to something else.
int HttpTransfer::OnCloseSocket(void* self, curl_socket_t socket) {
  auto* t = static_cast<HttpTransfer*>(self);
  long expected = socket;
  t->socket_.compare_exchange_strong(expected, -1);
  std::erase(t->openSockets_, socket);
  return close(socket);
}

}  // namespace lumora::platform::inet
