#include "http_transfer.h"

#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include "curl_error_map.h"
#include "inet_error.h"
#include "request_url.h"

namespace lumora::platform::inet {
namespace {

using Clock = std::chrono::steady_clock;

// Longest single wait in the pump. Cancel() wakes the wait at once; this only bounds the
// cost of a wake-up lost to an unexpected failure.
constexpr int kMaxPollMs = 10000;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

template <class F>
class ScopeExit {
 public:
  explicit ScopeExit(F f) : f_(f) {}
  ~ScopeExit() { f_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  F f_;
};

bool LimitIsFinite(DWORD ms) { return ms != 0 && ms != kNoTimeout; }

bool SaysChunked(const HeaderLines& headers) {
  auto value = headers.Coalesced("Transfer-Encoding");
  return value && value->find("chunked") != std::string::npos;
}

}  // namespace

HttpTransfer::HttpTransfer() {
  InitCurlOnce();
  multi_ = curl_multi_init();
  easy_ = curl_easy_init();
  if (multi_ == nullptr || easy_ == nullptr) {
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);
    Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

HttpTransfer::~HttpTransfer() {
  if (added_) curl_multi_remove_handle(multi_, easy_);
  curl_easy_cleanup(easy_);
  curl_multi_cleanup(multi_);
  curl_slist_free_all(headerList_);
}

void HttpTransfer::Send(const TransferSettings& settings, const void* body, size_t length) {
  size_t size = body != nullptr ? length : 0;
  Start(settings, size > 0, static_cast<curl_off_t>(size));
  bodyCopy_.assign(static_cast<const char*>(body), size);
  uploadPtr_ = bodyCopy_.data();
  uploadLeft_ = size;
  uploadTotal_ = size;
  uploadEnded_ = true;
  WaitForHead();
}

void HttpTransfer::BeginUpload(const TransferSettings& settings, uint64_t totalLength) {
  bool chunked = totalLength == 0 && SaysChunked(settings.headers);
  // A body that goes out as it is written cannot be sent a second time, so a challenge or a
  // redirection is the answer the caller gets (WinINet asks for a new send then, too).
  TransferSettings once = settings;
  once.answerChallenges = false;
  once.followRedirects = false;
  Start(once, true, chunked ? -1 : static_cast<curl_off_t>(totalLength));
  streamed_ = true;
  uploadChunked_ = chunked;
  uploadTotal_ = totalLength;
  Pumped result = Pump([this] { return connected_; }, Direction::kSend);
  if (result == Pumped::kReady) return;
  if (result == Pumped::kFinished) {
    if (result_ != CURLE_OK) Fail(error_);
    return;
  }
  FailPumped(result);
}

void HttpTransfer::Write(const void* data, size_t length) {
  EnsureUsable();
  if (!streamed_ || uploadEnded_) Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  if (!uploadChunked_ && uploadGiven_ + length > uploadTotal_) Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  if (finished_ && result_ != CURLE_OK) Fail(error_);
  if (length == 0 || finished_) return;
  uploadPtr_ = static_cast<const char*>(data);
  uploadLeft_ = length;
  ScopeExit forget([this] {
    uploadPtr_ = nullptr;
    uploadLeft_ = 0;
  });
  uint64_t target = uploadGiven_ + length;
  ResumeSend();
  Pumped result = Pump([&] { return uploadLeft_ == 0 && UploadedBytes() >= target; }, Direction::kSend);
  if (result == Pumped::kReady) return;
  if (result == Pumped::kFinished) {
    if (result_ != CURLE_OK) Fail(error_);
    return;
  }
  FailPumped(result);
}

void HttpTransfer::EndUpload() {
  EnsureUsable();
  if (!streamed_ || (!uploadChunked_ && uploadGiven_ < uploadTotal_)) Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  uploadEnded_ = true;
  ResumeSend();
  WaitForHead();
}

size_t HttpTransfer::Read(void* buffer, size_t length) {
  EnsureUsable();
  if (!started_) Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  WaitForHead();
  char* out = static_cast<char*>(buffer);
  size_t got = TakePending(out, length);
  if (got == length) return got;
  if (finished_) return AfterFinish(got);
  sinkActive_ = true;
  sinkPtr_ = out + got;
  sinkRoom_ = length - got;
  ScopeExit closeSink([this] {
    sinkActive_ = false;
    sinkPtr_ = nullptr;
    sinkRoom_ = 0;
  });
  ResumeReceive();
  Pumped result = Pump([this] { return sinkRoom_ == 0; }, Direction::kReceive);
  got = length - sinkRoom_;
  if (result == Pumped::kReady) return got;
  if (result == Pumped::kFinished) return AfterFinish(got);
  // WinINet hands over what did arrive before the time-out; only an empty read fails.
  if (result == Pumped::kTimedOut && got > 0) return got;
  FailPumped(result);
}

size_t HttpTransfer::Available() {
  EnsureUsable();
  if (!started_) Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  WaitForHead();
  auto held = [this] { return pending_.size() - pendingPos_; };
  if (held() > 0) return held();
  if (finished_) return AfterFinish(0);
  sinkActive_ = true;
  ScopeExit closeSink([this] { sinkActive_ = false; });
  ResumeReceive();
  Pumped result = Pump([&] { return held() > 0; }, Direction::kReceive);
  if (result == Pumped::kReady) return held();
  if (result == Pumped::kFinished) return AfterFinish(0);
  FailPumped(result);
}

void HttpTransfer::Cancel() {
  cancelled_ = true;
  curl_multi_wakeup(multi_);
}

bool HttpTransfer::GetSocketInfo(SocketInfo& info) const {
  long socket = socket_;
  if (socket < 0 && unreadBody_) socket = lastSocket_;
  if (socket < 0) return false;
  info.socket = socket;
  info.localPort = localPort_;
  info.peerPort = peerPort_;
  return true;
}

void HttpTransfer::Start(const TransferSettings& settings, bool hasBody, curl_off_t bodySize) {
  EnsureUsable();
  if (started_) ResetExchange();
  Configure(settings, hasBody, bodySize);
  started_ = true;
  if (settings.proxy.empty() && IsReservedInvalidName(settings.server)) {
    Finish(CURLE_COULDNT_RESOLVE_HOST);
    NoteUnreadBody();
    return;
  }
  if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) Fail(ERROR_INTERNET_INTERNAL_ERROR);
  added_ = true;
  NoteUnreadBody();
}

void HttpTransfer::NoteUnreadBody() { unreadBody_ = started_ && (!finished_ || pendingPos_ < pending_.size()); }

// A second send on the same request handle starts over; the connection of the first may be
// reused, since it belongs to this request's own multi handle.
void HttpTransfer::ResetExchange() {
  if (added_) curl_multi_remove_handle(multi_, easy_);
  added_ = false;
  curl_easy_reset(easy_);
  started_ = connected_ = finished_ = headFinal_ = false;
  result_ = CURLE_OK;
  error_ = 0;
  head_ = ResponseHead();
  authAnswered_ = proxyAuthAnswered_ = false;
  redirects_ = 0;
  pending_.clear();
  pendingPos_ = 0;
  receivePaused_ = sendPaused_ = false;
  streamed_ = uploadEnded_ = uploadChunked_ = false;
  bodyCopy_.clear();
  uploadPtr_ = nullptr;
  uploadLeft_ = 0;
  uploadGiven_ = uploadTotal_ = 0;
  lastSocket_ = socket_.load();  // a kept connection carries the next exchange too
  NoteUnreadBody();
}

void HttpTransfer::WaitForHead() {
  if (headFinal_) return;
  Pumped result = Pump([this] { return headFinal_; }, Direction::kReceive);
  if (result == Pumped::kReady) return;
  if (result == Pumped::kFinished) {
    if (result_ != CURLE_OK) Fail(error_);
    return;
  }
  FailPumped(result);
}

// Runs libcurl until ready() holds, the exchange ends, the direction's idle limit passes
// without progress, or Cancel() is called. The idle limit counts from the connection: before
// it, libcurl's connect time-out rules.
template <class Ready>
HttpTransfer::Pumped HttpTransfer::Pump(Ready ready, Direction direction) {
  auto progressNow = [&] { return progress_ + (direction == Direction::kSend ? UploadedBytes() : 0); };
  uint64_t mark = progressNow();
  Clock::time_point last = Clock::now();
  ScopeExit note([this] { NoteUnreadBody(); });
  for (;;) {
    if (cancelled_) return Pumped::kCancelled;
    int running = 0;
    if (curl_multi_perform(multi_, &running) != CURLM_OK) Finish(CURLE_FAILED_INIT);
    CollectDone();
    if (ready()) return Pumped::kReady;
    if (finished_) return Pumped::kFinished;
    Clock::time_point now = Clock::now();
    if (uint64_t p = progressNow(); p != mark) {
      mark = p;
      last = now;
    }
    int waitMs = kMaxPollMs;
    DWORD limit = direction == Direction::kSend ? sendTimeout_.load() : receiveTimeout_.load();
    if (connected_ && LimitIsFinite(limit)) {
      auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
      if (idle >= static_cast<long long>(limit)) return Pumped::kTimedOut;
      waitMs = static_cast<int>(std::min<long long>(waitMs, limit - idle));
    }
    curl_multi_poll(multi_, nullptr, 0, waitMs, nullptr);
  }
}

void HttpTransfer::CollectDone() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg == CURLMSG_DONE) Finish(message->data.result);
  }
}

