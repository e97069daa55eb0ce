/*
 * Turns the session timeout into a send interval, 30000 ms for 60 s and at least 1000 ms, and a
 * refused GET_PARAMETER into a lasting switch to OPTIONS.
 */
#include "keepalive_plan.h"

#include <algorithm>

namespace lumora_rtsp {

KeepAlivePlan::KeepAlivePlan(int sessionTimeoutSeconds, bool getParameterListed, int64_t nowMs)
    : intervalMs_(std::max<int64_t>(int64_t{sessionTimeoutSeconds > 0 ? sessionTimeoutSeconds : 60} * 500, 1000)),
      nextMs_(nowMs + intervalMs_),
      getParameter_(getParameterListed) {}

void KeepAlivePlan::Answered(bool wasGetParameter, int status) {
  if (wasGetParameter && (status < 200 || status >= 300)) getParameter_ = false;
}

}  // namespace lumora_rtsp
