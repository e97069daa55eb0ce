#include "tunnel_device.h"

#include "loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

namespace rtsp_receiver_test {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  const size_t last = text.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// RFC 4648 Base64 through OpenSSL; false for a text that is not Base64 without line breaks.
bool DecodeBase64(const std::string& text, std::string* out) {
  out->clear();
  if (text.size() % 4 != 0 || text.find_first_of("\r\n") != std::string::npos) return false;
  std::string bytes(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return false;
  const size_t padding = text.size() >= 2 ? (text[text.size() - 1] == '=') + (text[text.size() - 2] == '=') : 0;
  bytes.resize(static_cast<size_t>(n) - padding);
  *out = bytes;
  return true;
}

std::string EncodeBase64(const std::string& text) {
  std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace

TestCertificate::TestCertificate(const std::string& folder) {
  certificate = folder + "/device.pem";
  key = folder + "/device.key";
  const std::string config = folder + "/device.cnf";
  std::ofstream(config) << "[req]\ndistinguished_name=name\nx509_extensions=device\nprompt=no\n[name]\nCN=localhost\n"
                           "[device]\nbasicConstraints=critical,CA:TRUE\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n";
  const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -config " +
                              config + " -keyout " + key + " -out " + certificate + " >/dev/null 2>&1";
  made = std::system(command.c_str()) == 0;
}

// One accepted connection, plain or TLS; Close from another thread wakes a blocked read.
struct ScriptedTunnelDevice::Connection {
  int fd = -1;
  SSL* ssl = nullptr;
  std::string pending;  // read past the head

  ~Connection() {
    if (ssl != nullptr) SSL_free(ssl);
    if (fd >= 0) close(fd);
  }
  long Read(char* buffer, size_t size) {
    if (ssl != nullptr) return SSL_read(ssl, buffer, static_cast<int>(size));
    return recv(fd, buffer, size, 0);
  }
  bool Write(const char* data, size_t size) {
    while (size > 0) {
      const long n = ssl != nullptr ? SSL_write(ssl, data, static_cast<int>(size)) : send(fd, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }
  // The head up to its empty line; what came after it stays pending.
  bool ReadHead(std::string* head) {
    char buffer[4096];
    while (pending.find("\r\n\r\n") == std::string::npos) {
      const long n = Read(buffer, sizeof buffer);
      if (n <= 0) return false;
      pending.append(buffer, static_cast<size_t>(n));
    }
    const size_t end = pending.find("\r\n\r\n") + 4;
    *head = pending.substr(0, end);
    pending.erase(0, end);
    return true;
  }
  bool ReadBody(size_t length, std::string* body) {
    char buffer[4096];
    while (pending.size() < length) {
      const long n = Read(buffer, sizeof buffer);
      if (n <= 0) return false;
      pending.append(buffer, static_cast<size_t>(n));
    }
    *body = pending.substr(0, length);
    pending.erase(0, length);
    return true;
  }
  void Shut() { shutdown(fd, SHUT_RDWR); }
};

ScriptedTunnelDevice::ScriptedTunnelDevice(const TestCertificate* certificate) {
  if (certificate != nullptr) {
    // OpenSSL's socket BIO writes with write(): a client that has gone would kill the test
    // process with SIGPIPE instead of failing the write.
    signal(SIGPIPE, SIG_IGN);
    tls_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_file(tls_, certificate->certificate.c_str(), SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(tls_, certificate->key.c_str(), SSL_FILETYPE_PEM);
  }
  listener_ = ListenOnLoopback(&port_);
  if (listener_ < 0) return;
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

ScriptedTunnelDevice::~ScriptedTunnelDevice() {
  stopping_ = true;
  shutdown(listener_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  close(listener_);
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& connection : open_) connection->Shut();
    workers.swap(workers_);
  }
  for (std::thread& worker : workers) worker.join();
  get_.reset();
  open_.clear();
  if (tls_ != nullptr) SSL_CTX_free(tls_);
}

void ScriptedTunnelDevice::AcceptLoop() {
  while (!stopping_) {
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    auto connection = std::make_shared<Connection>();
    connection->fd = fd;
    std::lock_guard<std::mutex> guard(lock_);
    if (stopping_) return;
    open_.push_back(connection);
    workers_.emplace_back([this, connection] { Serve(connection); });
  }
}

void ScriptedTunnelDevice::Script(std::function<std::string(const std::string&)> answer, size_t piece) {
  std::lock_guard<std::mutex> guard(lock_);
  answer_ = std::move(answer);
  piece_ = piece;
}

void ScriptedTunnelDevice::RequireBasic(const std::string& credentials, bool posts) {
  std::lock_guard<std::mutex> guard(lock_);
  requiredBasic_ = "Basic " + EncodeBase64(credentials);
  basicOnPosts_ = posts;
}

bool ScriptedTunnelDevice::Authorized(const TunnelRequestSeen& request) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (requiredBasic_.empty() || (request.method == "POST" && !basicOnPosts_)) return true;
  const auto found = request.headers.find("authorization");
  return found != request.headers.end() && found->second == requiredBasic_;
}

void ScriptedTunnelDevice::Record(const TunnelRequestSeen& request) {
  std::lock_guard<std::mutex> guard(lock_);
  requests_.push_back(request);
  changed_.notify_all();
}

std::vector<TunnelRequestSeen> ScriptedTunnelDevice::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

size_t ScriptedTunnelDevice::Count(const std::string& method) const {
  size_t count = 0;
  for (const TunnelRequestSeen& request : Requests()) count += request.method == method;
  return count;
}

bool ScriptedTunnelDevice::WaitFor(const std::function<bool()>& done, int seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

bool ScriptedTunnelDevice::SendDown(const std::string& bytes, size_t piece) {
  std::lock_guard<std::mutex> guard(sendLock_);
  if (get_ == nullptr) return false;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    if (!get_->Write(bytes.data() + at, std::min(piece, bytes.size() - at))) return false;
    if (piece < bytes.size()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void ScriptedTunnelDevice::Serve(std::shared_ptr<Connection> connection) {
  if (tls_ != nullptr) {
    connection->ssl = SSL_new(tls_);
    SSL_set_fd(connection->ssl, connection->fd);
    if (SSL_accept(connection->ssl) != 1) return;
  }
  std::string head;
  if (!connection->ReadHead(&head)) return;
  TunnelRequestSeen request;
  const size_t lineEnd = head.find("\r\n");
  const std::string line = head.substr(0, lineEnd);
  request.method = line.substr(0, line.find(' '));
  request.path = line.substr(line.find(' ') + 1, line.rfind(' ') - line.find(' ') - 1);
  size_t at = lineEnd + 2;
  while (at < head.size() - 2) {
    const size_t end = head.find("\r\n", at);
    const std::string field = head.substr(at, end - at);
    const size_t colon = field.find(':');
    if (colon != std::string::npos) request.headers[Lower(field.substr(0, colon))] = Trim(field.substr(colon + 1));
    at = end + 2;
  }
  if (!Authorized(request)) {
    Record(request);
    const std::string refused =
        "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"tunnel\"\r\nContent-Length: 0\r\n\r\n";
    connection->Write(refused.data(), refused.size());
    return;
  }
  if (request.method == "GET") {
    ServeGet(connection, request);
    return;
  }
  const auto length = request.headers.find("content-length");
  ServePost(connection, request, length == request.headers.end() ? 0 : std::strtoul(length->second.c_str(), nullptr, 10));
}

bool ScriptedTunnelDevice::ServeGet(const std::shared_ptr<Connection>& connection, TunnelRequestSeen request) {
  Record(request);
  const std::string answer =
      "HTTP/1.0 200 OK\r\nContent-Type: application/x-rtsp-tunnelled\r\nCache-Control: no-store\r\n\r\n";
  {
    std::lock_guard<std::mutex> guard(sendLock_);
    if (!connection->Write(answer.data(), answer.size())) return false;
    get_ = connection;
    getOpen_ = true;
  }
  // Nothing more comes up a GET: wait for the client to close it. TLS reads and writes on it
  // take turns under the send lock.
  for (;;) {
    pollfd fd{connection->fd, POLLIN, 0};
    if (poll(&fd, 1, 100) == 0) continue;
    std::lock_guard<std::mutex> guard(sendLock_);
    char buffer[256];
    if (connection->Read(buffer, sizeof buffer) <= 0) break;
  }
  std::lock_guard<std::mutex> guard(sendLock_);
  if (get_ == connection) get_.reset();
  getOpen_ = get_ != nullptr;
  changed_.notify_all();
  return true;
}

void ScriptedTunnelDevice::ServePost(const std::shared_ptr<Connection>& connection, TunnelRequestSeen request,
                                     size_t length) {
  std::string raw;
  if (!connection->ReadBody(length, &raw)) return;
  request.bodyWasBase64 = DecodeBase64(raw, &request.body);
  Record(request);
  std::function<std::string(const std::string&)> answer;
  size_t piece = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    answer = answer_;
    piece = piece_;
  }
  if (answer) {
    const std::string reply = answer(request.body);
    if (!reply.empty()) SendDown(reply, piece);
  }
  // A tunnel's POST is never answered; the client closes it.
  char buffer[256];
  while (connection->Read(buffer, sizeof buffer) > 0) {
  }
}

}  // namespace rtsp_receiver_test
