#include "h264_frame_sink.h"

#include <algorithm>
#include <cstring>

#include "lumora/h264_rtp_rph.h"
#include "lumora/media_types.h"

namespace {

// {A0C4F5E1-6B2D-4C8E-9F11-3D5A7B9C0E21}
const CLSID kFrameSinkClass = {0xa0c4f5e1, 0x6b2d, 0x4c8e, {0x9f, 0x11, 0x3d, 0x5a, 0x7b, 0x9c, 0x0e, 0x21}};

bool HasIdrSlice(const BYTE* frame, size_t length) {
  for (size_t i = 3; i < length; ++i) {
    if (frame[i - 1] == 1 && frame[i - 2] == 0 && frame[i - 3] == 0 && (frame[i] & 0x1F) == 5) return true;
  }
  return false;
}

}  // namespace

class CH264FrameSink::Pin : public CBaseInputPin {
 public:
  Pin(CH264FrameSink* sink, CCritSec* lock, HRESULT* phr)
      : CBaseInputPin(NAME("H.264 frame sink pin"), sink, lock, phr, u"In"), sink_(sink) {}
  HRESULT CheckMediaType(const CMediaType* type) override {
    return *type->Type() == MEDIATYPE_Video && *type->Subtype() == MEDIASUBTYPE_H264Video ? S_OK
                                                                                           : VFW_E_TYPE_NOT_ACCEPTED;
  }
  STDMETHODIMP Receive(IMediaSample* sample) override {
    const HRESULT hr = CBaseInputPin::Receive(sample);
    return hr == S_OK ? sink_->Take(sample) : hr;
  }

 private:
  CH264FrameSink* sink_;
};

CH264FrameSink::CH264FrameSink(FILE* out, bool descriptors, IH264RphSettings* settings, bool quiet)
    : CBaseFilter(NAME("H.264 frame sink"), nullptr, &lock_, kFrameSinkClass),
      out_(out),
      descriptors_(descriptors),
      settings_(settings),
      quiet_(quiet) {
  HRESULT hr = S_OK;
  pin_ = new Pin(this, &lock_, &hr);
}

CH264FrameSink::~CH264FrameSink() { delete pin_; }

CBasePin* CH264FrameSink::GetPin(int n) { return n == 0 ? pin_ : nullptr; }
IPin* CH264FrameSink::InputPin() { return pin_; }

// A descriptor's copy is this sink's once Receive has it: it is freed here whatever happens.
HRESULT CH264FrameSink::Take(IMediaSample* sample) {
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data))) return S_OK;
  const LONG length = sample->GetActualDataLength();
  const BYTE* frame = data;
  size_t frameLength = length > 0 ? static_cast<size_t>(length) - 1 : 0;  // without the trailer
  bool marked = length > 0 && data[length - 1] != 0;
  H264FrameDescriptor descriptor{};
  if (descriptors_) {
    if (length < static_cast<LONG>(sizeof descriptor)) return S_OK;
    std::memcpy(&descriptor, data, sizeof descriptor);
    frame = descriptor.frame;
    frameLength = descriptor.frameLength;
    marked = false;
  }
  const bool key = HasIdrSlice(frame, frameLength);
  if (out_ != nullptr) std::fwrite(frame, 1, frameLength, out_);
  REFERENCE_TIME start = 0, stop = 0;
  const bool timed = !descriptors_ && SUCCEEDED(sample->GetTime(&start, &stop));
  LONG width = 0, height = 0;
  if (settings_ != nullptr) settings_->get_PictureSize(&width, &height);
  CAutoLock guard(&statsLock_);
  ++frames_;
  keyFrames_ += key ? 1 : 0;
  marked_ += marked ? 1 : 0;
  bytes_ += static_cast<LONGLONG>(frameLength);
  const double step = timed && timed_ ? static_cast<double>(start - previousTime_) / 10000.0 : 0.0;
  if (timed) {
    firstTime_ = timed_ ? std::min(firstTime_, start) : start;
    lastTime_ = timed_ ? std::max(lastTime_, start) : start;
    previousTime_ = start;
    timed_ = true;
  }
  if (!quiet_) {
    std::printf("frame %ld: %zu bytes%s%s", static_cast<long>(frames_), frameLength, key ? ", key" : "",
                marked ? ", packets lost" : "");
    if (width != width_ || height != height_) std::printf(", picture %ldx%ld", static_cast<long>(width), static_cast<long>(height));
    if (descriptors_) std::printf(", capture time %lld ms", static_cast<long long>(descriptor.captureTime));
    if (step != 0.0) std::printf(", %+.1f ms", step);
    std::printf("\n");
  }
  width_ = width;
  height_ = height;
  if (descriptors_) VirtualFree(descriptor.frame, 0, MEM_RELEASE);
  return S_OK;
}

LONG CH264FrameSink::Frames() const {
  CAutoLock guard(&statsLock_);
  return frames_;
}
LONG CH264FrameSink::KeyFrames() const {
  CAutoLock guard(&statsLock_);
  return keyFrames_;
}
LONG CH264FrameSink::Marked() const {
  CAutoLock guard(&statsLock_);
  return marked_;
}
LONGLONG CH264FrameSink::Bytes() const {
  CAutoLock guard(&statsLock_);
  return bytes_;
}
double CH264FrameSink::IntervalMs() const {
  CAutoLock guard(&statsLock_);
  return frames_ > 1 && timed_ ? static_cast<double>(lastTime_ - firstTime_) / 10000.0 / (frames_ - 1) : 0.0;
}
