/*
 * Keeps the settings it is given under one lock and turns each send into a fresh SecureExchange
 * built from a copy of them. Send and SendWithBody both go through Begin, which ends the previous
 * exchange, publishes the new one and waits for its head; Query then reports status and length or
 * reads the body. Connect has to come before a send, and before AddHeader, since it empties the
 * header list. The lock is not held while the network is waited for, so Close can break a blocked
 * call from another thread.
 */
#include "secure_instance.h"

namespace secure_transport {

namespace {

constexpr LONG kFailed = 1;

std::string TextOf(LPCSTR text) { return text == nullptr ? std::string() : std::string(text); }

}  // namespace

SecureInstance::~SecureInstance() { Close(1); }

LONG SecureInstance::Connect(LPCSTR host, LONG port, LONG proxyMode, LONG, LONG, LONG) {
  if (host == nullptr || *host == '\0' || port <= 0 || port > 65535 || proxyMode < 0 || proxyMode > 2) return kFailed;
  std::lock_guard<std::mutex> guard(lock_);
  host_ = host;
  port_ = port;
  proxyMode_ = proxyMode;
  // Headers last until the next Connect; credentials, proxy and time-outs carry over.
  headers_.clear();
  return 0;
}

LONG SecureInstance::SetProxy(LPCSTR address, LONG port, LONG, LONG) {
  std::lock_guard<std::mutex> guard(lock_);
  proxyAddress_ = TextOf(address);
  proxyPort_ = port;
  return 0;
}

LONG SecureInstance::SetCredentials(LPCSTR user, LPCSTR password, LONG) {
  std::lock_guard<std::mutex> guard(lock_);
  user_ = TextOf(user);
  password_ = TextOf(password);
  return 0;
}

LONG SecureInstance::SetTimeouts(LONG timeoutMs, LONG, LONG, LONG) {
  std::lock_guard<std::mutex> guard(lock_);
  // A time-out of 0 would wait forever; the filters' own default is 10 s.
  timeoutMs_ = timeoutMs > 0 ? timeoutMs : 10000;
  return 0;
}

LONG SecureInstance::SetOption(LONG option) { return option == 0 ? 0 : kFailed; }

LONG SecureInstance::AddHeader(LONG, LPCSTR header, DWORD) {
  if (header == nullptr || *header == '\0') return kFailed;
  std::string line(header);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::lock_guard<std::mutex> guard(lock_);
  headers_.push_back(line);
  return 0;
}

// The caller holds lock_, which is not recursive, so it is not taken here. A path "a?b=1" becomes
// "/a?b=1", and an empty one "/".
std::string SecureInstance::UrlFor(const std::string& path) const {
  // IPv6 literals come without their brackets (the filters strip them for WinINet).
  const std::string host = host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_;
  const std::string object = !path.empty() && path.front() == '/' ? path : "/" + path;
  return "https://" + host + ":" + std::to_string(port_) + object;
}

LONG SecureInstance::Begin(LPCSTR path, bool post, const BYTE* body, DWORD length) {
  if (path == nullptr) return kFailed;
  Close(1);  // one exchange at a time
  ExchangeRequest request;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (host_.empty()) return kFailed;
    request.url = UrlFor(path);
    request.post = post;
    // The explicit length lets the body contain zero bytes.
    if (post && body != nullptr) request.body.assign(reinterpret_cast<const char*>(body), length);
    request.headers = headers_;
    request.user = user_;
    request.password = password_;
    request.timeoutMs = timeoutMs_;
    request.proxyMode = proxyMode_;
    request.proxy = proxyAddress_ + ":" + std::to_string(proxyPort_);
  }
  auto exchange = std::make_shared<SecureExchange>(std::move(request));
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Published before the wait below, so that Close can find and abort an exchange that is still
    // connecting. The local reference keeps it alive when Close takes the member away.
    exchange_ = exchange;
  }
  return exchange->Begin() ? 0 : kFailed;
}

LONG SecureInstance::SendWithBody(LPCSTR path, LONG, LONG, const BYTE* body, DWORD length) {
  return Begin(path, true, body, length);
}

LONG SecureInstance::Send(LPCSTR pathWithQuery, LONG, LONG) { return Begin(pathWithQuery, false, nullptr, 0); }

std::shared_ptr<SecureExchange> SecureInstance::Current() const {
  std::lock_guard<std::mutex> guard(lock_);
  return exchange_;
}

LONG SecureInstance::Query(BYTE* buffer, DWORD size, DWORD* status, DWORD* count) {
  std::shared_ptr<SecureExchange> exchange = Current();
  if (count != nullptr) *count = 0;
  if (exchange == nullptr) return kFailed;
  if (status != nullptr) *status = static_cast<DWORD>(exchange->Status());
  // A null buffer asks for status and length without reading. An unannounced length (-1) and one
  // beyond 32 bits both give a count of 0.
  if (buffer == nullptr) {
    const long long announced = exchange->AnnouncedLength();
    if (count != nullptr) *count = announced > 0 && announced <= 0xFFFFFFFFLL ? static_cast<DWORD>(announced) : 0;
    return exchange->Healthy() ? 0 : kFailed;
  }
  const long n = exchange->Read(buffer, size);
  // A time-out (0) and an ended or failed body (-1) give the same result, with the count left at
  // 0.
  if (n <= 0) return kFailed;
  if (count != nullptr) *count = static_cast<DWORD>(n);
  return 0;
}

LONG SecureInstance::Close(LONG) {
  std::shared_ptr<SecureExchange> exchange;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Taking the pointer out under the lock makes a repeated Close harmless: it finds null and
    // still returns 0.
    exchange.swap(exchange_);
  }
  // The reader in another thread may still hold the exchange: it wakes, returns, and the last
  // holder ends the worker.
  if (exchange != nullptr) exchange->Abort();
  return 0;
}

}  // namespace secure_transport
