// The objects behind HINTERNET handles: a session, a connection to one server, a request.
// Options are copied from the parent when a child is made, as WinINet's children inherit
// the values their parent has at that moment; the proxy and the user agent stay the
// session's and are read when a request is sent.
#pragma once

#include <wininet.h>

#include <memory>
#include <mutex>
#include <string>

#include "header_lines.h"
#include "http_transfer.h"

namespace lumora::platform::inet {

struct HandleOptions {
  DWORD connectTimeout = 60000;
  DWORD connectRetries = 5;
  DWORD sendTimeout = 30000;
  DWORD receiveTimeout = 30000;
  DWORD readBufferSize = 4096;
  DWORD writeBufferSize = 4096;
  DWORD securityFlags = 0;
  std::string user;
  std::string password;
  std::string proxyUser;
  std::string proxyPassword;
};

struct ProxySetting {
  DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG;
  std::string proxy;
  std::string bypass;
};

class InternetObject {
 public:
  InternetObject(DWORD handleType, DWORD_PTR context, DWORD flags, const HandleOptions& options)
      : handleType_(handleType), context_(context), flags_(flags), options_(options) {}
  virtual ~InternetObject() = default;
  InternetObject(const InternetObject&) = delete;
  InternetObject& operator=(const InternetObject&) = delete;

  DWORD HandleType() const { return handleType_; }
  DWORD Flags() const { return flags_; }
  DWORD_PTR Context() const;
  void SetContext(DWORD_PTR context);
  HandleOptions Options() const;
  // Changes the options under the object's lock, then lets the object apply them.
  template <class Edit>
  void EditOptions(Edit edit) {
    {
      std::lock_guard lock(mutex_);
      edit(options_);
    }
    OptionsChanged();
  }
  // The handle's part of InternetCloseHandle: wake whatever blocks on it.
  virtual void Cancel() {}

 protected:
  virtual void OptionsChanged() {}
  mutable std::mutex mutex_;

 private:
  const DWORD handleType_;
  DWORD_PTR context_;
  const DWORD flags_;
  HandleOptions options_;
};

class SessionObject : public InternetObject {
 public:
  SessionObject(std::string agent, ProxySetting proxy, DWORD flags, const HandleOptions& options)
      : InternetObject(INTERNET_HANDLE_TYPE_INTERNET, 0, flags, options), agent_(std::move(agent)), proxy_(std::move(proxy)) {}

  std::string Agent() const;
  void SetAgent(std::string agent);
  ProxySetting Proxy() const;
  void SetProxy(ProxySetting proxy);

 private:
  std::string agent_;
  ProxySetting proxy_;
};

class ConnectionObject : public InternetObject {
 public:
  ConnectionObject(std::shared_ptr<SessionObject> session, std::string server, INTERNET_PORT port, DWORD flags,
                   DWORD_PTR context, const HandleOptions& options)
      : InternetObject(INTERNET_HANDLE_TYPE_CONNECT_HTTP, context, flags, options),
        session_(std::move(session)), server_(std::move(server)), port_(port) {}

  const std::shared_ptr<SessionObject>& Session() const { return session_; }
  const std::string& Server() const { return server_; }
  INTERNET_PORT Port() const { return port_; }

 private:
  std::shared_ptr<SessionObject> session_;
  std::string server_;
  INTERNET_PORT port_;
};

struct RequestLine {
  std::string verb;
  std::string object;
  std::string version;
};

class RequestObject : public InternetObject {
 public:
  RequestObject(std::shared_ptr<ConnectionObject> connection, RequestLine line, HeaderLines headers, DWORD flags,
                DWORD_PTR context, const HandleOptions& options);

  const RequestLine& Line() const { return line_; }
  bool Secure() const { return (Flags() & INTERNET_FLAG_SECURE) != 0; }
  INTERNET_PORT Port() const;
  // "http://server:port/object", as INTERNET_OPTION_URL gives it.
  std::string Url() const;
  // Whether the session's proxy setting sends this request through a proxy.
  bool UsesProxy() const;
  // The request headers: touched by the owner's calls only.
  HeaderLines& Headers() { return headers_; }
  // Everything the transfer needs, from the request, its connection and its session.
  TransferSettings Settings() const;
  HttpTransfer& Transfer() { return transfer_; }
  void Cancel() override { transfer_.Cancel(); }

 protected:
  void OptionsChanged() override;

 private:
  std::shared_ptr<ConnectionObject> connection_;
  RequestLine line_;
  HeaderLines headers_;
  HttpTransfer transfer_;
};

}  // namespace lumora::platform::inet
