/*
 * Guards the changeable state of the handle objects and gathers it into the settings of one
 * transfer. Getters copy under the object's own mutex, so callers work on snapshots and never hold
 * a reference into guarded data. A request reaches its session through its connection and reads
 * proxy and agent there anew on each call, so a later change of the session shows in the next
 * Settings(). Timeouts go the other way: they are pushed into the transfer whenever the options
 * change.
 */
#include "internet_object.h"

#include "proxy_config.h"

namespace lumora::platform::inet {

DWORD_PTR InternetObject::Context() const {
  std::lock_guard lock(mutex_);
  return context_;
}

void InternetObject::SetContext(DWORD_PTR context) {
  std::lock_guard lock(mutex_);
  context_ = context;
}

HandleOptions InternetObject::Options() const {
  std::lock_guard lock(mutex_);
  return options_;
}

std::string SessionObject::Agent() const {
  std::lock_guard lock(mutex_);
  return agent_;
}

void SessionObject::SetAgent(std::string agent) {
  std::lock_guard lock(mutex_);
  agent_ = std::move(agent);
}

ProxySetting SessionObject::Proxy() const {
  std::lock_guard lock(mutex_);
  return proxy_;
}

void SessionObject::SetProxy(ProxySetting proxy) {
  std::lock_guard lock(mutex_);
  proxy_ = std::move(proxy);
}

// The base constructor cannot reach this class's OptionsChanged(), so it is called here, once
// transfer_ exists; without it the inherited timeouts would not reach the transfer until the first
// EditOptions().
RequestObject::RequestObject(std::shared_ptr<ConnectionObject> connection, RequestLine line, HeaderLines headers,
                             DWORD flags, DWORD_PTR context, const HandleOptions& options)
    : InternetObject(INTERNET_HANDLE_TYPE_HTTP_REQUEST, context, flags, options),
      connection_(std::move(connection)), line_(std::move(line)), headers_(std::move(headers)) {
  OptionsChanged();
}

// Port 0 (INTERNET_INVALID_PORT_NUMBER) is the scheme's default.
INTERNET_PORT RequestObject::Port() const {
  if (connection_->Port() != INTERNET_INVALID_PORT_NUMBER) return connection_->Port();
  return Secure() ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
}

std::string RequestObject::Url() const {
  const std::string& server = connection_->Server();
  bool bracket = server.find(':') != std::string::npos && !server.starts_with('[');
  std::string url = Secure() ? "https://" : "http://";
  if (bracket) url += '[';
  url += server;
  if (bracket) url += ']';
  url += ':';
  url += std::to_string(Port());
  if (!line_.object.starts_with('/')) url += '/';
  url += line_.object;
  return url;
}

bool RequestObject::UsesProxy() const {
  ProxySetting proxy = connection_->Session()->Proxy();
  return !ProxyForRequest(proxy.accessType, proxy.proxy, proxy.bypass, Secure()).proxy.empty();
}

// Copies headers_ without a lock, so it belongs to the owner's calls. The option and session locks
// are taken one after another, never nested.
TransferSettings RequestObject::Settings() const {
  HandleOptions options = Options();
  const auto& session = connection_->Session();
  ProxySetting proxy = session->Proxy();
  CurlProxy curlProxy = ProxyForRequest(proxy.accessType, proxy.proxy, proxy.bypass, Secure());
  TransferSettings s;
  s.server = connection_->Server();
  s.port = Port();
  s.secure = Secure();
  s.verb = line_.verb;
  s.object = line_.object;
  s.http10 = line_.version == "HTTP/1.0";
  s.headers = headers_;
  s.userAgent = session->Agent();
  s.proxy = curlProxy.proxy;
  s.noProxy = curlProxy.noProxy;
  s.proxyUser = options.proxyUser;
  s.proxyPassword = options.proxyPassword;
  s.user = options.user;
  s.password = options.password;
  s.answerChallenges = (Flags() & INTERNET_FLAG_NO_AUTH) == 0;
  s.followRedirects = (Flags() & INTERNET_FLAG_NO_AUTO_REDIRECT) == 0;
  DWORD security = options.securityFlags | Flags();
  // Open flags are left out here because the bit of SECURITY_FLAG_IGNORE_UNKNOWN_CA means
  // INTERNET_FLAG_PRAGMA_NOCACHE among them; using the merged value would turn off peer
  // verification for a mere no-cache request. The host name bit is the same in both sets.
  s.verifyPeer = (options.securityFlags & SECURITY_FLAG_IGNORE_UNKNOWN_CA) == 0;
  s.verifyHost = (security & INTERNET_FLAG_IGNORE_CERT_CN_INVALID) == 0;
  s.connectTimeoutMs = options.connectTimeout;
  return s;
}

// Options() locks mutex_, which is not recursive, so this must run with the mutex released, as
// EditOptions() does.
void RequestObject::OptionsChanged() {
  HandleOptions options = Options();
  transfer_.SetReceiveTimeout(options.receiveTimeout);
  transfer_.SetSendTimeout(options.sendTimeout);
}

}  // namespace lumora::platform::inet
