/*
 * Creates an RTP payload handler by name, applies the options through its settings interface and
 * makes the sink that fits its output. Make looks the name up in a table whose row fixes the
 * class, the interface and the stream kind. That stream kind then tells both Make and NewSink
 * which type the stored settings pointer really has.
 */
#include "payload_handler.h"

#include "graph_helpers.h"
#include "lumora/class_ids.h"
#include "lumora/g726_rtp_rph.h"
#include "lumora/h264_rtp_rph.h"
#include "lumora/mp4_rtp_rph.h"

namespace {

// What the two video handlers share: payload type, reorder time, a deep queue (a burst from a
// file or a loaded machine is not dropped), frames stamped from the RTP time.
template <class Settings>
bool SetVideo(Settings* settings, const PayloadHandlerOptions& options, std::string* error) {
  // A negative payload type skips its setter, so the handler keeps its default; the reorder time
  // is set in any case. One refusal ends the setup with a message that names both values.
  if ((options.payloadType >= 0 && FAILED(settings->put_PayloadType(options.payloadType))) ||
      FAILED(settings->put_ReorderTime(options.reorderMs))) {
    *error = "payload type " + std::to_string(options.payloadType) + " or reorder time " +
             std::to_string(options.reorderMs) + " refused";
    return false;
  }
  settings->put_QueueUpperLimit(10000);
  settings->put_TimeStampEnable(1);
  return true;
}

bool SetSound(IG726RphSettings* settings, const PayloadHandlerOptions& options, std::string* error) {
  // Here reordering is a switch, not a time: a reorderMs of 50 is passed as 1, and 0 as 0.
  if ((options.payloadType >= 0 && FAILED(settings->put_PayloadType(options.payloadType))) ||
      FAILED(settings->put_BitRate(options.bitRate)) || FAILED(settings->put_Reorder(options.reorderMs != 0 ? 1 : 0))) {
    *error = "payload type " + std::to_string(options.payloadType) + " or bit rate " + std::to_string(options.bitRate) +
             " refused";
    return false;
  }
  settings->put_QueueUpperLimit(500);
  return true;
}

}  // namespace

PayloadHandler::~PayloadHandler() { Reset(); }

void PayloadHandler::Reset() {
  Release(settings_);
  Release(filter_);
}

// Expects an empty handler, since both pointers are overwritten. When a setting is refused the
// filter stays held, until Reset or the destructor releases it.
bool PayloadHandler::Make(HMODULE module, const std::string& name, const PayloadHandlerOptions& options,
                          std::string* error) {
  struct Kind {
    const char* name;
    const CLSID* clsid;
    const IID* settings;
    ElementaryStream stream;
  };
  // The settings identifier and the stream kind of a row belong together: the casts in the switch
  // below rely on the stream kind alone.
  static const Kind kKinds[] = {
      {"h264", &CLSID_H264RtpRphQx, &IID_IH264RTPRPH, ElementaryStream::kH264},
      {"h264-stream", &CLSID_H264RtpRphStream, &IID_IH264RtpRphStream, ElementaryStream::kH264Descriptors},
      {"mpeg4", &CLSID_Mp4RtpRphQx, &IID_IMP4RTPRPH, ElementaryStream::kMpeg4},
      {"g726", &CLSID_G726RtpRphFilter, &IID_IG726RTPRPH, ElementaryStream::kG726},
  };
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds) {
    if (name == k.name) kind = &k;
  }
  if (kind == nullptr) {
    *error = "no payload handler " + name + " (" + kPayloadHandlerNames + ")";
    return false;
  }
  filter_ = CreateFromModule<IBaseFilter>(module, *kind->clsid, IID_IBaseFilter);
  // The pointer is stored as IUnknown but comes from a query for the row's own interface, which is
  // what makes the later static_cast to that interface possible.
  if (filter_ != nullptr) filter_->QueryInterface(*kind->settings, reinterpret_cast<void**>(&settings_));
  if (filter_ == nullptr || settings_ == nullptr) {
    *error = "the module made no " + name + " payload handler";
    return false;
  }
  stream_ = kind->stream;
  switch (stream_) {
    // Both H.264 rows are handled as IH264RphSettings, so the interfaces behind their two
    // identifiers have to share that layout.
    case ElementaryStream::kH264:
    case ElementaryStream::kH264Descriptors:
      return SetVideo(static_cast<IH264RphSettings*>(settings_), options, error);
    case ElementaryStream::kMpeg4:
      return SetVideo(static_cast<IMP4RTPRPH*>(settings_), options, error);
    case ElementaryStream::kG726:
      return SetSound(static_cast<IG726RphSettings*>(settings_), options, error);
  }
  return false;
}

CElementaryStreamSink* PayloadHandler::NewSink(bool quiet) const {
  // Stays empty for G.726, which is sound and has no picture size.
  CElementaryStreamSink::PictureSize size;
  if (stream_ == ElementaryStream::kMpeg4) {
    // The lambda copies the bare pointer and takes no reference, so it does not keep the handler
    // alive.
    auto* settings = static_cast<IMP4RTPRPH*>(settings_);
    size = [settings](LONG* width, LONG* height) { settings->get_PictureSize(width, height); };
  } else if (stream_ != ElementaryStream::kG726) {
    auto* settings = static_cast<IH264RphSettings*>(settings_);
    size = [settings](LONG* width, LONG* height) { settings->get_PictureSize(width, height); };
  }
  auto* sink = new CElementaryStreamSink(stream_, std::move(size), quiet);
  // Takes the one reference the caller has to release.
  sink->AddRef();
  return sink;
}