void HttpTransfer::Finish(CURLcode code) {
  finished_ = true;
  result_ = code;
  long osErrno = 0;
  long verifyResult = 0;
  curl_easy_getinfo(easy_, CURLINFO_OS_ERRNO, &osErrno);
  curl_easy_getinfo(easy_, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
  // With the issuer check waived, OpenSSL still reports the chain's fault; only the name
  // check can have failed.
  if (!verifyPeer_) verifyResult = 0;
  error_ = WinInetErrorFromCurl(code, osErrno, verifyResult);
  if (code == CURLE_OK && head_.Status() != 0) headFinal_ = true;
}

void HttpTransfer::ResumeReceive() {
  if (!receivePaused_ || finished_) return;
  receivePaused_ = false;
  curl_easy_pause(easy_, sendPaused_ ? CURLPAUSE_SEND : CURLPAUSE_CONT);
}

void HttpTransfer::ResumeSend() {
  if (!sendPaused_ || finished_) return;
  sendPaused_ = false;
  curl_easy_pause(easy_, receivePaused_ ? CURLPAUSE_RECV : CURLPAUSE_CONT);
}

size_t HttpTransfer::TakePending(char* out, size_t length) {
  size_t count = std::min(length, pending_.size() - pendingPos_);
  if (count == 0) return 0;
  std::memcpy(out, pending_.data() + pendingPos_, count);
  pendingPos_ += count;
  if (pendingPos_ == pending_.size()) {
    pending_.clear();
    pendingPos_ = 0;
  }
  NoteUnreadBody();
  return count;
}

size_t HttpTransfer::AfterFinish(size_t got) const {
  if (got > 0 || result_ == CURLE_OK) return got;
  Fail(error_);
}

uint64_t HttpTransfer::UploadedBytes() const {
  curl_off_t sent = 0;
  curl_easy_getinfo(easy_, CURLINFO_SIZE_UPLOAD_T, &sent);
  return static_cast<uint64_t>(sent);
}

void HttpTransfer::EnsureUsable() const {
  if (cancelled_) Fail(ERROR_INTERNET_OPERATION_CANCELLED);
}

void HttpTransfer::FailPumped(Pumped result) const {
  if (result == Pumped::kTimedOut) Fail(ERROR_INTERNET_TIMEOUT);
  if (result == Pumped::kCancelled) Fail(ERROR_INTERNET_OPERATION_CANCELLED);
  Fail(ERROR_INTERNET_INTERNAL_ERROR);
}

}  // namespace lumora::platform::inet
