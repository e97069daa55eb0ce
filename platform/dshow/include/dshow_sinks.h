// Sink filters that hosts and tests put at the end of a graph:
//   CaptureSink    records everything that reaches its input pin (samples with their bytes,
//                  times and flags, end of stream, flushes, segments) and lets a test wait
//                  for it; it can refuse types and format changes, be slow, and offer its
//                  own allocator or take the upstream one.
//   VideoRenderer  presents RGB frames on the graph clock, counts them through IQualProp and
//                  can write every frame it presents as a BMP or PNG file.
//   AudioRenderer  presents wave-format blocks on the graph clock and can write them into a
//                  WAV file.
//   NullRenderer   presents anything on the graph clock and throws it away.
//
// Each is a class-library filter: make it with `new` (it starts with no reference; AddRef
// it, give it to the graph, Release it) or with CoCreateInstance and the CLSID below, and
// reach the C++ API of a filter made that way with SinkFromFilter<T>(filter).
#pragma once

#include <streams.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// {56555A89-DB53-4496-9F7C-BF022F765233}
DEFINE_GUID(CLSID_LumoraCaptureSink, 0x56555A89, 0xDB53, 0x4496, 0x9F, 0x7C, 0xBF, 0x02, 0x2F, 0x76, 0x52, 0x33);
// {5A7E6C66-E27D-40BD-B376-419979D57043}
DEFINE_GUID(CLSID_LumoraVideoRenderer, 0x5A7E6C66, 0xE27D, 0x40BD, 0xB3, 0x76, 0x41, 0x99, 0x79, 0xD5, 0x70, 0x43);
// {BCE59CD8-3141-44EE-9C44-0D42A595F535}
DEFINE_GUID(CLSID_LumoraAudioRenderer, 0xBCE59CD8, 0x3141, 0x44EE, 0x9C, 0x44, 0x0D, 0x42, 0xA5, 0x95, 0xF5, 0x35);
// {4B596DB7-EA40-4D66-A428-9305420362CE}
DEFINE_GUID(CLSID_LumoraNullRenderer, 0x4B596DB7, 0xEA40, 0x4D66, 0xA4, 0x28, 0x93, 0x05, 0x42, 0x03, 0x62, 0xCE);

namespace lumora::sinks {

// One sample as the capture sink received it.
struct CapturedSample {
  std::vector<BYTE> data;               // the first GetActualDataLength bytes
  LONG bufferSize = 0;                  // IMediaSample::GetSize
  HRESULT timeResult = VFW_E_SAMPLE_TIME_NOT_SET;  // GetTime: S_OK, VFW_S_NO_STOP_TIME or not set
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  bool hasMediaTime = false;
  LONGLONG mediaStart = 0;
  LONGLONG mediaStop = 0;
  bool syncPoint = false;
  bool discontinuity = false;
  bool preroll = false;
  bool hasMediaType = false;            // a format change came with the sample
  CMediaType mediaType;
  bool hasStreamTime = false;           // the filter had a clock and was running
  REFERENCE_TIME streamTime = 0;        // stream time when the sample arrived
};

enum class CaptureEventKind { Sample, EndOfStream, BeginFlush, EndFlush, NewSegment };

// Everything that reached the pin, in order. `sample` indexes Samples() for Sample events;
// NewSegment events carry their start, stop and rate.
struct CaptureEvent {
  CaptureEventKind kind = CaptureEventKind::Sample;
  size_t sample = 0;
  REFERENCE_TIME segmentStart = 0;
  REFERENCE_TIME segmentStop = 0;
  double segmentRate = 1.0;
};

// How the capture sink answers allocator negotiation (IMemInputPin::GetAllocator and
// GetAllocatorRequirements).
enum class AllocatorMode {
  ClassLibraryDefault,  // a plain memory allocator, no requirements (CBaseInputPin's way)
  Own,                  // its own allocator, granting at least the chosen count and size
  Upstream,             // no allocator: the output pin uses one of its own
};

class CaptureSink : public CBaseFilter {
 public:
  static CUnknown* WINAPI CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  explicit CaptureSink(LPUNKNOWN outer = nullptr, HRESULT* phr = nullptr);
  ~CaptureSink() override;

