// A cpp-httplib server (plain, or TLS when given an SSLServer) on a loopback address and an
// ephemeral port, in its own thread.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace inet_test {

class LocalHttpServer {
 public:
  explicit LocalHttpServer(std::string host = "127.0.0.1");
  LocalHttpServer(std::string host, std::unique_ptr<httplib::Server> server);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // Register handlers here before Start().
  httplib::Server& Server() { return *server_; }
  void Start();
  int Port() const { return port_; }
  const std::string& Host() const { return host_; }

 private:
  std::string host_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = -1;
  std::thread thread_;
};

}  // namespace inet_test
