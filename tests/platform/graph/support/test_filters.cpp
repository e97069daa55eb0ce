/*
 * Supplies media types and scripted filters with which a test drives a filter graph and observes
 * it. TestSource's stream fills numbered frames on its worker thread, InvertTransform rewrites
 * their bytes, and the probes record what they see or are asked. Source and transform log a state
 * call before passing it to the base class, so the shared StateLog shows the order in which calls
 * arrived, not when they finished. Data touched from several threads sits behind a mutex or in an
 * atomic.
 */
#include "test_filters.h"

#include <algorithm>
#include <cstring>

namespace graphtest {

CMediaType RgbVideoType(LONG width, LONG height, WORD bitCount) {
  CMediaType type;
  type.SetType(&MEDIATYPE_Video);
  type.SetSubtype(bitCount == 32 ? &MEDIASUBTYPE_RGB32 : &MEDIASUBTYPE_RGB24);
  type.SetFormatType(&FORMAT_VideoInfo);
  auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
  // The new format buffer holds arbitrary bytes. Fields not set below, such as the source and
  // target rectangles, must be zero, and comparing two media types compares these bytes as well.
  std::memset(info, 0, sizeof(VIDEOINFOHEADER));
  info->AvgTimePerFrame = 400000;
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = width;
  info->bmiHeader.biHeight = height;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = bitCount;
  info->bmiHeader.biCompression = BI_RGB;
  // Rows are padded to four bytes. 8 by 4 pixels at 24 bits gives 24 bytes a row and 96 in all,
  // which equals the default frameSize in SourceConfig.
  info->bmiHeader.biSizeImage = GetBitmapSize(&info->bmiHeader);
  type.SetSampleSize(info->bmiHeader.biSizeImage);
  return type;
}

CMediaType StreamType(const GUID& subtype, ULONG sampleSize) {
  CMediaType type;
  type.SetType(&MEDIATYPE_Stream);
  type.SetSubtype(&subtype);
  type.SetFormatType(&FORMAT_None);
  type.SetSampleSize(sampleSize);
  return type;
}

WAVEFORMATEX PcmFormat(WORD channels, DWORD samplesPerSecond, WORD bitsPerSample) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = samplesPerSecond;
  format.wBitsPerSample = bitsPerSample;
  // Bytes for one sample across all channels: 2 channels of 16 bits give 4, and at 8000 samples
  // per second the next line gives 32000 bytes per second.
  format.nBlockAlign = static_cast<WORD>(channels * bitsPerSample / 8);
  format.nAvgBytesPerSec = samplesPerSecond * format.nBlockAlign;
  format.cbSize = 0;
  return format;
}

CMediaType PcmAudioType(WORD channels, DWORD samplesPerSecond, WORD bitsPerSample) {
  WAVEFORMATEX format = PcmFormat(channels, samplesPerSecond, bitsPerSample);
  CMediaType type;
  // TRUE makes the class library copy the format into the type, so the result does not depend on
  // the local structure.
  CreateAudioMediaType(&format, &type, TRUE);
  return type;
}

void StateLog::Add(const std::string& entry) {
  std::lock_guard<std::mutex> hold(lock_);
  entries_.push_back(entry);
}

// Returns a copy made under the lock, so a test can walk it while filters go on logging.
std::vector<std::string> StateLog::Entries() const {
  std::lock_guard<std::mutex> hold(lock_);
  return entries_;
}

// The source

TestStream::TestStream(TestSource* source, HRESULT* phr) : CSourceStream(NAME("Test stream"), phr, source, u"Out"), source_(source) {}

// Runs at the start of each worker thread, so a source that is stopped and started again numbers
// its frames from 0 once more.
HRESULT TestStream::OnThreadCreate() {
  produced_ = 0;
  return S_OK;
}

