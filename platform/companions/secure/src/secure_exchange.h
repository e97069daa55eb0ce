// One HTTP exchange over libcurl, run by a worker thread of its own so that the caller can read
// the answer body pull-style at its own pace (the transfer pauses while the caller's unread
// bytes fill the buffer) and another thread can abort it at any moment.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace secure_transport {

struct ExchangeRequest {
  std::string url;
  bool post = false;
  std::string body;
  std::vector<std::string> headers;
  std::string user;
  std::string password;
  long timeoutMs = 10000;
  int proxyMode = 0;       // 0 system configuration, 1 direct, 2 named proxy
  std::string proxy;       // "host:port" for mode 2
};

class SecureExchange {
 public:
  explicit SecureExchange(ExchangeRequest request);
  ~SecureExchange();
  SecureExchange(const SecureExchange&) = delete;
  SecureExchange& operator=(const SecureExchange&) = delete;

  // Starts the transfer (once) and waits until the answer's head has arrived, or, for a POST,
  // until its whole body is sent (an RTSP tunnel's POST is never answered). False when the
  // exchange failed, was aborted or timed out first.
  bool Begin();
  long Status() const { return status_; }
  // The announced body length, -1 when the answer did not announce one.
  long long AnnouncedLength() const { return announced_; }
  // True while the exchange has not failed or been aborted (a body that ended is no failure).
  bool Healthy() const;

  // Up to `size` bytes of the body. Waits for as much as the answer announced (up to `size`),
  // or for any bytes when it announced nothing, up to the time-out since the last bytes came.
  // Returns the count, 0 when nothing came in time, -1 when the body has ended (all read) or
  // the exchange failed or was aborted.
  long Read(uint8_t* buffer, size_t size);

  // Ends the transfer; wakes a Begin or Read that waits. Callable from any thread.
  void Abort();

 private:
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                        curl_off_t uploaded);
  void Run();
  void Configure();
  void Finish(CURLcode result);
  bool ReadyToRead(size_t size) const;

  ExchangeRequest request_;
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  curl_slist* headerList_ = nullptr;
  std::thread worker_;

  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<uint8_t> buffered_;  // unread bytes start at head_
  size_t head_ = 0;
  size_t Unread() const { return buffered_.size() - head_; }
  bool headDone_ = false;
  bool bodySent_ = false;
  bool ended_ = false;
  bool failed_ = false;
  bool paused_ = false;
  std::atomic<bool> aborting_{false};
  long status_ = 0;
  long blockStatus_ = 0;
  long long blockLength_ = -1;
  long long announced_ = -1;
  long long delivered_ = 0;
};

}  // namespace secure_transport