  // Types: none added means any type is taken. Partial types (GUID_NULL fields) match as
  // CMediaType::MatchesPartial says; the full ones are also offered by GetMediaType.
  void AcceptMediaType(const AM_MEDIA_TYPE& type);
  void AcceptAnyMediaType();
  // QueryAccept's answer for a format change once connected (true by default).
  void SetFormatChangeAccepted(bool accepted);
  // Every Receive first waits this long (a flush or stop cuts the wait short).
  void SetSampleDelay(DWORD milliseconds);
  void SetAllocatorMode(AllocatorMode mode, LONG buffers = 0, LONG bufferSize = 0);
  // Own allocator only: the next buffer it hands out carries this type, the way a renderer
  // asks its upstream filter for a new format.
  void AttachMediaTypeToNextBuffer(const AM_MEDIA_TYPE& type);

  size_t SampleCount() const;
  CapturedSample Sample(size_t index) const;  // an empty record past the end
  std::vector<CapturedSample> Samples() const;
  std::vector<CaptureEvent> Events() const;
  int EndOfStreamCount() const;
  int BeginFlushCount() const;
  int EndFlushCount() const;
  // True once `count` samples (in total) have arrived; false after `timeoutMs`.
  bool WaitForSamples(size_t count, DWORD timeoutMs) const;
  bool WaitForEndOfStream(DWORD timeoutMs) const;
  void ClearRecord();

  // The current type of the input pin (after format changes); false when not connected.
  bool CurrentMediaType(CMediaType& type) const;
  // What the upstream pin settled on in NotifyAllocator; false before any.
  bool NegotiatedAllocator(ALLOCATOR_PROPERTIES& properties, bool& ownAllocator) const;
  IPin* InputPin() const;  // no reference added

  int GetPinCount() override;
  CBasePin* GetPin(int n) override;
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  // The run's clock and start time are noted for the streaming thread, which must not read
  // the filter's own state while the graph changes it.
  STDMETHODIMP Run(REFERENCE_TIME tStart) override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Stop() override;

 private:
  class Pin;
  class Allocator;
  struct Record;
  void NoteRun(IReferenceClock* clock, REFERENCE_TIME start, bool running);
  friend class Pin;

  mutable CCritSec filterLock_;
  std::unique_ptr<Record> record_;
  std::unique_ptr<Pin> pin_;
  IUnknown* position_ = nullptr;  // IMediaSeeking/IMediaPosition passed upstream, on demand
};

// The common part of the renderer stand-ins: an input pin, presentation on the clock and
// the IQualProp counters.
class ClockedRenderer : public CBaseFilter, public IQualProp {
 public:
  ~ClockedRenderer() override;

  // Present timed samples when their start time comes on the graph clock (the default, as
  // Windows renderers do) or as soon as they arrive.
  void SetSynchronized(bool synchronized);
  // Drop (not present) samples that arrive later than `lateMs` after their start time; a
  // negative value presents every sample however late. 100 ms by default for video, never
  // for audio.
  void SetLateLimit(LONG lateMs);
  int FramesDrawn() const;
  int FramesDropped() const;
  IPin* InputPin() const;  // no reference added
  bool CurrentMediaType(CMediaType& type) const;
  // True once `count` samples were presented or dropped; false after `timeoutMs`.
  bool WaitForFrames(int count, DWORD timeoutMs) const;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  int GetPinCount() override;
  CBasePin* GetPin(int n) override;

  // IMediaFilter: a paused renderer has finished its transition once it holds a sample (or
  // the end of the stream), as on Windows; until then Pause answers S_FALSE and GetState
  // VFW_S_STATE_INTERMEDIATE.
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME tStart) override;
  STDMETHODIMP GetState(DWORD dwMSecs, FILTER_STATE* State) override;