// Returning S_OK has the base class deliver the sample; S_FALSE ends the stream. With frames = 3
// the calls fill frames 0, 1 and 2, and the fourth returns S_FALSE, after the pacing sleep. A
// negative count never ends.
HRESULT TestStream::FillBuffer(IMediaSample* pSample) {
  const SourceConfig& config = source_->Config();
  if (config.pacingMs > 0) Sleep(config.pacingMs);
  const int index = produced_;
  if (config.frames >= 0 && index >= config.frames) return S_FALSE;
  BYTE* data = nullptr;
  pSample->GetPointer(&data);
  const LONG size = std::min(pSample->GetSize(), config.frameSize);
  // The first byte is the frame number modulo 256 and the rest count up from it: frame 3 starts 3,
  // 4, 5, and frame 300 starts with 44.
  for (LONG i = 0; i < size; ++i) data[i] = static_cast<BYTE>(index + i);
  pSample->SetActualDataLength(size);
  if (config.timestamps) {
    // Times follow from the index alone, so they do not drift with the pacing. By default frame 2
    // runs from 800000 to 1200000, that is 80 to 120 ms. The media times below count frames
    // instead.
    REFERENCE_TIME start = config.firstStart + index * config.frameDuration;
    REFERENCE_TIME stop = start + config.frameDuration;
    pSample->SetTime(&start, &stop);
    LONGLONG mediaStart = index;
    LONGLONG mediaStop = index + 1;
    pSample->SetMediaTime(&mediaStart, &mediaStop);
  }
  if (index == config.changeAt && m_Connected != nullptr) {
    // The way a filter changes format mid-stream: ask downstream, then attach the type.
    changeAnswer_ = m_Connected->QueryAccept(&config.changeTo);
    // Only S_OK is an acceptance. S_FALSE is a refusal although it passes SUCCEEDED, and the frame
    // then goes out in the old format.
    if (changeAnswer_ == S_OK) {
      // The type on the sample tells downstream that the new format starts with this very frame;
      // the next line updates the pin's own current type. The frame size stays config.frameSize.
      pSample->SetMediaType(const_cast<CMediaType*>(&config.changeTo));
      SetMediaType(&config.changeTo);
    }
  }
  pSample->SetSyncPoint(index % 5 == 0);
  pSample->SetDiscontinuity(index == 0);
  ++produced_;
  return S_OK;
}

// The base class also checks proposed types against this one, so the pin connects with the
// configured type and no other.
HRESULT TestStream::GetMediaType(CMediaType* pMediaType) {
  *pMediaType = source_->Config().type;
  return S_OK;
}

// Raises the request where it is too low and keeps larger wishes from downstream.
HRESULT TestStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
  pRequest->cBuffers = std::max<LONG>(pRequest->cBuffers, 2);
  pRequest->cbBuffer = std::max<LONG>(pRequest->cbBuffer, source_->Config().frameSize);
  pRequest->cbAlign = std::max<LONG>(pRequest->cbAlign, 1);
  ALLOCATOR_PROPERTIES actual{};
  const HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
  if (FAILED(hr)) return hr;
  // An allocator may succeed and still grant less than was asked. FillBuffer would then cut frames
  // short, so the connection fails here instead.
  return actual.cbBuffer >= source_->Config().frameSize ? S_OK : E_FAIL;
}

TestSource::TestSource(const SourceConfig& config, StateLog* log)
    : CSource(NAME("Test source"), nullptr, GUID_NULL), config_(config), log_(log) {
  HRESULT hr = S_OK;
  // The stream's base constructor adds the pin to this source, which is why nothing here adds it.
  stream_ = new TestStream(this, &hr);
}

STDMETHODIMP TestSource::Stop() {
  if (log_ != nullptr) log_->Add("source:Stop");
  return CSource::Stop();
}

STDMETHODIMP TestSource::Pause() {
  if (log_ != nullptr) log_->Add("source:Pause");
  return CSource::Pause();
}

STDMETHODIMP TestSource::Run(REFERENCE_TIME tStart) {
  if (log_ != nullptr) log_->Add("source:Run");
  return CSource::Run(tStart);
}

// The transform

InvertTransform::InvertTransform(StateLog* log, REFCLSID clsid, int mark)
    : CTransformFilter(NAME("Invert transform"), nullptr, clsid), log_(log), mark_(mark) {}

