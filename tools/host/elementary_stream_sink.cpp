#include "elementary_stream_sink.h"

#include <algorithm>
#include <cstring>

#include "lumora/h264_rtp_rph.h"
#include "lumora/media_types.h"

namespace {

// {A0C4F5E1-6B2D-4C8E-9F11-3D5A7B9C0E21}
const CLSID kStreamSinkClass = {0xa0c4f5e1, 0x6b2d, 0x4c8e, {0x9f, 0x11, 0x3d, 0x5a, 0x7b, 0x9c, 0x0e, 0x21}};

constexpr WORD kWaveFormatG726 = 0x45;

// The byte after each 00 00 01 start code of the frame.
template <class Test>
bool AnyUnit(const BYTE* frame, size_t length, Test test) {
  for (size_t i = 3; i < length; ++i) {
    if (frame[i - 1] == 1 && frame[i - 2] == 0 && frame[i - 3] == 0 && test(frame + i, length - i)) return true;
  }
  return false;
}

bool HasIdrSlice(const BYTE* frame, size_t length) {
  return AnyUnit(frame, length, [](const BYTE* unit, size_t) { return (unit[0] & 0x1F) == 5; });
}

// A video object plane (start code B6) whose coding type, the next two bits, is 0: intra.
bool HasIntraPlane(const BYTE* frame, size_t length) {
  return AnyUnit(frame, length, [](const BYTE* unit, size_t left) { return unit[0] == 0xB6 && left > 1 && (unit[1] >> 6) == 0; });
}

}  // namespace

class CElementaryStreamSink::Pin : public CBaseInputPin {
 public:
  Pin(CElementaryStreamSink* sink, CCritSec* lock, HRESULT* phr)
      : CBaseInputPin(NAME("Elementary stream sink pin"), sink, lock, phr, u"In"), sink_(sink) {}
  HRESULT CheckMediaType(const CMediaType* type) override {
    return sink_->Accepts(type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT SetMediaType(const CMediaType* type) override {
    const HRESULT hr = CBaseInputPin::SetMediaType(type);
    if (SUCCEEDED(hr) && *type->FormatType() == FORMAT_WaveFormatEx && type->FormatLength() >= sizeof(WAVEFORMATEX)) {
      CAutoLock guard(&sink_->statsLock_);
      sink_->codeBits_ = reinterpret_cast<const WAVEFORMATEX*>(type->Format())->wBitsPerSample;
    }
    return hr;
  }
  STDMETHODIMP Receive(IMediaSample* sample) override {
    const HRESULT hr = CBaseInputPin::Receive(sample);
    return hr == S_OK ? sink_->Take(sample) : hr;
  }

 private:
  CElementaryStreamSink* sink_;
};

CElementaryStreamSink::CElementaryStreamSink(ElementaryStream stream, PictureSize pictureSize, bool quiet)
    : CBaseFilter(NAME("Elementary stream sink"), nullptr, &lock_, kStreamSinkClass),
      stream_(stream),
      pictureSize_(std::move(pictureSize)),
      quiet_(quiet) {
  HRESULT hr = S_OK;
  pin_ = new Pin(this, &lock_, &hr);
}

CElementaryStreamSink::~CElementaryStreamSink() {
  Close();
  delete pin_;
}

bool CElementaryStreamSink::WriteTo(const std::string& path) {
  Close();
  CAutoLock guard(&statsLock_);
  out_ = std::fopen(path.c_str(), "wb");
  return out_ != nullptr;
}

void CElementaryStreamSink::Close() {
  CAutoLock guard(&statsLock_);
  if (out_ != nullptr) std::fclose(out_);
  out_ = nullptr;
}

CBasePin* CElementaryStreamSink::GetPin(int n) { return n == 0 ? pin_ : nullptr; }
IPin* CElementaryStreamSink::InputPin() { return pin_; }

// The handler's first output type: its frames, or G.726 at the handler's bit rate (not the
// 8-bit PCM or 16-channel types it also offers).
bool CElementaryStreamSink::Accepts(const CMediaType* type) {
  switch (stream_) {
    case ElementaryStream::kH264:
    case ElementaryStream::kH264Descriptors:
      return *type->Type() == MEDIATYPE_Video && *type->Subtype() == MEDIASUBTYPE_H264Video;
    case ElementaryStream::kMpeg4:
      return *type->Type() == MEDIATYPE_Video && *type->Subtype() == MEDIASUBTYPE_Mpeg4Video;
    case ElementaryStream::kG726: {
      if (*type->Type() != MEDIATYPE_Audio || *type->FormatType() != FORMAT_WaveFormatEx ||
          type->FormatLength() < sizeof(WAVEFORMATEX)) {
        return false;
      }
      const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type->Format());
      return wave->wFormatTag == kWaveFormatG726 && wave->wBitsPerSample >= 2 && wave->wBitsPerSample <= 5;
    }
  }
  return false;
}

// Milliseconds of sound in `bytes` of codewords at 8000 a second (under the stats lock).
double CElementaryStreamSink::SoundMs(LONGLONG bytes) const {
  return static_cast<double>(bytes) * 8.0 / static_cast<double>(codeBits_) / 8.0;
}

// A descriptor's copy is this sink's once Receive has it: it is freed here whatever happens.
HRESULT CElementaryStreamSink::Take(IMediaSample* sample) {
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data))) return S_OK;
  const LONG length = sample->GetActualDataLength();
  const bool descriptors = stream_ == ElementaryStream::kH264Descriptors;
  const bool trailer = stream_ == ElementaryStream::kH264 || stream_ == ElementaryStream::kMpeg4;
  const BYTE* frame = data;
  size_t frameLength = length > 0 ? static_cast<size_t>(length) - (trailer ? 1 : 0) : 0;
  bool marked = trailer && length > 0 && data[length - 1] != 0;
  H264FrameDescriptor descriptor{};
  if (descriptors) {
    if (length < static_cast<LONG>(sizeof descriptor)) return S_OK;
    std::memcpy(&descriptor, data, sizeof descriptor);
    frame = descriptor.frame;
    frameLength = descriptor.frameLength;
  }
  const bool key = stream_ == ElementaryStream::kMpeg4 ? HasIntraPlane(frame, frameLength)
                   : Video()                          ? HasIdrSlice(frame, frameLength)
                                                      : false;
  REFERENCE_TIME start = 0, stop = 0;
  const bool timed = Video() && !descriptors && SUCCEEDED(sample->GetTime(&start, &stop));
  LONG width = 0, height = 0;
  if (pictureSize_) pictureSize_(&width, &height);
  CAutoLock guard(&statsLock_);
  if (out_ != nullptr) std::fwrite(frame, 1, frameLength, out_);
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
  if (!quiet_ && !Video()) {
    std::printf("sound %ld: %zu bytes, %.1f ms\n", static_cast<long>(frames_), frameLength,
                SoundMs(static_cast<LONGLONG>(frameLength)));
  } else if (!quiet_) {
    std::printf("frame %ld: %zu bytes%s%s", static_cast<long>(frames_), frameLength, key ? ", key" : "",
                marked ? ", packets lost" : "");
    if (width != width_ || height != height_) std::printf(", picture %ldx%ld", static_cast<long>(width), static_cast<long>(height));
    if (descriptors) std::printf(", capture time %lld ms", static_cast<long long>(descriptor.captureTime));
    if (step != 0.0) std::printf(", %+.1f ms", step);
    std::printf("\n");
  }
  width_ = width;
  height_ = height;
  if (descriptors) VirtualFree(descriptor.frame, 0, MEM_RELEASE);
  return S_OK;
}

