/*
 * Accepts loopback connections on one thread and hands each to the handler on a thread of its own;
 * the free functions are the blocking reads and writes that handlers are built from. The acceptor
 * sleeps in poll on the listener and an eventfd, and the destructor rings the latter to end it.
 * The server owns the connection sockets and closes them in its destructor, so a handler must not
 * close its own.
 */
#include "raw_tcp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace inet_test {
namespace {

int ListenOn(const std::string& host, int& port) {
  // Only an IPv6 address contains a colon.
  bool v6 = host.find(':') != std::string::npos;
  int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Zeroed, so the port is 0 and the kernel picks a free one; getsockname below tells which.
  sockaddr_storage address{};
  socklen_t length;
  if (v6) {
    auto* a6 = reinterpret_cast<sockaddr_in6*>(&address);
    a6->sin6_family = AF_INET6;
    inet_pton(AF_INET6, host.c_str(), &a6->sin6_addr);
    length = sizeof *a6;
  } else {
    auto* a4 = reinterpret_cast<sockaddr_in*>(&address);
    a4->sin_family = AF_INET;
    inet_pton(AF_INET, host.c_str(), &a4->sin_addr);
    length = sizeof *a4;
  }
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 16) != 0) {
    close(fd);
    throw std::runtime_error("cannot listen on " + host);
  }
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                  : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  return fd;
}

}  // namespace

RawTcpServer::RawTcpServer(Handler handler, const std::string& host) : handler_(std::move(handler)) {
  listener_ = ListenOn(host, port_);
  // Made before the thread starts, because AcceptLoop polls it from its first round.
  wakeFd_ = eventfd(0, EFD_CLOEXEC);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

RawTcpServer::~RawTcpServer() {
  // The flag is set before the eventfd is rung, so the woken acceptor sees it and leaves its loop.
  stopping_ = true;
  uint64_t one = 1;
  [[maybe_unused]] ssize_t rung = write(wakeFd_, &one, sizeof one);
  // Once the acceptor is joined, no connection or worker can be added any more.
  acceptor_.join();
  {
    std::lock_guard lock(mutex_);
    // Shutdown wakes workers blocked in recv or send. The descriptors are closed only after the
    // joins, so their numbers cannot be reused while a worker holds them.
    for (int fd : connections_) shutdown(fd, SHUT_RDWR);
  }
  for (auto& worker : workers_) worker.join();
  for (int fd : connections_) close(fd);
  close(listener_);
  close(wakeFd_);
}

void RawTcpServer::AcceptLoop() {
  while (!stopping_) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    // A ring leads back to the loop condition, which then ends the loop.
    if (poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN)) continue;
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.push_back(fd);
    workers_.emplace_back([this, fd] { handler_(fd, stopping_); });
  }
}

std::string ReadHead(int fd) {
  std::string head;
  // Read byte by byte, so that nothing of the body behind the blank line is taken from the socket.
  char c;
  while (head.find("\r\n\r\n") == std::string::npos && recv(fd, &c, 1, 0) == 1) head += c;
  return head;
}

std::string ReadExactly(int fd, size_t count) {
  std::string data(count, '\0');
  size_t got = 0;
  while (got < count) {
    ssize_t n = recv(fd, data.data() + got, count - got, 0);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  return data;
}

bool SendAll(int fd, const void* data, size_t length) {
  const char* p = static_cast<const char*>(data);
  while (length > 0) {
    // MSG_NOSIGNAL turns a send to a closed peer into an error instead of a SIGPIPE that would end
    // the test process.
    ssize_t n = send(fd, p, length, MSG_NOSIGNAL);
    if (n <= 0) return false;
    p += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

bool SendAll(int fd, const std::string& text) { return SendAll(fd, text.data(), text.size()); }

void WaitForCloseOrStop(int fd, const std::atomic<bool>& stopping) {
  char buffer[256];
  while (!stopping) {
    pollfd p{fd, POLLIN, 0};
    // Wakes every 50 ms to look at the flag; data that arrives is thrown away.
    if (poll(&p, 1, 50) > 0 && recv(fd, buffer, sizeof buffer, 0) <= 0) return;
  }
}

int ReserveClosedPort(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace inet_test