HRESULT InvertTransform::CheckInputType(const CMediaType* mtIn) {
  return mtIn->majortype == MEDIATYPE_Video || mtIn->majortype == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

// Bytes change but the format must not, so the output type has to equal the input type.
HRESULT InvertTransform::CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) {
  return *mtIn == *mtOut ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT InvertTransform::DecideBufferSize(IMemAllocator* pAllocator, ALLOCATOR_PROPERTIES* pprop) {
  const LONG sampleSize = static_cast<LONG>(m_pInput->CurrentMediaType().GetSampleSize());
  pprop->cBuffers = std::max<LONG>(pprop->cBuffers, 2);
  // A type without a fixed sample size reports 0; the floor of 1 keeps the buffer request from
  // being empty.
  pprop->cbBuffer = std::max<LONG>({pprop->cbBuffer, sampleSize, 1});
  pprop->cbAlign = std::max<LONG>(pprop->cbAlign, 1);
  ALLOCATOR_PROPERTIES actual{};
  return pAllocator->SetProperties(pprop, &actual);
}

// Offers the input's current type at position 0 and nothing after it, so it needs a connected
// input pin.
HRESULT InvertTransform::GetMediaType(int iPosition, CMediaType* pMediaType) {
  if (iPosition < 0) return E_INVALIDARG;
  if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
  *pMediaType = m_pInput->CurrentMediaType();
  return S_OK;
}

HRESULT InvertTransform::Transform(IMediaSample* pIn, IMediaSample* pOut) {
  BYTE* in = nullptr;
  BYTE* out = nullptr;
  pIn->GetPointer(&in);
  pOut->GetPointer(&out);
  // Data beyond the output buffer is dropped, and the output length set below says how much was
  // written.
  const LONG length = std::min(pIn->GetActualDataLength(), pOut->GetSize());
  for (LONG i = 0; i < length; ++i) out[i] = static_cast<BYTE>(255 - in[i]);
  // Written after the inversion, so the mark appears as given: mark 7 yields a first byte of 7,
  // not 248. An empty sample gets no mark.
  if (mark_ >= 0 && length > 0) out[0] = static_cast<BYTE>(mark_);
  pOut->SetActualDataLength(length);
  return S_OK;
}

STDMETHODIMP InvertTransform::Stop() {
  if (log_ != nullptr) log_->Add("transform:Stop");
  return CTransformFilter::Stop();
}

STDMETHODIMP InvertTransform::Pause() {
  if (log_ != nullptr) log_->Add("transform:Pause");
  return CTransformFilter::Pause();
}

STDMETHODIMP InvertTransform::Run(REFERENCE_TIME tStart) {
  if (log_ != nullptr) log_->Add("transform:Run");
  return CTransformFilter::Run(tStart);
}

// The probe

ProbeFilter::ProbeFilter(HRESULT intermediateAnswer)
    : CBaseFilter(NAME("Probe"), nullptr, &lock_, GUID_NULL), intermediateAnswer_(intermediateAnswer) {}

// Filters of the module ask the graph from their own Pause; during Run from stopped the
// graph must already say "running".
STDMETHODIMP ProbeFilter::Pause() {
  IMediaControl* control = nullptr;
  if (m_pGraph != nullptr && SUCCEEDED(m_pGraph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)))) {
    // No filter state has the value -1, so it would show up in the record if GetState left the
    // variable alone.
    OAFilterState state = -1;
    // A timeout of 0 asks without waiting. This call runs inside the graph's own state change,
    // which cannot finish until Pause returns.
    control->GetState(0, &state);
    control->Release();
    std::lock_guard<std::mutex> hold(seenLock_);
    seen_.push_back(state);
  }
  return CBaseFilter::Pause();
}

// The base class fills in the true state first; being stuck changes only the return code, and a
// stopped filter is never reported as intermediate.
STDMETHODIMP ProbeFilter::GetState(DWORD dwMSecs, FILTER_STATE* State) {
  const HRESULT hr = CBaseFilter::GetState(dwMSecs, State);
  if (FAILED(hr) || *State == State_Stopped || !stuck_) return hr;
  return intermediateAnswer_;
}

