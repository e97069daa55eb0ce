#include "tls_front.h"

#include "loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rtsp_receiver_test {

TlsFront::TlsFront(const TestCertificate& certificate, int targetPort) : targetPort_(targetPort) {
  // OpenSSL's socket BIO writes with write(): a client that has gone would kill the test
  // process with SIGPIPE instead of failing the write.
  signal(SIGPIPE, SIG_IGN);
  tls_ = SSL_CTX_new(TLS_server_method());
  SSL_CTX_use_certificate_file(tls_, certificate.certificate.c_str(), SSL_FILETYPE_PEM);
  SSL_CTX_use_PrivateKey_file(tls_, certificate.key.c_str(), SSL_FILETYPE_PEM);
  listener_ = ListenOnLoopback(&port_);
  if (listener_ < 0) return;
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

TlsFront::~TlsFront() {
  stopping_ = true;
  shutdown(listener_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  close(listener_);
  std::vector<std::thread> carriers;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (int fd : sockets_) shutdown(fd, SHUT_RDWR);
    carriers.swap(carriers_);
  }
  for (std::thread& carrier : carriers) carrier.join();
  for (int fd : sockets_) close(fd);
  SSL_CTX_free(tls_);
}

void TlsFront::AcceptLoop() {
  while (!stopping_) {
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    std::lock_guard<std::mutex> guard(lock_);
    sockets_.push_back(client);
    carriers_.emplace_back([this, client] { Carry(client); });
  }
}

// One thread per connection: TLS records are read only when the client's socket is readable
// (or OpenSSL holds decrypted bytes), so the plain side is never starved.
void TlsFront::Carry(int client) {
  SSL* ssl = SSL_new(tls_);
  SSL_set_fd(ssl, client);
  const int server = socket(AF_INET, SOCK_STREAM, 0);
  {
    std::lock_guard<std::mutex> guard(lock_);
    sockets_.push_back(server);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(targetPort_));
  if (SSL_accept(ssl) == 1 && connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    char buffer[16384];
    for (bool open = true; open && !stopping_;) {
      pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (SSL_pending(ssl) == 0 && poll(fds, 2, 100) <= 0) continue;
      if (SSL_pending(ssl) > 0 || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        open = n > 0 && send(server, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) == n;
      }
      if (open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        const long n = recv(server, buffer, sizeof buffer, 0);
        open = n > 0 && SSL_write(ssl, buffer, static_cast<int>(n)) == n;
      }
    }
  }
  SSL_shutdown(ssl);
  SSL_free(ssl);
  shutdown(client, SHUT_RDWR);
  shutdown(server, SHUT_RDWR);
}

}  // namespace rtsp_receiver_test
