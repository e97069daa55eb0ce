// A TCP interleaved stream (RFC 2326 section 10.12): '$' frames mixed with answers and server
// requests; frames go to the RTP and RTCP bookkeeping of two streams, server requests are
// answered, and the receiver reports are built at the end.
#include <cstddef>
#include <cstdint>

#include "server_bytes.h"
#include "message_pump.h"
#include "rtcp_reception.h"

namespace {

class Streams final : public lumora_rtsp::FrameSink {
 public:
  void OnFrame(int channel, const uint8_t* data, size_t size) override {
    lumora_rtsp::ReceptionStats& stats = channel / 2 % 2 == 0 ? video : audio;
    if (channel % 2 == 0) stats.OnRtp(data, size, now += 1000);
    else stats.OnRtcp(data, size, now);
  }
  lumora_rtsp::ReceptionStats video{90000};
  lumora_rtsp::ReceptionStats audio{8000};
  int64_t now = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzServerStream stream(data, size);
  if (stream.Channel() == nullptr) return 0;
  Streams streams;
  for (int message = 0; message < 4096; ++message) {
    GstRTSPMessage answer{};
    lumora_rtsp::Received kind = lumora_rtsp::Received::kOther;
    if (lumora_rtsp::ReceiveOne(*stream.Channel(), streams, 1000, &answer, kind) != lumora_rtsp::Failure::kNone) break;
    if (kind == lumora_rtsp::Received::kAnswer) gst_rtsp_message_unset(&answer);
  }
  streams.video.BuildReport(1, "fuzz", streams.now);
  streams.audio.BuildReport(2, "fuzz", streams.now);
  return 0;
}
