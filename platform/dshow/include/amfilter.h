// The class library's filter, pin, enumerator, sample and allocator bases.
#pragma once

#include <combase.h>
#include <mtype.h>
#include <reftime.h>
#include <control.h>
#include <evcode.h>
#include <vfwmsgs.h>
#include <uuids.h>

#include <atomic>
#include <condition_variable>
#include <vector>

class CBasePin;
class CBaseInputPin;
class CBaseOutputPin;
class CBaseAllocator;
class CMediaSample;
class CEnumPins;
class CEnumMediaTypes;

// ---------------------------------------------------------------------------------------
// CBaseFilter: filter state, clock, graph membership and event notification. Pins are the
// derived class's (GetPinCount/GetPin); the state methods walk them as Windows does.
class CBaseFilter : public CUnknown, public IBaseFilter, public IAMovieSetup {
  friend class CBasePin;

 protected:
  // Written under the state lock and read by streaming threads without it, as the class
  // library does; the class library's own reads and writes are atomic (StateNow/SetState).
  FILTER_STATE m_State;
  IReferenceClock* m_pClock;  // held with a reference
  CRefTime m_tStart;          // the start time of the last Run
  CLSID m_clsid;
  CCritSec* m_pLock;          // the filter's state lock, owned by the derived class
  WCHAR* m_pName;             // the name the graph gave (new[])
  IFilterGraph* m_pGraph;     // no reference: the graph holds the filter
  IMediaEventSink* m_pSink;   // no reference, for the same reason
  LONG m_PinVersion;

 public:
  CBaseFilter(LPCTSTR pName, LPUNKNOWN pUnk, CCritSec* pLock, REFCLSID clsid);
  CBaseFilter(LPCTSTR pName, LPUNKNOWN pUnk, CCritSec* pLock, REFCLSID clsid, HRESULT* phr);
  ~CBaseFilter();

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IPersist
  STDMETHODIMP GetClassID(CLSID* pClsID) override;

  // IMediaFilter
  STDMETHODIMP GetState(DWORD dwMSecs, FILTER_STATE* State) override;
  STDMETHODIMP SetSyncSource(IReferenceClock* pClock) override;
  STDMETHODIMP GetSyncSource(IReferenceClock** pClock) override;
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME tStart) override;

  // The stream time: the clock's time less the start time of the last Run.
  virtual HRESULT StreamTime(CRefTime& rtStream);
  BOOL IsActive() {
    CAutoLock cObjectLock(m_pLock);
    const FILTER_STATE state = StateNow();
    return state == State_Paused || state == State_Running;
  }
  BOOL IsStopped() { return StateNow() == State_Stopped; }
  FILTER_STATE StateNow() const { return __atomic_load_n(&m_State, __ATOMIC_ACQUIRE); }

 protected:
  void SetState(FILTER_STATE state) { __atomic_store_n(&m_State, state, __ATOMIC_RELEASE); }

 public:

  // IBaseFilter
  STDMETHODIMP EnumPins(IEnumPins** ppEnum) override;
  STDMETHODIMP FindPin(LPCWSTR Id, IPin** ppPin) override;
  STDMETHODIMP QueryFilterInfo(FILTER_INFO* pInfo) override;
  STDMETHODIMP JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) override;
  STDMETHODIMP QueryVendorInfo(LPWSTR* pVendorInfo) override;

  // Raises a filter-graph event through the graph's IMediaEventSink. For EC_COMPLETE the
  // second parameter becomes this filter, as on Windows. A filter in no graph does nothing
  // and succeeds.
  HRESULT NotifyEvent(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2);
  IFilterGraph* GetFilterGraph() { return m_pGraph; }
  // Asks the graph to reconnect `pPin` (IFilterGraph2::ReconnectEx with `pmt` when the
  // graph has it, else IFilterGraph::Reconnect).
  HRESULT ReconnectPin(IPin* pPin, AM_MEDIA_TYPE const* pmt);

  virtual LONG GetPinVersion();
  void IncrementPinVersion();
  virtual int GetPinCount() = 0;
  virtual CBasePin* GetPin(int n) = 0;

  // IAMovieSetup: registration of this filter's set-up data through the filter mapper.
  STDMETHODIMP Register() override;
  STDMETHODIMP Unregister() override;
  virtual LPAMOVIESETUP_FILTER GetSetupData() { return NULL; }

 private:
  void InitFilter(LPCTSTR pName, CCritSec* pLock, REFCLSID clsid);
};

