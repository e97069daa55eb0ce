// A TCP listener on a loopback address whose connections are served by a function of the
// test, on one thread each, for full control of the bytes on the wire. The destructor stops
// every connection (its socket is shut down) and joins the threads.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace inet_test {

class RawTcpServer {
 public:
  // The handler gets the connected socket and a flag set when the server stops; it must
  // return soon after the flag is set or a send or receive fails.
  using Handler = std::function<void(int fd, const std::atomic<bool>& stopping)>;

  explicit RawTcpServer(Handler handler, const std::string& host = "127.0.0.1");
  ~RawTcpServer();
  RawTcpServer(const RawTcpServer&) = delete;
  RawTcpServer& operator=(const RawTcpServer&) = delete;

  int Port() const { return port_; }

 private:
  void AcceptLoop();

  Handler handler_;
  int listener_ = -1;
  int port_ = -1;
  int wakeFd_ = -1;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<int> connections_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

// Reads up to and including the blank line that ends a request or answer head.
std::string ReadHead(int fd);
// Reads exactly count bytes (fewer when the peer closes).
std::string ReadExactly(int fd, size_t count);
// Sends everything; false when the peer is gone.
bool SendAll(int fd, const void* data, size_t length);
bool SendAll(int fd, const std::string& text);
// Waits until the peer closes or the flag is set.
void WaitForCloseOrStop(int fd, const std::atomic<bool>& stopping);
// A loopback port on which nothing listens (bound, not listening, so not reused meanwhile):
// returns the socket to close when done.
int ReserveClosedPort(int& port);

}  // namespace inet_test