LONG CElementaryStreamSink::Frames() const {
  CAutoLock guard(&statsLock_);
  return frames_;
}
LONG CElementaryStreamSink::KeyFrames() const {
  CAutoLock guard(&statsLock_);
  return keyFrames_;
}
LONG CElementaryStreamSink::Marked() const {
  CAutoLock guard(&statsLock_);
  return marked_;
}
LONGLONG CElementaryStreamSink::Bytes() const {
  CAutoLock guard(&statsLock_);
  return bytes_;
}
double CElementaryStreamSink::IntervalMs() const {
  CAutoLock guard(&statsLock_);
  return frames_ > 1 && timed_ ? static_cast<double>(lastTime_ - firstTime_) / 10000.0 / (frames_ - 1) : 0.0;
}

std::string CElementaryStreamSink::Figures() const {
  const double interval = IntervalMs();
  CAutoLock guard(&statsLock_);
  char text[200];
  if (Video()) {
    std::snprintf(text, sizeof text, "%ld frames, %ld key frames, %ld with packets lost, picture %ldx%ld, frame interval %.1f ms",
                  static_cast<long>(frames_), static_cast<long>(keyFrames_), static_cast<long>(marked_),
                  static_cast<long>(width_), static_cast<long>(height_), interval);
  } else {
    std::snprintf(text, sizeof text, "%ld sound samples, %.2f s of sound at %ld kbit/s", static_cast<long>(frames_),
                  SoundMs(bytes_) / 1000.0, static_cast<long>(codeBits_ * 8));
  }
  return text;
}

std::string CElementaryStreamSink::PlayCommand(const std::string& path) const {
  switch (stream_) {
    case ElementaryStream::kH264:
    case ElementaryStream::kH264Descriptors:
      return "ffplay -f h264 '" + path + "'";
    case ElementaryStream::kMpeg4:
      return "ffplay -f m4v '" + path + "'";
    case ElementaryStream::kG726: {
      CAutoLock guard(&statsLock_);
      return "ffplay -f g726le -code_size " + std::to_string(codeBits_) + " -sample_rate 8000 '" + path + "'";
    }
  }
  return "ffplay '" + path + "'";
}
