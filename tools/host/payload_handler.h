// An RTP payload handler of the module as the host's graphs use it: made by name, set for the
// stream it will take (payload type, reordering, G.726 bit rate, time stamps from the RTP time),
// with the elementary-stream sink that belongs behind it.
#pragma once

#include <objbase.h>
#include <streams.h>
#include <windows.h>

#include <string>

#include "elementary_stream_sink.h"

struct PayloadHandlerOptions {
  long payloadType = -1;  // -1: the handler's own default
  long reorderMs = 0;     // video: the reorder time; G.726: non-zero turns reordering on
  long bitRate = 32;      // G.726, kbit/s
};

class PayloadHandler {
 public:
  PayloadHandler() = default;
  ~PayloadHandler();
  PayloadHandler(const PayloadHandler&) = delete;
  PayloadHandler& operator=(const PayloadHandler&) = delete;

  // "h264", "h264-stream" ("H264 RTP RPH Stream"), "mpeg4" or "g726". False, with the reason,
  // when the name is unknown, the module does not make the handler or refuses a setting.
  bool Make(HMODULE module, const std::string& name, const PayloadHandlerOptions& options, std::string* error);

  // Lets go of the handler (before the module that made it is unloaded).
  void Reset();

  IBaseFilter* Filter() const { return filter_; }
  // The sink for the handler's output (one reference, the caller's); it asks the handler for
  // the picture size, so the handler outlives its run.
  CElementaryStreamSink* NewSink(bool quiet) const;

 private:
  IBaseFilter* filter_ = nullptr;
  IUnknown* settings_ = nullptr;  // the handler's settings interface
  ElementaryStream stream_ = ElementaryStream::kH264;
};

// The names Make takes, for usage texts.
inline constexpr const char* kPayloadHandlerNames = "h264|mpeg4|g726";
