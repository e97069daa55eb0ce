// Serves one multipart body on loopback, as a camera's picture request answers it, on every
// GET of /stream.mjpg. (cpp-httplib and the Windows headers do not share a file, so the
// server lives behind this plain interface.)
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace jpeg_live_test {

class ToolStreamServer {
 public:
  explicit ToolStreamServer(const std::vector<uint8_t>& body);
  ~ToolStreamServer();
  int Port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace jpeg_live_test
