/*
 * Runs an httplib server on its own thread between Start and destruction. Start binds first, so
 * the port is known before the thread begins to listen.
 */
#include "local_http_server.h"

#include <chrono>
#include <stdexcept>

namespace inet_test {

LocalHttpServer::LocalHttpServer(std::string host)
    : LocalHttpServer(std::move(host), std::make_unique<httplib::Server>()) {}

LocalHttpServer::LocalHttpServer(std::string host, std::unique_ptr<httplib::Server> server)
    : host_(std::move(host)), server_(std::move(server)) {}

LocalHttpServer::~LocalHttpServer() {
  server_->stop();
  // Not joinable when Start was never called or threw.
  if (thread_.joinable()) thread_.join();
}

void LocalHttpServer::Start() {
  port_ = server_->bind_to_any_port(host_);
  if (port_ <= 0) throw std::runtime_error("cannot bind " + host_);
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for the accept loop, at most 10 seconds.
  while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace inet_test
