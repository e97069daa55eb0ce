// One HTTP exchange over libcurl, driven from the caller's thread and read pull-style.
//
// Each exchange has its own multi handle, so its connection is its own (WinINet keeps one
// per request here) and no other exchange's work runs inside its calls. libcurl only moves
// while a call of the owner pumps it: the answer body is paused (CURL_WRITEFUNC_PAUSE) as
// soon as nobody asks for it, so at most one write-callback chunk is held here besides the
// caller's own buffer; an upload is paused (CURL_READFUNC_PAUSE) until the caller writes.
// Cancel() is the only call another thread may make (besides the time-out setters and
// GetSocketInfo): it wakes the pump, which then fails with ERROR_INTERNET_OPERATION_CANCELLED,
// as a WinINet handle closed under a blocked call does.
#pragma once

#include <curl/curl.h>

#include <windef.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "header_lines.h"
#include "response_head.h"

namespace lumora::platform::inet {

inline constexpr DWORD kNoTimeout = 0xFFFFFFFF;

struct TransferSettings {
  std::string server;
  uint16_t port = 80;
  bool secure = false;
  std::string verb = "GET";
  std::string object = "/";
  bool http10 = false;
  HeaderLines headers;  // as the caller gave them, Accept and Referer of the open included
  std::string userAgent;
  std::string proxy;    // libcurl proxy URL; empty: no proxy
  std::string noProxy;  // libcurl no-proxy list
  std::string proxyUser;
  std::string proxyPassword;
  std::string user;  // answered to a 401 Basic or Digest challenge
  std::string password;
  bool answerChallenges = true;
  bool followRedirects = true;
  bool verifyPeer = true;
  bool verifyHost = true;
  DWORD connectTimeoutMs = 60000;
};

struct SocketInfo {
  long socket = -1;
  unsigned localPort = 0;
  unsigned peerPort = 0;
};

class HttpTransfer {
 public:
  HttpTransfer();
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Idle limits in milliseconds; 0 and kNoTimeout wait for ever. May change between calls.
  void SetReceiveTimeout(DWORD ms) { receiveTimeout_ = ms; }
  void SetSendTimeout(DWORD ms) { sendTimeout_ = ms; }

  // HttpSendRequest: sends the request with its whole body (copied) and waits for the head of
  // the final answer. Sending again starts a new exchange on the same handle.
  void Send(const TransferSettings& settings, const void* body, size_t length);
  // HttpSendRequestEx: connects and sends the head of a request whose body of totalLength
  // bytes (or chunked, when the caller's headers say so) comes through Write. Challenges and
  // redirections are not answered: the body cannot be sent twice.
  void BeginUpload(const TransferSettings& settings, uint64_t totalLength);
  // Returns once libcurl has put the bytes on the socket (the upload is not buffered here).
  void Write(const void* data, size_t length);
  // HttpEndRequest: ends the body and waits for the head of the answer.
  void EndUpload();

  // Blocks until length bytes, the end of the body (0) or the receive time-out (what has
  // arrived, else a failure).
  size_t Read(void* buffer, size_t length);
  // Bytes that can be read without blocking, waiting until some arrive; 0 at the end.
  size_t Available();

  void Cancel();
  // The connected socket; once libcurl has closed it (the server ended the connection behind
  // its answer), the socket as it was, for as long as body bytes wait to be read.
  bool GetSocketInfo(SocketInfo& info) const;

  bool HeadReady() const { return headFinal_; }
  const ResponseHead& Head() const { return head_; }

 private:
  enum class Pumped { kReady, kFinished, kTimedOut, kCancelled };
  enum class Direction { kReceive, kSend };

  void Start(const TransferSettings& settings, bool hasBody, curl_off_t bodySize);
  void Configure(const TransferSettings& settings, bool hasBody, curl_off_t bodySize);
  void ConfigureHeaders(const TransferSettings& settings, bool hasBody);
  void ConfigureBody(const TransferSettings& settings, bool hasBody, curl_off_t bodySize);
  void ConfigureCallbacks();
  void ResetExchange();
  void WaitForHead();
  template <class Ready>
  Pumped Pump(Ready ready, Direction direction);
  void CollectDone();
  void Finish(CURLcode code);
  void ResumeReceive();
  void ResumeSend();
  size_t TakePending(char* out, size_t length);
  size_t AfterFinish(size_t got) const;
  bool BlockIsFinal();
  void NoteUnreadBody();
  uint64_t UploadedBytes() const;
  void EnsureUsable() const;
  [[noreturn]] void FailPumped(Pumped result) const;

  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnUpload(char* buffer, size_t size, size_t count, void* self);
  static int OnSeek(void* self, curl_off_t offset, int origin);
  static int OnConnected(void* self, char* peerIp, char* localIp, int peerPort, int localPort);
  static curl_socket_t OnOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
  static int OnCloseSocket(void* self, curl_socket_t socket);

  CURLM* multi_ = nullptr;
  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  char errorText_[CURL_ERROR_SIZE] = {};

  std::atomic<DWORD> receiveTimeout_{30000};
  std::atomic<DWORD> sendTimeout_{30000};
  std::atomic<bool> cancelled_{false};
  std::atomic<long> socket_{-1};  // the connected socket of the exchange, -1 when none
  std::atomic<long> lastSocket_{-1};  // the last connected socket, kept after it was closed
  std::atomic<bool> unreadBody_{false};  // the exchange runs, or body bytes are held unread
  std::vector<curl_socket_t> openSockets_;  // every socket libcurl holds, connecting ones too
  std::atomic<unsigned> localPort_{0};
  std::atomic<unsigned> peerPort_{0};

  // State of the exchange, touched only by the owner's thread (callbacks run inside its pump).
  bool added_ = false;
  bool started_ = false;
  bool connected_ = false;
  bool finished_ = false;
  bool headFinal_ = false;
  CURLcode result_ = CURLE_OK;
  DWORD error_ = 0;
  uint64_t progress_ = 0;
  ResponseHead head_;
  bool expectAuthRound_ = false;
  bool authAnswered_ = false;
  bool proxyAuthAnswered_ = false;
  bool followRedirects_ = true;
  int redirects_ = 0;
  bool haveProxyCredentials_ = false;
  bool verifyPeer_ = true;

  // Answer body: the caller's buffer while a read runs, and the one chunk held back.
  bool sinkActive_ = false;
  char* sinkPtr_ = nullptr;
  size_t sinkRoom_ = 0;
  std::vector<char> pending_;
  size_t pendingPos_ = 0;
  bool receivePaused_ = false;

  // Request body: the whole copy of a Send, or the caller's buffer of the running Write.
  bool streamed_ = false;
  std::string bodyCopy_;
  const char* uploadPtr_ = nullptr;
  size_t uploadLeft_ = 0;
  bool uploadEnded_ = false;
  uint64_t uploadGiven_ = 0;
  uint64_t uploadTotal_ = 0;
  bool uploadChunked_ = false;
  bool sendPaused_ = false;
};

}  // namespace lumora::platform::inet