std::vector<OAFilterState> ProbeFilter::StatesSeenInPause() const {
  std::lock_guard<std::mutex> hold(seenLock_);
  return seen_;
}

// The seeking probe

SeekingProbe::SeekingProbe(LONGLONG duration, DWORD capabilities)
    : CBaseFilter(NAME("Seeking probe"), nullptr, &lock_, GUID_NULL), duration_(duration), capabilities_(capabilities) {
  stop = duration;
}

STDMETHODIMP SeekingProbe::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  // IMediaSeeking is a separate base with its own vtable, so the caller must get the pointer to
  // that part of the object.
  if (riid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP SeekingProbe::GetCapabilities(DWORD* pCapabilities) {
  *pCapabilities = capabilities_;
  return S_OK;
}
STDMETHODIMP SeekingProbe::CheckCapabilities(DWORD* pCapabilities) {
  *pCapabilities &= capabilities_;
  return S_OK;
}
STDMETHODIMP SeekingProbe::IsFormatSupported(const GUID* pFormat) {
  return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}
STDMETHODIMP SeekingProbe::QueryPreferredFormat(GUID* pFormat) {
  *pFormat = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}
STDMETHODIMP SeekingProbe::GetTimeFormat(GUID* pFormat) {
  *pFormat = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}
STDMETHODIMP SeekingProbe::IsUsingTimeFormat(const GUID* pFormat) {
  return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}
STDMETHODIMP SeekingProbe::SetTimeFormat(const GUID* pFormat) {
  return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}
STDMETHODIMP SeekingProbe::GetDuration(LONGLONG* pDuration) {
  *pDuration = duration_;
  return S_OK;
}
STDMETHODIMP SeekingProbe::GetStopPosition(LONGLONG* pStop) {
  *pStop = stop;
  return S_OK;
}
STDMETHODIMP SeekingProbe::GetCurrentPosition(LONGLONG* pCurrent) {
  *pCurrent = current;
  return S_OK;
}
STDMETHODIMP SeekingProbe::ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                             const GUID* pSourceFormat) {
  return E_NOTIMPL;
}
// Only absolute positions are taken; for other kinds the matching pointer is not read and may be
// null. The mask strips modifier flags before the comparison. The call is counted even when
// neither position moves.
STDMETHODIMP SeekingProbe::SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) {
  if ((dwCurrentFlags & AM_SEEKING_PositioningBitsMask) == AM_SEEKING_AbsolutePositioning) current = *pCurrent;
  if ((dwStopFlags & AM_SEEKING_PositioningBitsMask) == AM_SEEKING_AbsolutePositioning) stop = *pStop;
  ++seeks;
  // Lets a test tell whether the filter was stopped, paused or running when the seek reached it.
  stateWhenSought = m_State;
  return S_OK;
}
STDMETHODIMP SeekingProbe::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) {
  if (pCurrent != nullptr) *pCurrent = current;
  if (pStop != nullptr) *pStop = stop;
  return S_OK;
}
STDMETHODIMP SeekingProbe::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) {
  if (pEarliest != nullptr) *pEarliest = 0;
  if (pLatest != nullptr) *pLatest = duration_;
  return S_OK;
}
STDMETHODIMP SeekingProbe::SetRate(double dRate) {
  rate = dRate;
  return S_OK;
}
STDMETHODIMP SeekingProbe::GetRate(double* pdRate) {
  *pdRate = rate;
  return S_OK;
}
STDMETHODIMP SeekingProbe::GetPreroll(LONGLONG* pllPreroll) {
  *pllPreroll = 0;
  return S_OK;
}

CountedFilter::CountedFilter(std::atomic<int>* destroyed)
    : CBaseFilter(NAME("Counted"), nullptr, &lock_, GUID_NULL), destroyed_(destroyed) {}

// Runs when the last reference goes, so the counter must outlive the filter.
CountedFilter::~CountedFilter() { ++*destroyed_; }

}  // namespace graphtest
