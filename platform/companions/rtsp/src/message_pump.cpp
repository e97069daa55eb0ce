/*
 * Takes one RTSP connection a message at a time. ReceiveOne sorts what arrives: frames go to the
 * sink, server requests are answered on the spot, and answers stay with the caller. AwaitAnswer
 * loops over it until the wanted CSeq turns up or its deadline passes, so frames and server
 * requests are still served while a request is pending.
 */
#include "message_pump.h"

#include <glib.h>

#include <cstdlib>
#include <cstring>

#include "rtsp_log.h"

namespace lumora_rtsp {
namespace {

int64_t NowMs() { return g_get_monotonic_time() / 1000; }

// RFC 2326 section 10: a client may be asked OPTIONS, GET_PARAMETER (often an empty one, the
// server's own keep-alive), SET_PARAMETER, ANNOUNCE and REDIRECT. Each answer carries the
// request's CSeq and Session.
void AnswerServerRequest(RtspChannel& channel, GstRTSPMessage* request) {
  GstRTSPMethod method = GST_RTSP_INVALID;
  const gchar* uri = nullptr;
  GstRTSPVersion version = GST_RTSP_VERSION_1_0;
  gst_rtsp_message_parse_request(request, &method, &uri, &version);
  guint8* body = nullptr;
  guint body_size = 0;
  gst_rtsp_message_get_body(request, &body, &body_size);
  // 501 is left for methods not matched below, ANNOUNCE and REDIRECT among them; a GET_PARAMETER
  // with a body asks for named parameters and gets 451.
  GstRTSPStatusCode code = GST_RTSP_STS_NOT_IMPLEMENTED;
  if (method == GST_RTSP_OPTIONS || (method == GST_RTSP_GET_PARAMETER && body_size == 0)) code = GST_RTSP_STS_OK;
  else if (method == GST_RTSP_GET_PARAMETER || method == GST_RTSP_SET_PARAMETER) code = GST_RTSP_STS_PARAMETER_NOT_UNDERSTOOD;
  // Zeroed because the init call first releases whatever the structure holds.
  GstRTSPMessage answer{};
  gst_rtsp_message_init_response(&answer, code, nullptr, request);  // copies CSeq and Session
  if (method == GST_RTSP_OPTIONS) gst_rtsp_message_add_header(&answer, GST_RTSP_HDR_PUBLIC, "OPTIONS, GET_PARAMETER");
  Log("server request %s answered %d", gst_rtsp_method_as_text(method) != nullptr ? gst_rtsp_method_as_text(method) : "?",
      static_cast<int>(code));
  channel.Send(&answer);
  gst_rtsp_message_unset(&answer);
}

}  // namespace

std::string HeaderOf(GstRTSPMessage* message, GstRTSPHeaderField field) {
  gchar* value = nullptr;
  // The value belongs to the message; the returned string is a copy that outlives its unset.
  if (gst_rtsp_message_get_header(message, field, &value, 0) != GST_RTSP_OK || value == nullptr) return {};
  return value;
}

std::string ListOf(GstRTSPMessage* message, GstRTSPHeaderField field) {
  std::string list;
  gchar* value = nullptr;
  // Index 0, 1, 2 and so on until the lookup fails: headers OPTIONS and PLAY give "OPTIONS, PLAY".
  for (gint i = 0; gst_rtsp_message_get_header(message, field, &value, i) == GST_RTSP_OK && value != nullptr; ++i)
    list += (i > 0 ? ", " : "") + std::string(value);
  return list;
}

int CSeqOf(GstRTSPMessage* message) {
  gchar* value = nullptr;
  if (gst_rtsp_message_get_header(message, GST_RTSP_HDR_CSEQ, &value, 0) != GST_RTSP_OK || value == nullptr) return -1;
  char* end = nullptr;
  const long cseq = strtol(value, &end, 10);
  // Without a leading number `end` stays at `value` and the result is -1; text after the digits is
  // ignored, so "12 x" gives 12.
  return end != value && cseq >= 0 && cseq <= 0x7fffffff ? static_cast<int>(cseq) : -1;
}

Failure ReceiveOne(RtspChannel& channel, FrameSink& sink, int64_t timeoutMs, GstRTSPMessage* message,
                   Received& kind) {
  bool frame = false;  // the reader fills `message` only when a message is read
  const Failure failure = channel.Receive(sink, message, timeoutMs, frame);
  kind = Received::kOther;
  // One refused message does not fail the connection: it is released here and reported through
  // `kind`, which AwaitAnswer counts.
  if (failure == Failure::kUnreadableMessage) {
    kind = Received::kUnreadable;
    gst_rtsp_message_unset(message);
    return Failure::kNone;
  }
  if (failure != Failure::kNone) return failure;
  // Tested before the message type, which says nothing after a frame.
  if (frame) {
    kind = Received::kFrame;
    return Failure::kNone;
  }
  switch (gst_rtsp_message_get_type(message)) {
    case GST_RTSP_MESSAGE_REQUEST:
      kind = Received::kServerRequest;
      AnswerServerRequest(channel, message);
      gst_rtsp_message_unset(message);
      break;
    case GST_RTSP_MESSAGE_RESPONSE:
      kind = Received::kAnswer;
      break;
    default:  // an HTTP message: not an RTSP server
      gst_rtsp_message_unset(message);
      return Failure::kBadAnswer;
  }
  return Failure::kNone;
}

Failure AwaitAnswer(RtspChannel& channel, FrameSink& sink, int cseq, int64_t timeoutMs, GstRTSPMessage* answer) {
  // One deadline covers the whole wait, and each pass hands on only the time left, so a steady run
  // of frames does not extend it.
  const int64_t deadline = NowMs() + timeoutMs;
  int unreadable = 0;
  for (;;) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) return Failure::kTimedOut;
    Received kind = Received::kOther;
    const Failure failure = ReceiveOne(channel, sink, left, answer, kind);
    if (failure != Failure::kNone) return failure;
    if (kind == Received::kUnreadable) {
      Log("a message the parser refused skipped (no CSeq, a CSeq never sent, or garbage)");
      if (++unreadable >= kMostUnreadableInARow) return Failure::kBadAnswer;
      continue;
    }
    // Anything readable, a frame included, starts the count of unreadable messages again.
    unreadable = 0;
    if (kind != Received::kAnswer) continue;
    const int answered = CSeqOf(answer);
    // A CSeq of -1 passes as the awaited answer. Waiting for 7, both 7 and -1 return with the
    // message still filled, while 6 is released and the loop goes on.
    if (answered == cseq || answered < 0) return Failure::kNone;
    Log("answer with CSeq %d ignored while waiting for %d", answered, cseq);
    gst_rtsp_message_unset(answer);
  }
}

}  // namespace lumora_rtsp