// ---------------------------------------------------------------------------------------
// CBasePin: connection (media-type agreement), pin information, media-type enumeration,
// flushing and segments. Reference counts go to the owning filter.
class CBasePin : public CUnknown, public IPin, public IQualityControl {
 protected:
  WCHAR* m_pName;
  IPin* m_Connected;
  PIN_DIRECTION m_dir;
  CCritSec* m_pLock;
  std::atomic<bool> m_bRunTimeError;
  bool m_bCanReconnectWhenActive;
  bool m_bTryMyTypesFirst;
  CBaseFilter* m_pFilter;
  IQualityControl* m_pQSink;
  LONG m_TypeVersion;
  CMediaType m_mt;
  CRefTime m_tStart;
  CRefTime m_tStop;
  double m_dRate;

  virtual HRESULT DisconnectInternal();
  virtual HRESULT AttemptConnection(IPin* pReceivePin, const CMediaType* pmt);
  virtual HRESULT TryMediaTypes(IPin* pReceivePin, const CMediaType* pmt,
                                IEnumMediaTypes* pEnum);
  virtual HRESULT AgreeMediaType(IPin* pReceivePin, const CMediaType* pmt);

 public:
  CBasePin(LPCTSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr,
           LPCWSTR pName, PIN_DIRECTION dir);
  virtual ~CBasePin();

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) NonDelegatingRelease() override;
  STDMETHODIMP_(ULONG) NonDelegatingAddRef() override;

  // IPin
  STDMETHODIMP Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) override;
  STDMETHODIMP ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) override;
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP ConnectedTo(IPin** pPin) override;
  STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* pmt) override;
  STDMETHODIMP QueryPinInfo(PIN_INFO* pInfo) override;
  STDMETHODIMP QueryDirection(PIN_DIRECTION* pPinDir) override;
  STDMETHODIMP QueryId(LPWSTR* Id) override;
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* pmt) override;
  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** ppEnum) override;
  STDMETHODIMP QueryInternalConnections(IPin** apPin, ULONG* nPin) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;

  // IQualityControl
  STDMETHODIMP Notify(IBaseFilter* pSender, Quality q) override;
  STDMETHODIMP SetSink(IQualityControl* piqc) override;

  BOOL IsConnected() { return m_Connected != NULL; }
  IPin* GetConnected() { return m_Connected; }
  BOOL IsStopped() { return m_pFilter->IsStopped(); }
  virtual LONG GetMediaTypeVersion();
  void IncrementTypeVersion();

  // Streaming state changes the filter passes to its connected pins.
  virtual HRESULT Active();
  virtual HRESULT Inactive();
  virtual HRESULT Run(REFERENCE_TIME tStart);

  // Connection hooks.
  virtual HRESULT CheckMediaType(const CMediaType*) = 0;
  virtual HRESULT SetMediaType(const CMediaType*);
  virtual HRESULT CheckConnect(IPin*);
  virtual HRESULT BreakConnect();
  virtual HRESULT CompleteConnect(IPin* pReceivePin);
  // The types the pin offers, by position: S_OK, or VFW_S_NO_MORE_ITEMS past the end.
  virtual HRESULT GetMediaType(int iPosition, CMediaType* pMediaType);

  REFERENCE_TIME CurrentStopTime() { return m_tStop; }
  REFERENCE_TIME CurrentStartTime() { return m_tStart; }
  double CurrentRate() { return m_dRate; }

  LPWSTR Name() { return m_pName; }
  BOOL CanReconnectWhenActive() { return m_bCanReconnectWhenActive; }
  void SetReconnectWhenActive(bool bCanReconnect) { m_bCanReconnectWhenActive = bCanReconnect; }
  CMediaType& CurrentMediaType() { return m_mt; }
  CBaseFilter* GetFilter() { return m_pFilter; }

  void DisplayPinInfo(IPin*) {}
  void DisplayTypeInfo(IPin*, const CMediaType*) {}
};

