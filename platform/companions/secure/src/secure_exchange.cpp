/*
 * Runs one HTTP transfer with libcurl on a worker thread and lets other threads read the body as a
 * blocking stream. Begin configures the handle, starts the worker and waits for the answer's head
 * or, for a POST, for the body to be sent. The curl callbacks fill a buffer that Read empties;
 * lock_ guards this shared state and changed_ announces its changes. A full buffer pauses the
 * transfer until the reader catches up. Abort can come from another thread and wakes both sides.
 */
#include "secure_exchange.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "trust_store.h"

namespace secure_transport {

namespace {

// Unread bytes the exchange holds before it pauses the transfer: several pictures of a
// camera stream, so that the reader never waits on the network for bytes already sent.
constexpr size_t kBufferLimit = 4 << 20;

bool StartsWithNoCase(const std::string& line, const char* prefix) {
  return strncasecmp(line.c_str(), prefix, std::char_traits<char>::length(prefix)) == 0;
}

}  // namespace

SecureExchange::SecureExchange(ExchangeRequest request) : request_(std::move(request)) {
  // Made before the exchange is shared, so that Abort from another thread finds them set.
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
}

// The worker uses both handles, so it is stopped and joined before they are freed. The header list
// goes last because libcurl keeps only a pointer to it.
SecureExchange::~SecureExchange() {
  Abort();
  if (worker_.joinable()) worker_.join();
  if (multi_ != nullptr && easy_ != nullptr) curl_multi_remove_handle(multi_, easy_);
  if (easy_ != nullptr) curl_easy_cleanup(easy_);
  if (multi_ != nullptr) curl_multi_cleanup(multi_);
  curl_slist_free_all(headerList_);
}

void SecureExchange::Configure() {
  curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str());
  curl_easy_setopt(easy_, CURLOPT_USERAGENT, "Vanta Lumora");
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  // Limits the connection phase only, as a stream may run without end; Begin and Read keep time
  // for themselves.
  curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, request_.timeoutMs);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &SecureExchange::OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &SecureExchange::OnBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  // The point of this module: the device proves who it is.
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
  const TrustStore store = CurrentTrustStore();
  // Set only when there is a value, so libcurl's built-in store stays in use otherwise. libcurl
  // copies these strings, so the local store may go.
  if (!store.bundle.empty()) curl_easy_setopt(easy_, CURLOPT_CAINFO, store.bundle.c_str());
  if (!store.folder.empty()) curl_easy_setopt(easy_, CURLOPT_CAPATH, store.folder.c_str());
  // Any mode but 1 and 2 leaves the choice to libcurl, which looks at the proxy environment
  // variables.
  if (request_.proxyMode == 1) curl_easy_setopt(easy_, CURLOPT_NOPROXY, "*");
  if (request_.proxyMode == 2) curl_easy_setopt(easy_, CURLOPT_PROXY, request_.proxy.c_str());
  if (!request_.user.empty()) {
    curl_easy_setopt(easy_, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(easy_, CURLOPT_USERNAME, request_.user.c_str());
    curl_easy_setopt(easy_, CURLOPT_PASSWORD, request_.password.c_str());
  }
  for (const std::string& header : request_.headers) headerList_ = curl_slist_append(headerList_, header.c_str());
  if (headerList_ != nullptr) curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
  if (request_.post) {
    // No "Expect: 100-continue": a tunnel's far end does not answer it either.
    headerList_ = curl_slist_append(headerList_, "Expect:");
    // Set again because the list may have been empty until now, in which case its head is new.
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
    // libcurl calls the progress function only with this at 0.
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &SecureExchange::OnProgress);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy_, CURLOPT_POST, 1L);
    // libcurl does not copy the body: request_ has to keep it unchanged until the transfer ends.
    // The explicit size lets it contain zero bytes.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body.data());
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
  }
}

bool SecureExchange::Begin() {
  if (easy_ == nullptr || multi_ == nullptr) return false;
  Configure();
  // Done before the worker starts. From then on only the worker drives the handles; other threads
  // use just curl_multi_wakeup, which libcurl allows from any thread.
  curl_multi_add_handle(multi_, easy_);
  worker_ = std::thread([this] { Run(); });
  std::unique_lock<std::mutex> guard(lock_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request_.timeoutMs);
  // A sent body is enough for a POST, whose answer may come late or not at all. On a time-out this
  // returns false with the worker still running; the destructor ends it.
  changed_.wait_until(guard, deadline, [this] { return headDone_ || bodySent_ || failed_ || ended_ || aborting_; });
  return (headDone_ || bodySent_) && !failed_ && !aborting_;
}

int SecureExchange::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
  auto* exchange = static_cast<SecureExchange*>(self);
  std::lock_guard<std::mutex> guard(exchange->lock_);
  if (!exchange->bodySent_ && uploaded >= static_cast<curl_off_t>(exchange->request_.body.size())) {
    exchange->bodySent_ = true;
    exchange->changed_.notify_all();
  }
  // A non-zero value makes libcurl end the transfer.
  return exchange->aborting_ ? 1 : 0;
}

