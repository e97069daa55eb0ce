// One instance of the secure transport: the device and request settings the filters give it,
// and the exchange in progress. Close may come from another thread than the one that sends
// and reads (a filter's stop path breaking its receive thread's read).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lumora/secure_transport.h"
#include "secure_exchange.h"

namespace secure_transport {

class SecureInstance final : public ISecureTransport {
 public:
  SecureInstance() = default;
  ~SecureInstance();

  LONG STDMETHODCALLTYPE Connect(LPCSTR host, LONG port, LONG proxyMode, LONG callerValue, LONG reserved,
                                 LONG flag) override;
  LONG STDMETHODCALLTYPE Reserved2() override { return 0; }
  LONG STDMETHODCALLTYPE SetProxy(LPCSTR address, LONG port, LONG callerValue, LONG flag) override;
  LONG STDMETHODCALLTYPE Reserved4() override { return 0; }
  LONG STDMETHODCALLTYPE SetCredentials(LPCSTR user, LPCSTR password, LONG flag) override;
  LONG STDMETHODCALLTYPE Reserved6() override { return 0; }
  LONG STDMETHODCALLTYPE SetTimeouts(LONG timeoutMs, LONG retryCount, LONG retryIntervalMs, LONG flag) override;
  LONG STDMETHODCALLTYPE Reserved8() override { return 0; }
  LONG STDMETHODCALLTYPE SetOption(LONG option) override;
  LONG STDMETHODCALLTYPE AddHeader(LONG index, LPCSTR header, DWORD flags) override;
  LONG STDMETHODCALLTYPE SendWithBody(LPCSTR path, LONG flag, LONG reserved, const BYTE* body, DWORD length) override;
  LONG STDMETHODCALLTYPE Send(LPCSTR pathWithQuery, LONG flag, LONG reserved) override;
  LONG STDMETHODCALLTYPE Query(BYTE* buffer, DWORD size, DWORD* status, DWORD* count) override;
  LONG STDMETHODCALLTYPE Close(LONG flag) override;

 private:
  LONG Begin(LPCSTR path, bool post, const BYTE* body, DWORD length);
  std::shared_ptr<SecureExchange> Current() const;
  std::string UrlFor(const std::string& path) const;

  mutable std::mutex lock_;
  std::string host_;
  LONG port_ = 443;
  LONG proxyMode_ = 0;
  std::string proxyAddress_;
  LONG proxyPort_ = 0;
  std::string user_;
  std::string password_;
  LONG timeoutMs_ = 10000;
  std::vector<std::string> headers_;
  std::shared_ptr<SecureExchange> exchange_;
};

}  // namespace secure_transport
