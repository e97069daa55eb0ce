// What went wrong in a session, and the one table that turns it into the library's results.
#pragma once

#include <gst/rtsp/gstrtspdefs.h>

#include <windef.h>

namespace lumora_rtsp {

enum class Failure {
  kNone,
  kInvalidCall,
  kAborted,
  kNoResources,
  kCannotResolve,
  kCannotConnect,
  kConnectionLost,
  kTimedOut,
  kBadAnswer,
  kUnreadableMessage,  // one message GStreamer's parser refused; the stream goes on behind it
  kRefused,
  kUnauthorized,
  kServerError,
  kUnavailable,
};

// The result a caller of the library sees for `failure` (0 for kNone).
LONG ResultOf(Failure failure);
// A short name for the log.
const char* NameOf(Failure failure);
// The failure an RTSP answer status stands for (kNone for 2xx).
Failure FailureOfStatus(int status);
// The failure of a GStreamer connection call that did not succeed.
Failure FailureOfConnectionResult(GstRTSPResult result);

}  // namespace lumora_rtsp
