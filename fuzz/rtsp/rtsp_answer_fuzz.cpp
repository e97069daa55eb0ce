// RTSP answers as a server sends them: every answer read is taken apart the way the session
// does (status, CSeq, Session, Public, Transport, challenges, base URL and SDP body).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "server_bytes.h"
#include "message_pump.h"
#include "rtsp_auth.h"
#include "rtsp_headers.h"
#include "rtsp_url.h"
#include "sdp_streams.h"

namespace {

class IgnoredFrames final : public lumora_rtsp::FrameSink {
 public:
  // Interleaved frames that arrive between answers are dropped, since only answers are examined.
  void OnFrame(int, const uint8_t*, size_t) override {}
};

uint32_t Fixed() { return 42; }

// No result is checked, so a defect shows only as a crash or a sanitizer report.
void Interpret(GstRTSPMessage* answer) {
  using namespace lumora_rtsp;
  // Preset because the parse result is ignored: code stays defined even if nothing is written.
  GstRTSPStatusCode code = GST_RTSP_STS_INVALID;
  gst_rtsp_message_parse_response(answer, &code, nullptr, nullptr);
  FailureOfStatus(static_cast<int>(code));
  CSeqOf(answer);
  SessionHeader session;
  ReadSessionHeader(HeaderOf(answer, GST_RTSP_HDR_SESSION).c_str(), session);
  ReadPublicMethods(ListOf(answer, GST_RTSP_HDR_PUBLIC).c_str());
  ReadTransportAnswer(HeaderOf(answer, GST_RTSP_HDR_TRANSPORT).c_str());
  Authenticator auth("user", "password", Fixed);
  // Only a challenge that yields kRetry goes further: a request header is built from it, then the
  // same answer is offered again with the flag set.
  if (auth.OnUnauthorized(answer, false) == Authenticator::Verdict::kRetry) {
    auth.HeaderFor("DESCRIBE", "rtsp://cam/live");
    auth.OnUnauthorized(answer, true);
  }
  const std::string base = ChooseBase(HeaderOf(answer, GST_RTSP_HDR_CONTENT_BASE),
                                      HeaderOf(answer, GST_RTSP_HDR_CONTENT_LOCATION), "rtsp://cam:554/live");
  // The message keeps ownership of the body, so ReadSdp must finish before the caller unsets the
  // answer.
  guint8* body = nullptr;
  guint size = 0;
  gst_rtsp_message_get_body(answer, &body, &size);
  SdpDescription description;
  std::vector<std::string> notes;
  ReadSdp(body, size, base, description, notes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzServerStream stream(data, size);
  if (stream.Channel() == nullptr) return 0;
  IgnoredFrames frames;
  // Bounds the work per input; shorter streams end earlier, when ReceiveOne fails at the closed
  // end of the stream.
  for (int message = 0; message < 64; ++message) {
    GstRTSPMessage answer{};
    lumora_rtsp::Received kind = lumora_rtsp::Received::kOther;
    if (lumora_rtsp::ReceiveOne(*stream.Channel(), frames, 1000, &answer, kind) != lumora_rtsp::Failure::kNone) break;
    if (kind != lumora_rtsp::Received::kAnswer) continue;
    Interpret(&answer);
    gst_rtsp_message_unset(&answer);
  }
  return 0;
}
