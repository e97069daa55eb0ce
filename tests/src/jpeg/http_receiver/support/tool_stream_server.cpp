/*
 * Binds a loopback port picked by the system and answers requests on a thread of its own, which
 * the destructor stops and then joins.
 */
#include "tool_stream_server.h"

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace jpeg_live_test {

struct ToolStreamServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
};

ToolStreamServer::ToolStreamServer(const std::vector<uint8_t>& body) : impl_(std::make_unique<Impl>()) {
  const std::string bytes(body.begin(), body.end());
  // The handler keeps its own copy of the bytes, so the caller's vector may go away.
  impl_->server.Get("/stream.mjpg", [bytes](const httplib::Request&, httplib::Response& response) {
    response.set_content(bytes, "multipart/x-mixed-replace;boundary=myboundary");
  });
  // Binding before the thread starts means Port() is already settled when the constructor returns.
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  // stop() does nothing before the accept loop runs.
  for (int i = 0; i < 5000 && !impl_->server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ToolStreamServer::~ToolStreamServer() {
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

int ToolStreamServer::Port() const { return impl_->port; }

}  // namespace jpeg_live_test
