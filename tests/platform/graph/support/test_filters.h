// Filters for the graph tests: a source (CSource + CSourceStream) that numbers its frames,
// a CTransformFilter that inverts bytes, probes that stay intermediate or ask the graph for
// its state from their own Pause, and a log of state changes shared between them.
#pragma once

#include <streams.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace graphtest {

// {CF0F150B-ED72-4B8C-8E0A-1BC4D8319ECE}: a subtype of MEDIATYPE_Stream only these tests use.
inline constexpr GUID kTestSubtypeA = {0xCF0F150B, 0xED72, 0x4B8C, {0x8E, 0x0A, 0x1B, 0xC4, 0xD8, 0x31, 0x9E, 0xCE}};
// {C6152E4D-4BF4-49AF-8ADB-70E25AE8BCB8}
inline constexpr GUID kTestSubtypeB = {0xC6152E4D, 0x4BF4, 0x49AF, {0x8A, 0xDB, 0x70, 0xE2, 0x5A, 0xE8, 0xBC, 0xB8}};

CMediaType RgbVideoType(LONG width, LONG height, WORD bitCount = 24);
CMediaType StreamType(const GUID& subtype, ULONG sampleSize);
WAVEFORMATEX PcmFormat(WORD channels, DWORD samplesPerSecond, WORD bitsPerSample);
CMediaType PcmAudioType(WORD channels, DWORD samplesPerSecond, WORD bitsPerSample);

// Who changed state, in order ("source:Pause", "transform:Run", ...).
class StateLog {
 public:
  void Add(const std::string& entry);
  std::vector<std::string> Entries() const;

 private:
  mutable std::mutex lock_;
  std::vector<std::string> entries_;
};

struct SourceConfig {
  CMediaType type = RgbVideoType(8, 4);
  LONG frameSize = 8 * 4 * 3;
  int frames = -1;                        // FillBuffer answers S_FALSE after this many; -1: never
  REFERENCE_TIME frameDuration = 400000;  // 40 ms
  REFERENCE_TIME firstStart = 0;
  bool timestamps = true;
  DWORD pacingMs = 2;                     // FillBuffer sleeps this long first
  int changeAt = -1;                      // frame that carries `changeTo` when downstream accepts it
  CMediaType changeTo;
};

class TestSource;

class TestStream : public CSourceStream {
 public:
  TestStream(TestSource* source, HRESULT* phr);

  HRESULT FillBuffer(IMediaSample* pSample) override;
  HRESULT GetMediaType(CMediaType* pMediaType) override;
  HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
  HRESULT OnThreadCreate() override;

  int Produced() const { return produced_; }
  // What downstream's QueryAccept answered to the format change; 1 while none was asked.
  HRESULT FormatChangeAnswer() const { return changeAnswer_; }

 private:
  TestSource* source_;
  std::atomic<int> produced_{0};
  std::atomic<HRESULT> changeAnswer_{1};
};

class TestSource : public CSource {
 public:
  explicit TestSource(const SourceConfig& config, StateLog* log = nullptr);

  const SourceConfig& Config() const { return config_; }
  TestStream* Stream() { return stream_; }
  IPin* OutputPin() { return stream_; }

  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME tStart) override;

 private:
  SourceConfig config_;
  StateLog* log_;
  TestStream* stream_;  // owned by CSource
};

// Output byte = 255 - input byte; the type passes through unchanged. `mark`, when not
// negative, replaces the first byte of every output sample, so a test can tell which
// instance a stream went through.
class InvertTransform : public CTransformFilter {
 public:
  explicit InvertTransform(StateLog* log = nullptr, REFCLSID clsid = GUID_NULL, int mark = -1);

  HRESULT CheckInputType(const CMediaType* mtIn) override;
  HRESULT CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) override;
  HRESULT DecideBufferSize(IMemAllocator* pAllocator, ALLOCATOR_PROPERTIES* pprop) override;
  HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
  HRESULT Transform(IMediaSample* pIn, IMediaSample* pOut) override;

  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME tStart) override;

  IPin* InputPin() { return GetPin(0); }
  IPin* OutputPin() { return GetPin(1); }

 private:
  StateLog* log_;
  int mark_;
};

// A pinless filter that reports VFW_S_STATE_INTERMEDIATE (or S_FALSE) from GetState while
// paused or running, until Release() is called; and that asks its graph for the state from
// inside its own Pause and Run.
class ProbeFilter : public CBaseFilter {
 public:
  explicit ProbeFilter(HRESULT intermediateAnswer = VFW_S_STATE_INTERMEDIATE);

  int GetPinCount() override { return 0; }
  CBasePin* GetPin(int) override { return nullptr; }

  STDMETHODIMP Pause() override;
  STDMETHODIMP GetState(DWORD dwMSecs, FILTER_STATE* State) override;

  void SetStuck(bool stuck) { stuck_ = stuck; }
  // The graph's state as seen from this filter's Pause calls, in order.
  std::vector<OAFilterState> StatesSeenInPause() const;

 private:
  CCritSec lock_;
  HRESULT intermediateAnswer_;
  std::atomic<bool> stuck_{false};
  mutable std::mutex seenLock_;
  std::vector<OAFilterState> seen_;
};

// A pinless filter that answers IMediaSeeking itself, as a renderer that passes seeking
// upstream would, and remembers what it was asked.
class SeekingProbe : public CBaseFilter, public IMediaSeeking {
 public:
  SeekingProbe(LONGLONG duration, DWORD capabilities);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  int GetPinCount() override { return 0; }
  CBasePin* GetPin(int) override { return nullptr; }

  STDMETHODIMP GetCapabilities(DWORD* pCapabilities) override;
  STDMETHODIMP CheckCapabilities(DWORD* pCapabilities) override;
  STDMETHODIMP IsFormatSupported(const GUID* pFormat) override;
  STDMETHODIMP QueryPreferredFormat(GUID* pFormat) override;
  STDMETHODIMP GetTimeFormat(GUID* pFormat) override;
  STDMETHODIMP IsUsingTimeFormat(const GUID* pFormat) override;
  STDMETHODIMP SetTimeFormat(const GUID* pFormat) override;
  STDMETHODIMP GetDuration(LONGLONG* pDuration) override;
  STDMETHODIMP GetStopPosition(LONGLONG* pStop) override;
  STDMETHODIMP GetCurrentPosition(LONGLONG* pCurrent) override;
  STDMETHODIMP ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                 const GUID* pSourceFormat) override;
  STDMETHODIMP SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) override;
  STDMETHODIMP GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override;
  STDMETHODIMP GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override;
  STDMETHODIMP SetRate(double dRate) override;
  STDMETHODIMP GetRate(double* pdRate) override;
  STDMETHODIMP GetPreroll(LONGLONG* pllPreroll) override;

  LONGLONG current = 0;
  LONGLONG stop = 0;
  double rate = 1.0;
  int seeks = 0;
  FILTER_STATE stateWhenSought = State_Stopped;

 private:
  CCritSec lock_;
  LONGLONG duration_;
  DWORD capabilities_;
};

// A filter that notes its destruction, to show the graph released it.
class CountedFilter : public CBaseFilter {
 public:
  explicit CountedFilter(std::atomic<int>* destroyed);
  ~CountedFilter() override;
  int GetPinCount() override { return 0; }
  CBasePin* GetPin(int) override { return nullptr; }

 private:
  CCritSec lock_;
  std::atomic<int>* destroyed_;
};

}  // namespace graphtest
