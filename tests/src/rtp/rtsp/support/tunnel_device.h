// A scripted device at the far end of an RTSP-over-HTTP tunnel, written from the tunnelling
// convention (a GET kept open carries the device's bytes; each POST carries client bytes in
// Base64; both name the tunnel by x-sessioncookie), plain or over TLS. It records every
// request with its headers and decoded body, answers each RTSP message it decodes through a
// script, and can push any bytes down the open GET in pieces.
#pragma once

#include <openssl/ssl.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rtsp_receiver_test {

struct TunnelRequestSeen {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;                            // a POST's body, Base64-decoded
  bool bodyWasBase64 = true;
};

// A self-signed certificate for 127.0.0.1 and localhost, made by the openssl tool.
struct TestCertificate {
  explicit TestCertificate(const std::string& folder);
  bool made = false;
  std::string certificate;
  std::string key;
};

class ScriptedTunnelDevice {
 public:
  // `certificate` null: plain HTTP.
  explicit ScriptedTunnelDevice(const TestCertificate* certificate = nullptr);
  ~ScriptedTunnelDevice();
  ScriptedTunnelDevice(const ScriptedTunnelDevice&) = delete;
  ScriptedTunnelDevice& operator=(const ScriptedTunnelDevice&) = delete;

  int Port() const { return port_; }
  // The device's answer to one decoded RTSP message (empty: none), sent down the GET in
  // pieces of `piece` bytes, 2 ms apart.
  void Script(std::function<std::string(const std::string& message)> answer, size_t piece);
  // Asks GETs (and POSTs too when `posts`) for Basic authorization with "user:password".
  void RequireBasic(const std::string& credentials, bool posts);
  // Bytes down the open GET, in pieces.
  bool SendDown(const std::string& bytes, size_t piece);

  std::vector<TunnelRequestSeen> Requests() const;
  size_t Count(const std::string& method) const;
  bool GetOpen() const { return getOpen_.load(); }
  bool WaitFor(const std::function<bool()>& done, int seconds) const;

 private:
  struct Connection;
  void AcceptLoop();
  void Serve(std::shared_ptr<Connection> connection);
  bool ServeGet(const std::shared_ptr<Connection>& connection, TunnelRequestSeen request);
  void ServePost(const std::shared_ptr<Connection>& connection, TunnelRequestSeen request, size_t length);
  bool Authorized(const TunnelRequestSeen& request) const;
  void Record(const TunnelRequestSeen& request);

  SSL_CTX* tls_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<std::thread> workers_;
  std::vector<std::shared_ptr<Connection>> open_;
  std::vector<TunnelRequestSeen> requests_;
  std::function<std::string(const std::string&)> answer_;
  size_t piece_ = 1 << 20;
  std::string requiredBasic_;
  bool basicOnPosts_ = false;
  std::shared_ptr<Connection> get_;  // the open GET
  std::atomic<bool> getOpen_{false};
  std::mutex sendLock_;              // one writer down the GET at a time
};

}  // namespace rtsp_receiver_test