// Gets one header line per call, without a terminating zero, hence the copy. Values are collected
// per head and published at the blank line only from status 200 on: after "100 Continue" the blank
// line changes nothing, and the 200 that follows sets headDone_.
size_t SecureExchange::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* exchange = static_cast<SecureExchange*>(self);
  const std::string line(data, size * count);
  std::lock_guard<std::mutex> guard(exchange->lock_);
  if (StartsWithNoCase(line, "HTTP/")) {
    // A new head (an interim 1xx answer comes before the final one).
    const size_t space = line.find(' ');
    exchange->blockStatus_ = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
    exchange->blockLength_ = -1;
  } else if (StartsWithNoCase(line, "Content-Length:")) {
    // 15 is the length of the prefix, and strtoll skips the space: "Content-Length: 1024" gives
    // 1024. Without this header the length stays -1, which means unknown.
    exchange->blockLength_ = std::strtoll(line.c_str() + 15, nullptr, 10);
  } else if ((line == "\r\n" || line == "\n") && exchange->blockStatus_ >= 200) {
    exchange->status_ = exchange->blockStatus_;
    exchange->announced_ = exchange->blockLength_;
    exchange->headDone_ = true;
    exchange->changed_.notify_all();
  }
  return size * count;
}

size_t SecureExchange::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* exchange = static_cast<SecureExchange*>(self);
  const size_t bytes = size * count;
  std::lock_guard<std::mutex> guard(exchange->lock_);
  if (exchange->aborting_) return 0;  // makes curl end the transfer
  // Checked before the bytes are added, so the buffer can pass the limit by one delivery.
  if (exchange->Unread() >= kBufferLimit) {
    exchange->paused_ = true;
    return CURL_WRITEFUNC_PAUSE;  // curl hands the same bytes again after the unpause
  }
  exchange->buffered_.insert(exchange->buffered_.end(), data, data + bytes);
  exchange->changed_.notify_all();
  return bytes;
}

void SecureExchange::Run() {
  int running = 1;
  while (running != 0 && !aborting_) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (paused_ && Unread() < kBufferLimit / 2) {
        paused_ = false;
        curl_easy_pause(easy_, CURLPAUSE_CONT);
      }
    }
    if (curl_multi_perform(multi_, &running) != CURLM_OK) break;
    // Waits up to 200 ms for network activity; a wakeup from Read or Abort ends the wait early.
    if (running != 0) curl_multi_poll(multi_, nullptr, 0, 200, nullptr);
  }
  CURLcode result = aborting_ ? CURLE_ABORTED_BY_CALLBACK : CURLE_OK;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg == CURLMSG_DONE) result = message->data.result;
  }
  Finish(result);
}

void SecureExchange::Finish(CURLcode result) {
  std::lock_guard<std::mutex> guard(lock_);
  if (result == CURLE_OK) {
    long code = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
    if (!headDone_) {  // an answer without body bytes still has its head
      status_ = code;
      headDone_ = code != 0;
    }
    ended_ = true;
  } else {
    // Bytes already buffered stay readable: Read reports the failure only once they are used up.
    failed_ = true;
  }
  changed_.notify_all();
}

// A normal end keeps this true, and so does an HTTP error status.
bool SecureExchange::Healthy() const {
  std::lock_guard<std::mutex> guard(lock_);
  return headDone_ && !failed_ && !aborting_;
}

// Needs lock_ held. With a known length it waits for the full size or for what remains: 1,000
// announced, 900 delivered and 4,096 asked means 100 bytes. With an unknown length any byte will
// do.
bool SecureExchange::ReadyToRead(size_t size) const {
  if (failed_ || aborting_ || ended_) return true;
  if (announced_ < 0) return Unread() != 0;
  const long long rest = announced_ - delivered_;
  return Unread() >= std::min<unsigned long long>(size, static_cast<unsigned long long>(std::max(rest, 0LL)));
}

// Returns the bytes copied, -1 after an abort, or after a failure or the end once the buffer is
// empty, and 0 when nothing came in time. A time-out with some bytes there returns those.
long SecureExchange::Read(uint8_t* buffer, size_t size) {
  if (size == 0) return 0;
  std::unique_lock<std::mutex> guard(lock_);
  const auto timeout = std::chrono::milliseconds(request_.timeoutMs);
  size_t seen = buffered_.size();
  // The time-out counts from the last bytes that came, as a receive time-out does.
  while (!ReadyToRead(size)) {
    if (!changed_.wait_for(guard, timeout, [&] { return ReadyToRead(size) || buffered_.size() != seen; })) break;
    seen = buffered_.size();
  }
  if (aborting_ || (failed_ && Unread() == 0)) return -1;
  const size_t n = std::min(size, Unread());
  if (n == 0) return ended_ ? -1 : 0;
  std::copy_n(buffered_.begin() + static_cast<std::ptrdiff_t>(head_), n, buffer);
  head_ += n;
  if (head_ == buffered_.size()) {
    buffered_.clear();
    head_ = 0;
  } else if (head_ > (1u << 20)) {
    // Moves the rest to the front only after more than 1 MiB has been read, so small reads do not
    // shift the buffer each time.
    buffered_.erase(buffered_.begin(), buffered_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  delivered_ += static_cast<long long>(n);
  const bool wake = paused_;
  guard.unlock();
  // Without it a paused worker would notice the freed room only when its poll ends. Called after
  // the unlock, so the worker need not wait for the lock.
  if (wake) curl_multi_wakeup(multi_);
  return static_cast<long>(n);
}

void SecureExchange::Abort() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Set under the lock, so that a reader between its check and its wait cannot miss the
    // notification.
    aborting_ = true;
    changed_.notify_all();
  }
  if (multi_ != nullptr) curl_multi_wakeup(multi_);
}

}  // namespace secure_transport
