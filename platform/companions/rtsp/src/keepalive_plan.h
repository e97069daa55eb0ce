// When and how a playing session is kept alive (RFC 2326 section 12.37): every half of the
// Session header's timeout, by GET_PARAMETER where the server's Public header lists it and
// by OPTIONS otherwise or once GET_PARAMETER has been answered with an error.
#pragma once

#include <cstdint>

namespace lumora_rtsp {

class KeepAlivePlan {
 public:
  KeepAlivePlan(int sessionTimeoutSeconds, bool getParameterListed, int64_t nowMs);

  bool Due(int64_t nowMs) const { return nowMs >= nextMs_; }
  bool UsesGetParameter() const { return getParameter_; }
  // A keep-alive went out: the next one is due an interval later.
  void Sent(int64_t nowMs) { nextMs_ = nowMs + intervalMs_; }
  // The keep-alive must go out again at once (its nonce was renewed).
  void Again(int64_t nowMs) { nextMs_ = nowMs; }
  // The answer to a keep-alive sent as GET_PARAMETER (true) or OPTIONS came with `status`.
  void Answered(bool wasGetParameter, int status);
  int64_t IntervalMs() const { return intervalMs_; }
  int64_t NextMs() const { return nextMs_; }

 private:
  int64_t intervalMs_;
  int64_t nextMs_;
  bool getParameter_;
};

}  // namespace lumora_rtsp
