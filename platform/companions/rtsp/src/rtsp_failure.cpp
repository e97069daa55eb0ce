/*
 * Maps between three sets of codes: RTSP statuses and GStreamer results are turned into a Failure,
 * and a Failure into the result and log name the library gives out. The last step goes through a
 * single table, so a new Failure needs a row there. The functions keep no state and can be called
 * from any thread.
 */
#include "rtsp_failure.h"

#include "lumora/rtsp_client_library.h"

namespace lumora_rtsp {
namespace {

// Two failures may share a result: kBadAnswer and kUnreadableMessage look the same to the caller,
// while the log names tell them apart.
struct FailureRow {
  Failure failure;
  LONG result;
  const char* name;
};

// Every failure of the library and the result the RTSP receiver turns into its notice.
constexpr FailureRow kFailures[] = {
    {Failure::kNone, RTSP_OK, "ok"},
    {Failure::kInvalidCall, RTSP_E_INVALID_CALL, "invalid call"},
    {Failure::kAborted, RTSP_E_ABORTED, "aborted"},
    {Failure::kNoResources, RTSP_E_NO_RESOURCES, "no resources"},
    {Failure::kCannotResolve, RTSP_E_CANNOT_RESOLVE, "name not resolved"},
    {Failure::kCannotConnect, RTSP_E_CANNOT_CONNECT, "cannot connect"},
    {Failure::kConnectionLost, RTSP_E_CONNECTION_LOST, "connection lost"},
    {Failure::kTimedOut, RTSP_E_TIMED_OUT, "timed out"},
    {Failure::kBadAnswer, RTSP_E_BAD_ANSWER, "answer not usable"},
    {Failure::kUnreadableMessage, RTSP_E_BAD_ANSWER, "message not readable"},
    {Failure::kRefused, RTSP_E_REFUSED, "request refused"},
    {Failure::kUnauthorized, RTSP_E_UNAUTHORIZED, "not authorized"},
    {Failure::kServerError, RTSP_E_SERVER_ERROR, "server error"},
    {Failure::kUnavailable, RTSP_E_UNAVAILABLE, "service unavailable"},
};

const FailureRow& RowOf(Failure failure) {
  for (const FailureRow& row : kFailures)
    if (row.failure == failure) return row;
  // A value without a row is reported as an invalid call. This relies on kInvalidCall staying
  // second in the table.
  return kFailures[1];
}

}  // namespace

LONG ResultOf(Failure failure) { return RowOf(failure).result; }

const char* NameOf(Failure failure) { return RowOf(failure).name; }

// The single codes are tested before the ranges that contain them: 401 gives kUnauthorized while
// 404 gives kRefused, and 503 gives kUnavailable while 500 gives kServerError.
Failure FailureOfStatus(int status) {
  if (status >= 200 && status < 300) return Failure::kNone;
  if (status == 401) return Failure::kUnauthorized;
  if (status == 503) return Failure::kUnavailable;
  if (status >= 500 && status < 600) return Failure::kServerError;
  if (status >= 400 && status < 500) return Failure::kRefused;
  return Failure::kBadAnswer;  // 1xx, 3xx (redirection is not followed) and nonsense
}

// GST_RTSP_EINTR is what a flushed connection returns, so RtspChannel::Interrupt shows up as
// kAborted in a blocked Send.
Failure FailureOfConnectionResult(GstRTSPResult result) {
  switch (result) {
    case GST_RTSP_OK:
      return Failure::kNone;
    case GST_RTSP_EINTR:
      return Failure::kAborted;
    case GST_RTSP_ETIMEOUT:
      return Failure::kTimedOut;
    case GST_RTSP_ENOMEM:
      return Failure::kNoResources;
    case GST_RTSP_ERESOLV:
      return Failure::kCannotResolve;
    case GST_RTSP_EPARSE:  // also an answer without a CSeq, or with one never sent
      return Failure::kUnreadableMessage;
    case GST_RTSP_ENOTIMPL:
    case GST_RTSP_EINVAL:
    case GST_RTSP_ELAST:
      return Failure::kBadAnswer;
    default:
      return Failure::kConnectionLost;  // EEOF, ENET, ESYS, ECONNREFUSED after the connect
  }
}

}  // namespace lumora_rtsp
