// CTransformFilter: one input and one output pin; Receive (under the receive lock) gets an
// output sample modelled on the input, calls Transform and delivers it.
#pragma once

#include <amfilter.h>

#include <atomic>

class CTransformFilter;

class CTransformInputPin : public CBaseInputPin {
  friend class CTransformFilter;

 protected:
  CTransformFilter* m_pTransformFilter;

 public:
  CTransformInputPin(LPCTSTR pObjectName, CTransformFilter* pTransformFilter, HRESULT* phr,
                     LPCWSTR pName);

  STDMETHODIMP QueryId(LPWSTR* Id) override { return AMGetWideString(u"In", Id); }

  HRESULT CheckConnect(IPin* pPin) override;
  HRESULT BreakConnect() override;
  HRESULT CompleteConnect(IPin* pReceivePin) override;
  HRESULT CheckMediaType(const CMediaType* mtIn) override;
  HRESULT SetMediaType(const CMediaType* mt) override;

  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;
  STDMETHODIMP Receive(IMediaSample* pSample) override;

  HRESULT CheckStreaming() override;

  CMediaType& CurrentMediaType() { return m_mt; }
};

class CTransformOutputPin : public CBaseOutputPin {
  friend class CTransformFilter;

 protected:
  CTransformFilter* m_pTransformFilter;

 public:
  IUnknown* m_pPosition;  // the position pass-through, made on first request

  CTransformOutputPin(LPCTSTR pObjectName, CTransformFilter* pTransformFilter, HRESULT* phr,
                      LPCWSTR pName);
  ~CTransformOutputPin();

  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP QueryId(LPWSTR* Id) override { return AMGetWideString(u"Out", Id); }

  HRESULT CheckConnect(IPin* pPin) override;
  HRESULT BreakConnect() override;
  HRESULT CompleteConnect(IPin* pReceivePin) override;
  HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override;
  HRESULT CheckMediaType(const CMediaType* mtOut) override;
  HRESULT SetMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;

  STDMETHODIMP Notify(IBaseFilter* pSender, Quality q) override;

  CMediaType& CurrentMediaType() { return m_mt; }
};

class CTransformFilter : public CBaseFilter {
 public:
  int GetPinCount() override;
  CBasePin* GetPin(int n) override;
  STDMETHODIMP FindPin(LPCWSTR Id, IPin** ppPin) override;

  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;

  CTransformFilter(LPCTSTR, LPUNKNOWN, REFCLSID clsid);
  ~CTransformFilter();

  // Derived classes provide these.
  virtual HRESULT Transform(IMediaSample* pIn, IMediaSample* pOut);
  virtual HRESULT CheckInputType(const CMediaType* mtIn) = 0;
  virtual HRESULT CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) = 0;
  virtual HRESULT DecideBufferSize(IMemAllocator* pAllocator, ALLOCATOR_PROPERTIES* pprop) = 0;
  virtual HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) = 0;

  virtual HRESULT StartStreaming();
  virtual HRESULT StopStreaming();
  virtual HRESULT AlterQuality(Quality q);
  virtual HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* pmt);
  virtual HRESULT CheckConnect(PIN_DIRECTION dir, IPin* pPin);
  virtual HRESULT BreakConnect(PIN_DIRECTION dir);
  virtual HRESULT CompleteConnect(PIN_DIRECTION direction, IPin* pReceivePin);

  virtual HRESULT Receive(IMediaSample* pSample);
  // An output sample from the output allocator (blocking for a free one) carrying the input
  // sample's times, flags and type-specific flags. A media type that downstream attached to
  // it is checked against the input type and taken by the output pin, or removed.
  HRESULT InitializeOutputSample(IMediaSample* pSample, IMediaSample** ppOutSample);

  virtual HRESULT EndOfStream();
  virtual HRESULT BeginFlush();
  virtual HRESULT EndFlush();
  virtual HRESULT NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate);

  CCritSec* pStateLock() { return &m_csFilter; }

 protected:
  BOOL m_bEOSDelivered;
  BOOL m_bSampleSkipped;
  BOOL m_bQualityChanged;

  CCritSec m_csFilter;   // the filter's state lock
  CCritSec m_csReceive;  // held by Receive, taken by Stop after the input pin is inactive

  friend class CTransformInputPin;
  friend class CTransformOutputPin;
  CTransformInputPin* m_pInput;
  CTransformOutputPin* m_pOutput;

 private:
  void TakeAttachedOutputType(IMediaSample* pOutSample);
  // Pause clears the two skip flags, but they belong to the streaming thread, which may be
  // inside Receive at that moment holding m_csReceive (blocked in a paused renderer, say), so
  // Pause cannot take that lock: it raises this request, and the input pin clears the flags
  // under m_csReceive before the next sample reaches Receive.
  std::atomic<bool> m_bClearSkipFlags{false};
  void ClearSkipFlagsAfterPause();
};
