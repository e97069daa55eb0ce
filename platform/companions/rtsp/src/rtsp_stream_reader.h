// The bytes of an RTSP connection as they arrive, kept in one buffer and cut into units
// (RFC 2326 sections 4 and 10.12): interleaved frames ('$', channel, 16-bit length, data),
// handed out where they lie in the buffer, and messages (a start line, header lines, an empty
// line, Content-Length bytes of body), parsed into GStreamer's message type for the rest of
// the library. The connection fills it with one large read per wake-up instead of a read per
// header line and per frame.
#pragma once

#include <gst/rtsp/gstrtspmessage.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora_rtsp {

class RtspStreamReader {
 public:
  // kUnreadable: one message (or line) passed over: not RTSP, or an answer without a CSeq.
  // kTooLarge: a header block or a body beyond the limits; the stream cannot be followed.
  enum class Unit { kNeedMore, kFrame, kMessage, kUnreadable, kTooLarge };

  static constexpr size_t kLargestHeader = 64 << 10;
  static constexpr size_t kLargestBody = 1 << 20;

  // Room at the end of the buffer for at least `want` bytes; `room` gets how many fit.
  uint8_t* Space(size_t want, size_t* room);
  void Commit(size_t count);  // bytes written into Space
  // The next unit. kFrame: `channel`, `data` and `size`, valid until the next call. kMessage:
  // `message` filled (the caller unsets it); a body ends with a '\0' of its own, counted in
  // its size, as GStreamer's parser gives it.
  Unit Next(int* channel, const uint8_t** data, size_t* size, GstRTSPMessage* message);
  size_t Buffered() const { return end_ - begin_; }

 private:
  Unit ReadMessage(GstRTSPMessage* message);

  std::vector<uint8_t> buffer_;
  size_t begin_ = 0;  // the first byte not handed out
  size_t end_ = 0;    // after the last byte read
};

}  // namespace lumora_rtsp