  // IQualProp
  STDMETHODIMP get_FramesDroppedInRenderer(int* pcFrames) override;
  STDMETHODIMP get_FramesDrawn(int* pcFramesDrawn) override;
  STDMETHODIMP get_AvgFrameRate(int* piAvgFrameRate) override;
  STDMETHODIMP get_Jitter(int* iJitter) override;
  STDMETHODIMP get_AvgSyncOffset(int* piAvg) override;
  STDMETHODIMP get_DevSyncOffset(int* piDev) override;

 protected:
  ClockedRenderer(LPCTSTR name, LPUNKNOWN outer, REFCLSID clsid, LONG lateMs, HRESULT* phr);

  virtual HRESULT CheckMediaType(const CMediaType* type) = 0;
  // Called on the streaming thread when a sample is due; `type` is the current type.
  virtual void Present(IMediaSample* sample, const CMediaType& type) = 0;
  // Streaming starts (stopped to paused) and ends (to stopped).
  virtual void OnStartStreaming() {}
  virtual void OnStopStreaming() {}

 private:
  class Pin;
  struct Timing;
  friend class Pin;

  HRESULT ReceiveSample(IMediaSample* sample);
  HRESULT WaitUntilDue(IMediaSample* sample, bool& timed, REFERENCE_TIME& syncOffset);
  void MarkCued();
  void Wake();

  mutable CCritSec filterLock_;
  CCritSec receiveLock_;
  std::unique_ptr<Timing> timing_;
  std::unique_ptr<Pin> pin_;
  IUnknown* position_ = nullptr;
};

enum class ImageFormat { Bmp, Png };

// Takes MEDIATYPE_Video, FORMAT_VideoInfo, uncompressed RGB24 or RGB32.
class VideoRenderer : public ClockedRenderer {
 public:
  static CUnknown* WINAPI CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  explicit VideoRenderer(LPUNKNOWN outer = nullptr, HRESULT* phr = nullptr);
  ~VideoRenderer() override;

  // Every presented frame goes to `folder` as frame_000000.bmp (or .png), numbered from 0
  // per graph run from stopped; an empty folder writes nothing.
  void SetOutputFolder(const std::string& folder, ImageFormat format = ImageFormat::Bmp);
  int FramesWritten() const;
  std::vector<BYTE> LastFrame() const;  // the bytes of the last presented frame

 protected:
  HRESULT CheckMediaType(const CMediaType* type) override;
  void Present(IMediaSample* sample, const CMediaType& type) override;
  void OnStartStreaming() override;

 private:
  struct Output;
  std::unique_ptr<Output> output_;
};

// Takes MEDIATYPE_Audio with FORMAT_WaveFormatEx.
class AudioRenderer : public ClockedRenderer {
 public:
  static CUnknown* WINAPI CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  explicit AudioRenderer(LPUNKNOWN outer = nullptr, HRESULT* phr = nullptr);
  ~AudioRenderer() override;

  // The stream of each run from stopped goes to this file (replaced); the file is complete
  // once the graph stops. An empty path writes nothing.
  void SetOutputFile(const std::string& path);
  ULONGLONG BytesRendered() const;

 protected:
  HRESULT CheckMediaType(const CMediaType* type) override;
  void Present(IMediaSample* sample, const CMediaType& type) override;
  void OnStartStreaming() override;
  void OnStopStreaming() override;

 private:
  struct Output;
  std::unique_ptr<Output> output_;
};

// Takes every type.
class NullRenderer : public ClockedRenderer {
 public:
  static CUnknown* WINAPI CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  explicit NullRenderer(LPUNKNOWN outer = nullptr, HRESULT* phr = nullptr);

 protected:
  HRESULT CheckMediaType(const CMediaType* type) override;
  void Present(IMediaSample* sample, const CMediaType& type) override {}
};

// The C++ object behind a sink made with CoCreateInstance (or any IUnknown of it); nullptr
// when the object is not a T. No reference is added.
template <class T>
T* SinkFromFilter(IUnknown* object) {
  if (object == nullptr) return nullptr;
  IBaseFilter* filter = nullptr;
  if (FAILED(object->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter)))) return nullptr;
  T* sink = dynamic_cast<T*>(filter);
  filter->Release();
  return sink;
}

}  // namespace lumora::sinks