// ---------------------------------------------------------------------------------------
// What the class library's enumerators share (Derived names its interface identifier, tells
// when it is out of sync and makes its copy): the interface and reference count, Clone, and
// the opening rules of Next.
template <class Derived, class Interface>
class CClassLibraryEnum : public Interface {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    CheckPointer(ppv, E_POINTER);
    if (riid == Derived::InterfaceId() || riid == IID_IUnknown) return GetInterface(static_cast<Interface*>(this), ppv);
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++m_cRef); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG cRef = --m_cRef;
    if (cRef == 0) delete static_cast<Derived*>(this);
    return static_cast<ULONG>(cRef);
  }
  STDMETHODIMP Clone(Interface** ppEnum) override {
    CheckPointer(ppEnum, E_POINTER);
    if (Self().AreWeOutOfSync()) {
      *ppEnum = NULL;
      return VFW_E_ENUM_OUT_OF_SYNC;
    }
    *ppEnum = Self().Copy();
    return NOERROR;
  }

 protected:
  // Next: the output array is required, and a fetched count too for more than one item (it
  // starts at 0); an enumerator out of sync hands out nothing. S_OK to go on.
  HRESULT BeginNext(const void* items, ULONG count, ULONG* fetched) {
    CheckPointer(items, E_POINTER);
    if (fetched != NULL) {
      *fetched = 0;
    } else if (count > 1) {
      return E_INVALIDARG;
    }
    return Self().AreWeOutOfSync() ? VFW_E_ENUM_OUT_OF_SYNC : S_OK;
  }

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }
  std::atomic<LONG> m_cRef{1};
};

// IEnumPins over a filter's GetPin(0..n-1); out of sync once the filter's pin version
// changes.
class CEnumPins : public CClassLibraryEnum<CEnumPins, IEnumPins> {
  friend class CClassLibraryEnum<CEnumPins, IEnumPins>;

 public:
  CEnumPins(CBaseFilter* pFilter, CEnumPins* pEnumPins);
  virtual ~CEnumPins();

  STDMETHODIMP Next(ULONG cPins, IPin** ppPins, ULONG* pcFetched) override;
  STDMETHODIMP Skip(ULONG cPins) override;
  STDMETHODIMP Reset() override;
  STDMETHODIMP Refresh();

 private:
  static REFIID InterfaceId() { return IID_IEnumPins; }
  BOOL AreWeOutOfSync() { return m_pFilter->GetPinVersion() != m_Version; }
  CEnumPins* Copy() { return new CEnumPins(m_pFilter, this); }

  int m_Position;
  int m_PinCount;
  CBaseFilter* m_pFilter;
  LONG m_Version;
};

// IEnumMediaTypes over a pin's GetMediaType(0..); ends at the first result other than S_OK.
class CEnumMediaTypes : public CClassLibraryEnum<CEnumMediaTypes, IEnumMediaTypes> {
  friend class CClassLibraryEnum<CEnumMediaTypes, IEnumMediaTypes>;

 public:
  CEnumMediaTypes(CBasePin* pPin, CEnumMediaTypes* pEnumMediaTypes);
  virtual ~CEnumMediaTypes();

  STDMETHODIMP Next(ULONG cMediaTypes, AM_MEDIA_TYPE** ppMediaTypes, ULONG* pcFetched) override;
  STDMETHODIMP Skip(ULONG cMediaTypes) override;
  STDMETHODIMP Reset() override;

 private:
  static REFIID InterfaceId() { return IID_IEnumMediaTypes; }
  BOOL AreWeOutOfSync() { return m_pPin->GetMediaTypeVersion() != m_Version; }
  CEnumMediaTypes* Copy() { return new CEnumMediaTypes(m_pPin, this); }

  int m_Position;
  CBasePin* m_pPin;
  LONG m_Version;
};

// ---------------------------------------------------------------------------------------
// CBaseOutputPin: allocator negotiation with the downstream IMemInputPin and delivery.
class CBaseOutputPin : public CBasePin {
 protected:
  IMemAllocator* m_pAllocator;
  IMemInputPin* m_pInputPin;

 public:
  CBaseOutputPin(LPCTSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr,
                 LPCWSTR pName);

