// A TLS front for a plain server: every connection it accepts over TLS (its certificate the
// test's own) is carried to the plain server's port and back, so that a client reaches, say,
// GStreamer's RTSP-over-HTTP support through HTTPS.
#pragma once

#include <openssl/ssl.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "tunnel_device.h"

namespace rtsp_receiver_test {

class TlsFront {
 public:
  TlsFront(const TestCertificate& certificate, int targetPort);
  ~TlsFront();
  TlsFront(const TlsFront&) = delete;
  TlsFront& operator=(const TlsFront&) = delete;

  int Port() const { return port_; }

 private:
  void AcceptLoop();
  void Carry(int client);

  SSL_CTX* tls_ = nullptr;
  int targetPort_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex lock_;
  std::vector<std::thread> carriers_;
  std::vector<int> sockets_;
};

}  // namespace rtsp_receiver_test
