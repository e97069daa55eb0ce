// Reading an RTSP connection: answers matched to their request by CSeq, interleaved frames
// handed on, and the server's own requests answered as RFC 2326 section 10 asks of a client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <gst/rtsp/gstrtspmessage.h>

#include "rtsp_channel.h"
#include "rtsp_failure.h"

namespace lumora_rtsp {

// kUnreadable: a message the reader passed over as a whole (not RTSP, or an answer without a
// CSeq): skipped, the next one is read.
enum class Received { kFrame, kServerRequest, kAnswer, kUnreadable, kOther };

// Unreadable messages in a row after which the stream is taken for garbage.
constexpr int kMostUnreadableInARow = 16;

// One message from the channel: a frame goes to `sink`, a server request is answered, an
// answer is left in `message` for the caller (who unsets it).
Failure ReceiveOne(RtspChannel& channel, FrameSink& sink, int64_t timeoutMs, GstRTSPMessage* message,
                   Received& kind);

// Reads until the answer with CSeq `cseq` (or one without a CSeq) arrives, at most
// `timeoutMs` in all; answers to other requests are ignored with a log line.
Failure AwaitAnswer(RtspChannel& channel, FrameSink& sink, int cseq, int64_t timeoutMs, GstRTSPMessage* answer);

// The first value of a header, "" when absent.
std::string HeaderOf(GstRTSPMessage* message, GstRTSPHeaderField field);
// All values of a header joined by ", " (GStreamer keeps each item of a comma-separated
// header as a header of its own).
std::string ListOf(GstRTSPMessage* message, GstRTSPHeaderField field);

// The CSeq of a message, -1 when it has none or an unreadable one.
int CSeqOf(GstRTSPMessage* message);

}  // namespace lumora_rtsp