  HRESULT CompleteConnect(IPin* pReceivePin) override;
  // Asks downstream for its requirements and allocator, sizes it with DecideBufferSize and
  // notifies downstream; falls back to an allocator of this pin's own (InitAllocator).
  virtual HRESULT DecideAllocator(IMemInputPin* pPin, IMemAllocator** pAlloc);
  virtual HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* ppropInputRequest) = 0;
  virtual HRESULT InitAllocator(IMemAllocator** ppAlloc);

  virtual HRESULT GetDeliveryBuffer(IMediaSample** ppSample, REFERENCE_TIME* pStartTime,
                                    REFERENCE_TIME* pEndTime, DWORD dwFlags);
  virtual HRESULT Deliver(IMediaSample*);
  virtual HRESULT DeliverEndOfStream();
  virtual HRESULT DeliverBeginFlush();
  virtual HRESULT DeliverEndFlush();
  virtual HRESULT DeliverNewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate);

  HRESULT Active() override;
  HRESULT Inactive() override;
  HRESULT BreakConnect() override;
  HRESULT CheckConnect(IPin* pPin) override;

  // Output pins take no stream calls from upstream.
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
};

// ---------------------------------------------------------------------------------------
// CBaseInputPin: IMemInputPin with an allocator of its own on request, flushing and the
// sample properties of the last Receive (with a format change check).
class CBaseInputPin : public CBasePin, public IMemInputPin {
 protected:
  IMemAllocator* m_pAllocator;
  BYTE m_bReadOnly;
  std::atomic<BYTE> m_bFlushing;  // set by flushing calls, read by the streaming thread
  AM_SAMPLE2_PROPERTIES m_SampleProps;

 public:
  CBaseInputPin(LPCTSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr,
                LPCWSTR pName);
  virtual ~CBaseInputPin();

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IMemInputPin
  STDMETHODIMP GetAllocator(IMemAllocator** ppAllocator) override;
  STDMETHODIMP NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) override;
  STDMETHODIMP Receive(IMediaSample* pSample) override;
  STDMETHODIMP ReceiveMultiple(IMediaSample** pSamples, LONG nSamples,
                               LONG* nSamplesProcessed) override;
  STDMETHODIMP ReceiveCanBlock() override;
  STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES* pProps) override;

  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;

  HRESULT BreakConnect() override;
  BOOL IsReadOnly() { return m_bReadOnly; }
  BOOL IsFlushing() { return m_bFlushing; }
  // S_OK while samples may be received; S_FALSE while flushing; VFW_E_WRONG_STATE when
  // stopped; VFW_E_RUNTIME_ERROR after a refused format change.
  virtual HRESULT CheckStreaming();
  // Passes a quality message upstream (to the sink set by SetSink, else the connected pin).
  HRESULT PassNotify(Quality& q);

  STDMETHODIMP Notify(IBaseFilter* pSender, Quality q) override;
  HRESULT Inactive() override;

  AM_SAMPLE2_PROPERTIES* SampleProps() { return &m_SampleProps; }
};

// ---------------------------------------------------------------------------------------
// CMediaSample: a buffer of an allocator. Its last Release gives it back to the allocator.
class CMediaSample : public IMediaSample2 {
  friend class CBaseAllocator;
  friend class CMemAllocator;

 protected:
  enum {
    Sample_SyncPoint = 0x01,
    Sample_Preroll = 0x02,
    Sample_Discontinuity = 0x04,
    Sample_TypeChanged = 0x08,
    Sample_TimeValid = 0x10,
    Sample_MediaTimeValid = 0x20,
    Sample_TimeDiscontinuity = 0x40,
    Sample_StopValid = 0x100,
    Sample_ValidFlags = 0x1FF
  };

  DWORD m_dwFlags;
  DWORD m_dwTypeSpecificFlags;
  LPBYTE m_pBuffer;
  LONG m_lActual;
  LONG m_cbBuffer;
  CBaseAllocator* m_pAllocator;
  CMediaSample* m_pNext;
  REFERENCE_TIME m_Start;
  REFERENCE_TIME m_End;
  LONGLONG m_MediaStart;
  LONG m_MediaEnd;
  AM_MEDIA_TYPE* m_pMediaType;
  DWORD m_dwStreamId;

 public:
  std::atomic<LONG> m_cRef;

  CMediaSample(LPCTSTR pName, CBaseAllocator* pAllocator, HRESULT* phr, LPBYTE pBuffer = NULL,
               LONG length = 0);
  virtual ~CMediaSample();
  CMediaSample(const CMediaSample&) = delete;
  CMediaSample& operator=(const CMediaSample&) = delete;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  HRESULT SetPointer(BYTE* ptr, LONG cBytes);
  STDMETHODIMP GetPointer(BYTE** ppBuffer) override;
  STDMETHODIMP_(LONG) GetSize() override;
  STDMETHODIMP GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) override;
  STDMETHODIMP SetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) override;
  STDMETHODIMP IsSyncPoint() override;
  STDMETHODIMP SetSyncPoint(BOOL bIsSyncPoint) override;
  STDMETHODIMP IsPreroll() override;
  STDMETHODIMP SetPreroll(BOOL bIsPreroll) override;
  STDMETHODIMP_(LONG) GetActualDataLength() override;
  STDMETHODIMP SetActualDataLength(LONG lActual) override;
  STDMETHODIMP GetMediaType(AM_MEDIA_TYPE** ppMediaType) override;
  STDMETHODIMP SetMediaType(AM_MEDIA_TYPE* pMediaType) override;
  STDMETHODIMP IsDiscontinuity() override;
  STDMETHODIMP SetDiscontinuity(BOOL bDiscontinuity) override;
  STDMETHODIMP GetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) override;
  STDMETHODIMP SetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) override;

  STDMETHODIMP GetProperties(DWORD cbProperties, BYTE* pbProperties) override;
  STDMETHODIMP SetProperties(DWORD cbProperties, const BYTE* pbProperties) override;
};

// ---------------------------------------------------------------------------------------
// CBaseAllocator: properties, commit state and the free list. GetBuffer blocks until a
// sample is free and fails with VFW_E_NOT_COMMITTED once decommitted; every sample handed
// out holds a reference on the allocator until it comes back.
class CBaseAllocator : public CUnknown, public IMemAllocator, public CCritSec {
  friend class CMediaSample;

 protected:
  // Samples linked through m_pNext.
  class CSampleList {
   public:
    CSampleList() : m_List(NULL), m_nOnList(0) {}
    CMediaSample* Head() const { return m_List; }
    CMediaSample* Next(CMediaSample* pSample) const { return pSample->m_pNext; }
    int GetCount() const { return m_nOnList; }
    void Add(CMediaSample* pSample) {
      pSample->m_pNext = m_List;
      m_List = pSample;
      m_nOnList++;
    }
    CMediaSample* RemoveHead() {
      CMediaSample* pSample = m_List;
      if (pSample != NULL) {
        m_List = pSample->m_pNext;
        m_nOnList--;
      }
      return pSample;
    }
    void Remove(CMediaSample* pSample);

   public:
    CMediaSample* m_List;
    int m_nOnList;
  };

  CSampleList m_lFree;
  std::condition_variable_any m_freeChanged;
  LONG m_lWaiting;
  LONG m_lCount;
  LONG m_lAllocated;
  LONG m_lSize;
  LONG m_lAlignment;
  LONG m_lPrefix;
  BOOL m_bChanged;
  BOOL m_bCommitted;
  BOOL m_bDecommitInProgress;

  virtual void Free() = 0;
  // Checks the properties and tells whether they changed since the last allocation:
  // S_FALSE when the samples may stay as they are.
  virtual HRESULT Alloc();

 public:
  CBaseAllocator(LPCTSTR pName, LPUNKNOWN pUnk, HRESULT* phr, BOOL bEvent = TRUE,
                 BOOL fEnableReleaseCallback = FALSE);
  virtual ~CBaseAllocator();

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual) override;
  STDMETHODIMP GetProperties(ALLOCATOR_PROPERTIES* pProps) override;
  STDMETHODIMP Commit() override;
  STDMETHODIMP Decommit() override;
  STDMETHODIMP GetBuffer(IMediaSample** ppBuffer, REFERENCE_TIME* pStartTime,
                         REFERENCE_TIME* pEndTime, DWORD dwFlags) override;
  STDMETHODIMP ReleaseBuffer(IMediaSample* pBuffer) override;

  void NotifySample();
  void SetWaiting() { m_lWaiting++; }
  BOOL IsCommitted() const { return m_bCommitted; }
};

// CMemAllocator: samples in one block of memory; each sample's buffer (less the prefix) is
// aligned to the requested alignment.
class CMemAllocator : public CBaseAllocator {
 protected:
  LPBYTE m_pBuffer;

  void Free() override;
  void ReallyFree();
  HRESULT Alloc() override;

 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

  STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual) override;

  CMemAllocator(LPCTSTR pName, LPUNKNOWN pUnk, HRESULT* phr);
  ~CMemAllocator();
};

// A new CMemAllocator (through CoCreateInstance(CLSID_MemoryAllocator)).
STDAPI CreateMemoryAllocator(IMemAllocator** ppAllocator);
