// DirectShow's core interfaces and types: pins, filters, media types, samples, allocators,
// clocks, the filter graph, seeking, quality, stream control and the filter mapper.
// Interfaces are abstract classes with pure virtual methods in Windows' order; `long` of
// the documented signatures is LONG (32-bit).
#pragma once

#include <objbase.h>
#include <oaidl.h>
#include <ocidl.h>

// A signed count, so a time before zero is valid: 1 ms is 10,000 units and one second is
// 10,000,000.
typedef LONGLONG REFERENCE_TIME;
typedef REFERENCE_TIME* LPREFERENCE_TIME;
// Seconds in floating point, so 1.5 here is 15,000,000 as a REFERENCE_TIME. The compiler converts
// between the two without scaling.
typedef double REFTIME;
// Handles cross the clock interface as pointer-sized integers, so a HANDLE needs a cast on the way
// in and back.
typedef DWORD_PTR HSEMAPHORE;
typedef DWORD_PTR HEVENT;

// Both limits size the arrays in PIN_INFO and FILTER_INFO and include the terminator, which leaves
// 127 characters for a name.
#define MAX_PIN_NAME 128
#define MAX_FILTER_NAME 128

struct IPin;
struct IBaseFilter;
struct IFilterGraph;
struct IEnumFilters;
struct IEnumPins;
struct IEnumMediaTypes;
struct IMediaSample;
struct IMemAllocator;
struct IReferenceClock;
struct IEnumRegFilters;

// `formattype` tells how the bytes at `pbFormat` are to be read. Plain assignment copies the two
// pointers and leaves two structs sharing one format block and one `pUnk` reference. CopyMediaType
// makes a separate copy, and FreeMediaType gives up what a struct holds.
typedef struct _AMMediaType {
  GUID majortype;
  GUID subtype;
  BOOL bFixedSizeSamples;
  BOOL bTemporalCompression;
  // Counts as the size of each sample only while `bFixedSizeSamples` is TRUE.
  ULONG lSampleSize;
  GUID formattype;
  IUnknown* pUnk;
  ULONG cbFormat;
  BYTE* pbFormat;
} AM_MEDIA_TYPE;

// Two 16-byte GUIDs and two 4-byte BOOLs put `lSampleSize` at 40 and `formattype` at 44, which
// ends at 60. With 8-byte pointers, padding moves `pUnk` to 64, `cbFormat` follows at 72, and
// `pbFormat` is padded to 80, giving 88.
static_assert(offsetof(AM_MEDIA_TYPE, subtype) == 16);
static_assert(offsetof(AM_MEDIA_TYPE, lSampleSize) == 40);
static_assert(offsetof(AM_MEDIA_TYPE, formattype) == 44);
// The first operand is true when pointers are not 8 bytes wide, so other builds skip the size
// check.
static_assert(sizeof(void*) != 8 || sizeof(AM_MEDIA_TYPE) == 88, "pointers at native width, in order");

typedef enum _PinDirection { PINDIR_INPUT = 0, PINDIR_OUTPUT = PINDIR_INPUT + 1 } PIN_DIRECTION;

// The values rise with activity. A filter goes between stopped and running by way of paused, where
// streaming resources are made ready.
typedef enum _FilterState {
  State_Stopped = 0,
  State_Paused = State_Stopped + 1,
  State_Running = State_Paused + 1
} FILTER_STATE;

typedef struct _PinInfo {
  // QueryPinInfo hands this pointer out with a reference, so the caller releases it if it is not
  // null, even when it wanted only the name.
  IBaseFilter* pFilter;
  PIN_DIRECTION dir;
  WCHAR achName[MAX_PIN_NAME];
} PIN_INFO;

typedef struct _FilterInfo {
  WCHAR achName[MAX_FILTER_NAME];
  // Also a counted reference for the caller to release; null while the filter is in no graph.
  IFilterGraph* pGraph;
} FILTER_INFO;

typedef struct _AllocatorProperties {
  LONG cBuffers;
  LONG cbBuffer;
  LONG cbAlign;
  // Prefix bytes lie in front of the address a sample's GetPointer gives and are not part of
  // `cbBuffer`.
  LONG cbPrefix;
} ALLOCATOR_PROPERTIES;

// Holds only while LONG is 32 bits; four 64-bit fields would make 32 bytes.
static_assert(sizeof(ALLOCATOR_PROPERTIES) == 16);

// IMemAllocator::GetBuffer flags.
#define AM_GBF_PREVFRAMESKIPPED 1
#define AM_GBF_NOTASYNCPOINT 2
// Without this flag GetBuffer waits until a buffer is free; with it the call fails at once when
// there is none.
#define AM_GBF_NOWAIT 4
#define AM_GBF_NODDSURFACELOCK 8

// IMediaSample2 properties and their flags.
typedef struct tagAM_SAMPLE2_PROPERTIES {
  // GetProperties and SetProperties take a byte count, so a caller may move just the leading
  // fields. The first 12 bytes, for example, reach through `dwSampleFlags`, which is why the field
  // order must stay.
  DWORD cbData;
  DWORD dwTypeSpecificFlags;
  DWORD dwSampleFlags;
  LONG lActual;
  REFERENCE_TIME tStart;
  REFERENCE_TIME tStop;
  DWORD dwStreamId;
  AM_MEDIA_TYPE* pMediaType;
  BYTE* pbBuffer;
  LONG cbBuffer;
} AM_SAMPLE2_PROPERTIES;

// The AM_SAMPLE_ values are bits for `dwSampleFlags`. The two AM_STREAM_ values are whole numbers
// for `dwStreamId`, so AM_STREAM_CONTROL equals AM_SAMPLE_SPLICEPOINT without being related to it.
enum tagAM_SAMPLE_PROPERTY_FLAGS {
  AM_SAMPLE_SPLICEPOINT = 0x1,
  AM_SAMPLE_PREROLL = 0x2,
  AM_SAMPLE_DATADISCONTINUITY = 0x4,
  AM_SAMPLE_TYPECHANGED = 0x8,
  // Vouches for `tStart` alone; `tStop` needs AM_SAMPLE_STOPVALID as well, as a sample may have a
  // start and no stop.
  AM_SAMPLE_TIMEVALID = 0x10,
  AM_SAMPLE_TIMEDISCONTINUITY = 0x40,
  AM_SAMPLE_FLUSH_ON_PAUSE = 0x80,
  AM_SAMPLE_STOPVALID = 0x100,
  AM_SAMPLE_ENDOFSTREAM = 0x200,
  AM_STREAM_MEDIA = 0,
  AM_STREAM_CONTROL = 1
};

// Quality control.
typedef enum tagQualityMessageType { Famine = 0, Flood = Famine + 1 } QualityMessageType;

typedef struct tagQuality {
  QualityMessageType Type;
  // In thousandths of the current data rate: 1000 asks for no change, 500 for half as much data.
  LONG Proportion;
  // Positive when the sample came late, negative when it came early.
  REFERENCE_TIME Late;
  REFERENCE_TIME TimeStamp;
} Quality;

// Stream control.
typedef struct AM_STREAM_INFO {
  REFERENCE_TIME tStart;
  REFERENCE_TIME tStop;
  DWORD dwStartCookie;
  DWORD dwStopCookie;
  // Says which fields count: `tStart` has meaning only with AM_STREAM_INFO_START_DEFINED set, and
  // `tStop` only with AM_STREAM_INFO_STOP_DEFINED.
  DWORD dwFlags;
} AM_STREAM_INFO;

enum AM_STREAM_INFO_FLAGS {
  AM_STREAM_INFO_START_DEFINED = 0x1,
  AM_STREAM_INFO_STOP_DEFINED = 0x2,
  AM_STREAM_INFO_DISCARDING = 0x4,
  AM_STREAM_INFO_STOP_SEND_EXTRA = 0x10
};

// Seeking capabilities and positioning flags.
typedef enum AM_SEEKING_SeekingCapabilities {
  AM_SEEKING_CanSeekAbsolute = 0x1,
  AM_SEEKING_CanSeekForwards = 0x2,
  AM_SEEKING_CanSeekBackwards = 0x4,
  AM_SEEKING_CanGetCurrentPos = 0x8,
  AM_SEEKING_CanGetStopPos = 0x10,
  AM_SEEKING_CanGetDuration = 0x20,
  AM_SEEKING_CanPlayBackwards = 0x40,
  AM_SEEKING_CanDoSegments = 0x80,
  AM_SEEKING_Source = 0x100
} AM_SEEKING_SEEKING_CAPABILITIES;

// The low two bits are one field with four values, not two separate flags, so mask before
// comparing. 0x7 is incremental positioning plus SeekToKeyFrame, yet testing it against 0x1 alone
// would take it for absolute.
typedef enum AM_SEEKING_SeekingFlags {
  AM_SEEKING_NoPositioning = 0,
  AM_SEEKING_AbsolutePositioning = 0x1,
  AM_SEEKING_RelativePositioning = 0x2,
  // Meant for a stop position, which is then counted from the current position: a current of 100
  // and a stop of 50 end at 150.
  AM_SEEKING_IncrementalPositioning = 0x3,
  AM_SEEKING_PositioningBitsMask = 0x3,
  AM_SEEKING_SeekToKeyFrame = 0x4,
  // SetPositions then writes the resulting reference times back through its position pointers, so
  // the caller's variables change.
  AM_SEEKING_ReturnTime = 0x8,
  AM_SEEKING_Segment = 0x10,
  AM_SEEKING_NoFlush = 0x20
} AM_SEEKING_SEEKING_FLAGS;

// Filter registration (the filter mapper) and the class library's set-up data, which is
// the same layout.
typedef struct {
  const CLSID* clsMajorType;
  const CLSID* clsMinorType;
} REGPINTYPES;

typedef struct {
  const WCHAR* strName;
  BOOL bRendered;
  BOOL bOutput;
  BOOL bZero;
  BOOL bMany;
  const CLSID* clsConnectsToFilter;
  const WCHAR* strConnectsToPin;
  // The number of entries at `lpMediaType`. The struct only points at the table, which must stay
  // alive while the registration data is in use.
  UINT nMediaTypes;
  const REGPINTYPES* lpMediaType;
} REGFILTERPINS;

typedef struct {
  CLSID clsMedium;
  DWORD dw1;
  DWORD dw2;
} REGPINMEDIUM;

// The four BOOLs of REGFILTERPINS as bits: an output pin that may have many instances is 0x8 | 0x4
// = 0xC.
enum {
  REG_PINFLAG_B_ZERO = 0x1,
  REG_PINFLAG_B_RENDERER = 0x2,
  REG_PINFLAG_B_MANY = 0x4,
  REG_PINFLAG_B_OUTPUT = 0x8
};

typedef struct {
  DWORD dwFlags;
  UINT cInstances;
  UINT nMediaTypes;
  const REGPINTYPES* lpMediaType;
  UINT nMediums;
  const REGPINMEDIUM* lpMedium;
  const CLSID* clsPinCategory;
} REGFILTERPINS2;

typedef struct {
  // Selects the union member: 1 for `cPins` and `rgPins`, 2 for `cPins2` and `rgPins2`. The
  // members share storage but their elements differ in layout (56 against 48 bytes with 8-byte
  // pointers), so a wrong version walks the array at the wrong stride.
  DWORD dwVersion;
  DWORD dwMerit;
  union {
    struct {
      ULONG cPins;
      const REGFILTERPINS* rgPins;
    };
    struct {
      ULONG cPins2;
      const REGFILTERPINS2* rgPins2;
    };
  };
} REGFILTER2;

typedef struct {
  CLSID Clsid;
  LPWSTR Name;
} REGFILTER;

// Automatic connection tries higher merits first and passes over filters at or below
// MERIT_DO_NOT_USE. Both compressor merits lie below that line, so compressors are left for
// explicit use.
enum {
  MERIT_PREFERRED = 0x800000,
  MERIT_NORMAL = 0x600000,
  MERIT_UNLIKELY = 0x400000,
  MERIT_DO_NOT_USE = 0x200000,
  MERIT_SW_COMPRESSOR = 0x100000,
  MERIT_HW_COMPRESSOR = 0x100050
};

// These are aliases, not copies, so a filter's set-up pin table can serve directly as `rgPins` of
// a version 1 REGFILTER2.
typedef REGPINTYPES AMOVIESETUP_MEDIATYPE, *PAMOVIESETUP_MEDIATYPE, *LPAMOVIESETUP_MEDIATYPE;
typedef REGFILTERPINS AMOVIESETUP_PIN, *PAMOVIESETUP_PIN, *LPAMOVIESETUP_PIN;
typedef struct _AMOVIESETUP_FILTER {
  const CLSID* clsID;
  const WCHAR* strName;
  DWORD dwMerit;
  UINT nPins;
  const AMOVIESETUP_PIN* lpPin;
} AMOVIESETUP_FILTER, *PAMOVIESETUP_FILTER, *LPAMOVIESETUP_FILTER;

// Filter-mapper enumeration flag.
#define FILTERMAPPER2_FLAG_DEFAULT 0

// IAMFilterMiscFlags.
enum _AM_FILTER_MISC_FLAGS {
  AM_FILTER_MISC_FLAGS_IS_RENDERER = 0x1,
  AM_FILTER_MISC_FLAGS_IS_SOURCE = 0x2
};

// Interface identifiers (real values).
DEFINE_GUID(IID_IPin, 0x56A86891, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
// Differs from IID_IPin in a single digit, as do many of its neighbours. A slip in one digit may
// therefore name another interface rather than none, and QueryInterface would look for the wrong
// one.
DEFINE_GUID(IID_IEnumPins, 0x56A86892, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7,
            0x70);
DEFINE_GUID(IID_IEnumFilters, 0x56A86893, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IBaseFilter, 0x56A86895, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7,
            0x70);
DEFINE_GUID(IID_IReferenceClock, 0x56A86897, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IMediaFilter, 0x56A86899, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IMediaSample, 0x56A8689A, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IMemAllocator, 0x56A8689C, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IMemInputPin, 0x56A8689D, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IFilterGraph, 0x56A8689F, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IMediaEventSink, 0x56A868A2, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IFilterMapper, 0x56A868A3, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IEnumRegFilters, 0x56A868A4, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IQualityControl, 0x56A868A5, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IFileSourceFilter, 0x56A868A6, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IGraphBuilder, 0x56A868A9, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IEnumMediaTypes, 0x89C31040, 0x846B, 0x11CE, 0x97, 0xD3, 0x00, 0xAA, 0x00, 0x55,
            0x59, 0x5A);
DEFINE_GUID(IID_IAMovieSetup, 0xA3D8CEC0, 0x7E5A, 0x11CF, 0xBB, 0xC5, 0x00, 0x80, 0x5F, 0x6C,
            0xEF, 0x20);
DEFINE_GUID(IID_IMediaSeeking, 0x36B73880, 0xC2C8, 0x11CF, 0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C,
            0xEF, 0x60);
DEFINE_GUID(IID_IAMStreamControl, 0x36B73881, 0xC2C8, 0x11CF, 0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C,
            0xEF, 0x60);
DEFINE_GUID(IID_IFilterGraph2, 0x36B73882, 0xC2C8, 0x11CF, 0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C,
            0xEF, 0x60);
DEFINE_GUID(IID_ISeekingPassThru, 0x36B73883, 0xC2C8, 0x11CF, 0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C,
            0xEF, 0x60);
DEFINE_GUID(IID_IMediaSample2, 0x36B73884, 0xC2C8, 0x11CF, 0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C,
            0xEF, 0x60);
DEFINE_GUID(IID_IFilterMapper2, 0xB79BB0B0, 0x33C1, 0x11D1, 0xAB, 0xE1, 0x00, 0xA0, 0xC9, 0x05,
            0xF3, 0x75);
DEFINE_GUID(IID_IAMFilterMiscFlags, 0x2DD74950, 0xA890, 0x11D1, 0xAB, 0xE8, 0x00, 0xA0, 0xC9,
            0x05, 0xF3, 0x75);
DEFINE_GUID(IID_IAMClockAdjust, 0x4D5466B0, 0xA49C, 0x11D1, 0xAB, 0xE8, 0x00, 0xA0, 0xC9, 0x05,
            0xF3, 0x75);

struct IPin : public IUnknown {
  // Called on the output pin, which offers its type to the other pin through ReceiveConnection.
  // `pmt` may be null or partly filled in, and the pins then settle the rest.
  STDMETHOD(Connect)(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) = 0;
  STDMETHOD(ReceiveConnection)(IPin* pConnector, const AM_MEDIA_TYPE* pmt) = 0;
  // Breaks only this pin's side, so both ends of a connection need their own call.
  STDMETHOD(Disconnect)() = 0;
  STDMETHOD(ConnectedTo)(IPin** pPin) = 0;
  // Fills the caller's struct with a copy, whose format block the caller frees with FreeMediaType.
  STDMETHOD(ConnectionMediaType)(AM_MEDIA_TYPE* pmt) = 0;
  STDMETHOD(QueryPinInfo)(PIN_INFO* pInfo) = 0;
  STDMETHOD(QueryDirection)(PIN_DIRECTION* pPinDir) = 0;
  // The string is task memory for the caller to free; passing it to the filter's FindPin finds the
  // same pin again.
  STDMETHOD(QueryId)(LPWSTR* Id) = 0;
  // A refusal may come back as S_FALSE, which SUCCEEDED accepts, so compare with S_OK.
  STDMETHOD(QueryAccept)(const AM_MEDIA_TYPE* pmt) = 0;
  STDMETHOD(EnumMediaTypes)(IEnumMediaTypes** ppEnum) = 0;
  STDMETHOD(QueryInternalConnections)(IPin** apPin, ULONG* nPin) = 0;
  // Belongs in order with Receive: it follows the last sample of the stream.
  STDMETHOD(EndOfStream)() = 0;
  // May arrive while the streaming thread is blocked in Receive, and has to free it. Samples are
  // refused from here until EndFlush.
  STDMETHOD(BeginFlush)() = 0;
  STDMETHOD(EndFlush)() = 0;
  // Times of the samples that follow count from this `tStart`, so it must arrive before them.
  STDMETHOD(NewSegment)(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) = 0;
};
typedef IPin* PPIN;

struct IEnumPins : public IUnknown {
  // S_FALSE means fewer pins than asked for, and `pcFetched` then tells how many entries are
  // filled. It may be null only when `cPins` is 1. Each pin returned carries a reference.
  STDMETHOD(Next)(ULONG cPins, IPin** ppPins, ULONG* pcFetched) = 0;
  STDMETHOD(Skip)(ULONG cPins) = 0;
  STDMETHOD(Reset)() = 0;
  STDMETHOD(Clone)(IEnumPins** ppEnum) = 0;
};
typedef IEnumPins* PENUMPINS;

struct IEnumMediaTypes : public IUnknown {
  // Each entry is a separately allocated media type; DeleteMediaType frees its format block and
  // the struct itself.
  STDMETHOD(Next)(ULONG cMediaTypes, AM_MEDIA_TYPE** ppMediaTypes, ULONG* pcFetched) = 0;
  STDMETHOD(Skip)(ULONG cMediaTypes) = 0;
  STDMETHOD(Reset)() = 0;
  STDMETHOD(Clone)(IEnumMediaTypes** ppEnum) = 0;
};
typedef IEnumMediaTypes* PENUMMEDIATYPES;

struct IFilterGraph : public IUnknown {
  STDMETHOD(AddFilter)(IBaseFilter* pFilter, LPCWSTR pName) = 0;
  STDMETHOD(RemoveFilter)(IBaseFilter* pFilter) = 0;
  STDMETHOD(EnumFilters)(IEnumFilters** ppEnum) = 0;
  STDMETHOD(FindFilterByName)(LPCWSTR pName, IBaseFilter** ppFilter) = 0;
  // Joins exactly these two pins, whereas IGraphBuilder::Connect may put other filters between
  // them.
  STDMETHOD(ConnectDirect)(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) = 0;
  STDMETHOD(Reconnect)(IPin* ppin) = 0;
  STDMETHOD(Disconnect)(IPin* ppin) = 0;
  STDMETHOD(SetDefaultSyncSource)() = 0;
};
typedef IFilterGraph* PFILTERGRAPH;

struct IEnumFilters : public IUnknown {
  STDMETHOD(Next)(ULONG cFilters, IBaseFilter** ppFilter, ULONG* pcFetched) = 0;
  STDMETHOD(Skip)(ULONG cFilters) = 0;
  STDMETHOD(Reset)() = 0;
  STDMETHOD(Clone)(IEnumFilters** ppEnum) = 0;
};
typedef IEnumFilters* PENUMFILTERS;

// Deriving from IPersist puts GetClassID ahead of Stop in the method table.
struct IMediaFilter : public IPersist {
  STDMETHOD(Stop)() = 0;
  STDMETHOD(Pause)() = 0;
  // `tStart` is the clock time at which stream time is zero. With a `tStart` of 50,000,000, a
  // sample stamped 10,000,000 is due when the clock reads 60,000,000.
  STDMETHOD(Run)(REFERENCE_TIME tStart) = 0;
  // A transition still under way at the timeout is reported by a success code other than S_OK, so
  // SUCCEEDED alone does not show that the state was reached.
  STDMETHOD(GetState)(DWORD dwMilliSecsTimeout, FILTER_STATE* State) = 0;
  // Null is valid and means no clock: samples are then handled as they come, without waiting for
  // their times.
  STDMETHOD(SetSyncSource)(IReferenceClock* pClock) = 0;
  STDMETHOD(GetSyncSource)(IReferenceClock** pClock) = 0;
};
typedef IMediaFilter* PMEDIAFILTER;

struct IBaseFilter : public IMediaFilter {
  STDMETHOD(EnumPins)(IEnumPins** ppEnum) = 0;
  STDMETHOD(FindPin)(LPCWSTR Id, IPin** ppPin) = 0;
  STDMETHOD(QueryFilterInfo)(FILTER_INFO* pInfo) = 0;
  // The filter keeps `pGraph` without a reference, because the graph already holds the filter and
  // a counted pointer would form a cycle. A null `pGraph` tells it that it has left the graph.
  STDMETHOD(JoinFilterGraph)(IFilterGraph* pGraph, LPCWSTR pName) = 0;
  STDMETHOD(QueryVendorInfo)(LPWSTR* pVendorInfo) = 0;
};
typedef IBaseFilter* PFILTER;

struct IReferenceClock : public IUnknown {
  STDMETHOD(GetTime)(REFERENCE_TIME* pTime) = 0;
  // The event is set once, when the clock reaches `baseTime` + `streamTime`; passing a run's start
  // as the base lets the caller use plain stream times.
  STDMETHOD(AdviseTime)(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, HEVENT hEvent,
                        DWORD_PTR* pdwAdviseCookie) = 0;
  // The semaphore is released once each period until Unadvise, so ticks a slow waiter misses add
  // up in its count.
  STDMETHOD(AdvisePeriodic)(REFERENCE_TIME startTime, REFERENCE_TIME periodTime,
                            HSEMAPHORE hSemaphore, DWORD_PTR* pdwAdviseCookie) = 0;
  STDMETHOD(Unadvise)(DWORD_PTR dwAdviseCookie) = 0;
};
typedef IReferenceClock* PREFERENCECLOCK;

struct IAMClockAdjust : public IUnknown {
  STDMETHOD(SetClockDelta)(REFERENCE_TIME rtDelta) = 0;
};

struct IMediaSample : public IUnknown {
  STDMETHOD(GetPointer)(BYTE** ppBuffer) = 0;
  // Returns the buffer's capacity itself, not an HRESULT. GetActualDataLength returns the bytes in
  // use, which cannot exceed it.
  STDMETHOD_(LONG, GetSize)() = 0;
  STDMETHOD(GetTime)(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) = 0;
  // Times go by pointer so that null can clear them.
  STDMETHOD(SetTime)(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) = 0;
  // Answers S_OK for yes and S_FALSE for no, both of which pass SUCCEEDED. IsPreroll and
  // IsDiscontinuity answer the same way.
  STDMETHOD(IsSyncPoint)() = 0;
  STDMETHOD(SetSyncPoint)(BOOL bIsSyncPoint) = 0;
  STDMETHOD(IsPreroll)() = 0;
  STDMETHOD(SetPreroll)(BOOL bIsPreroll) = 0;
  STDMETHOD_(LONG, GetActualDataLength)() = 0;
  STDMETHOD(SetActualDataLength)(LONG lLen) = 0;
  // Gives null and S_FALSE when the type has not changed since the previous sample; otherwise the
  // caller gets a copy to free with DeleteMediaType.
  STDMETHOD(GetMediaType)(AM_MEDIA_TYPE** ppMediaType) = 0;
  STDMETHOD(SetMediaType)(AM_MEDIA_TYPE* pMediaType) = 0;
  STDMETHOD(IsDiscontinuity)() = 0;
  STDMETHOD(SetDiscontinuity)(BOOL bDiscontinuity) = 0;
  STDMETHOD(GetMediaTime)(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) = 0;
  STDMETHOD(SetMediaTime)(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) = 0;
};
typedef IMediaSample* PMEDIASAMPLE;

struct IMediaSample2 : public IMediaSample {
  // Adding the two methods after the inherited ones leaves every IMediaSample slot in place for
  // callers that know only the older interface.
  STDMETHOD(GetProperties)(DWORD cbProperties, BYTE* pbProperties) = 0;
  STDMETHOD(SetProperties)(DWORD cbProperties, const BYTE* pbProperties) = 0;
};
typedef IMediaSample2* PMEDIASAMPLE2;

struct IMemAllocator : public IUnknown {
  // The allocator may settle on other values than requested, so the caller must check `pActual`
  // before relying on size or count.
  STDMETHOD(SetProperties)(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual) = 0;
  STDMETHOD(GetProperties)(ALLOCATOR_PROPERTIES* pProps) = 0;
  STDMETHOD(Commit)() = 0;
  // Makes a GetBuffer call that is waiting return with a failure, which lets a streaming thread
  // end. Samples still held elsewhere stay valid until released.
  STDMETHOD(Decommit)() = 0;
  STDMETHOD(GetBuffer)(IMediaSample** ppBuffer, REFERENCE_TIME* pStartTime,
                       REFERENCE_TIME* pEndTime, DWORD dwFlags) = 0;
  // Called by a sample when its last reference goes; holders of a sample just call Release on it.
  STDMETHOD(ReleaseBuffer)(IMediaSample* pBuffer) = 0;
};
typedef IMemAllocator* PMEMALLOCATOR;

struct IMemInputPin : public IUnknown {
  STDMETHOD(GetAllocator)(IMemAllocator** ppAllocator) = 0;
  // Tells the input pin which allocator the output pin chose, whatever GetAllocator had offered.
  // With `bReadOnly` TRUE the samples must not be changed in place.
  STDMETHOD(NotifyAllocator)(IMemAllocator* pAllocator, BOOL bReadOnly) = 0;
  STDMETHOD(GetAllocatorRequirements)(ALLOCATOR_PROPERTIES* pProps) = 0;
  // The call may block. A receiver that keeps the sample after returning needs its own reference.
  STDMETHOD(Receive)(IMediaSample* pSample) = 0;
  STDMETHOD(ReceiveMultiple)(IMediaSample** pSamples, LONG nSamples, LONG* nSamplesProcessed) = 0;
  STDMETHOD(ReceiveCanBlock)() = 0;
};
typedef IMemInputPin* PMEMINPUTPIN;

struct IAMovieSetup : public IUnknown {
  STDMETHOD(Register)() = 0;
  STDMETHOD(Unregister)() = 0;
};
typedef IAMovieSetup* PAMOVIESETUP;

// Positions are LONGLONG rather than REFERENCE_TIME because their unit follows the current time
// format, which may count frames or bytes.
struct IMediaSeeking : public IUnknown {
  STDMETHOD(GetCapabilities)(DWORD* pCapabilities) = 0;
  // Takes the wanted bits in and leaves those that are supported; S_FALSE means only some of them
  // are.
  STDMETHOD(CheckCapabilities)(DWORD* pCapabilities) = 0;
  STDMETHOD(IsFormatSupported)(const GUID* pFormat) = 0;
  STDMETHOD(QueryPreferredFormat)(GUID* pFormat) = 0;
  STDMETHOD(GetTimeFormat)(GUID* pFormat) = 0;
  STDMETHOD(IsUsingTimeFormat)(const GUID* pFormat) = 0;
  STDMETHOD(SetTimeFormat)(const GUID* pFormat) = 0;
  STDMETHOD(GetDuration)(LONGLONG* pDuration) = 0;
  STDMETHOD(GetStopPosition)(LONGLONG* pStop) = 0;
  STDMETHOD(GetCurrentPosition)(LONGLONG* pCurrent) = 0;
  STDMETHOD(ConvertTimeFormat)(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                               const GUID* pSourceFormat) = 0;
  STDMETHOD(SetPositions)(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop,
                          DWORD dwStopFlags) = 0;
  STDMETHOD(GetPositions)(LONGLONG* pCurrent, LONGLONG* pStop) = 0;
  STDMETHOD(GetAvailable)(LONGLONG* pEarliest, LONGLONG* pLatest) = 0;
  STDMETHOD(SetRate)(double dRate) = 0;
  STDMETHOD(GetRate)(double* pdRate) = 0;
  STDMETHOD(GetPreroll)(LONGLONG* pllPreroll) = 0;
};
typedef IMediaSeeking* PMEDIASEEKING;

struct ISeekingPassThru : public IUnknown {
  STDMETHOD(Init)(BOOL bSupportRendering, IPin* pPin) = 0;
};

struct IQualityControl : public IUnknown {
  // Travels against the data, usually from a renderer towards the source. `q` is passed by value,
  // 24 bytes with its two leading 4-byte fields.
  STDMETHOD(Notify)(IBaseFilter* pSelf, Quality q) = 0;
  STDMETHOD(SetSink)(IQualityControl* piqc) = 0;
};

struct IMediaEventSink : public IUnknown {
  // What the two parameters hold depends on `EventCode`; they are pointer-sized so that they can
  // carry either numbers or pointers.
  STDMETHOD(Notify)(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2) = 0;
};

struct IAMStreamControl : public IUnknown {
  // A null time means at once. The cookie comes back with the matching event, so a caller can tell
  // its own requests apart.
  STDMETHOD(StartAt)(const REFERENCE_TIME* ptStart, DWORD dwCookie) = 0;
  STDMETHOD(StopAt)(const REFERENCE_TIME* ptStop, BOOL bSendExtra, DWORD dwCookie) = 0;
  STDMETHOD(GetInfo)(AM_STREAM_INFO* pInfo) = 0;
};

struct IAMFilterMiscFlags : public IUnknown {
  // Returns the _AM_FILTER_MISC_FLAGS bits directly, so there is no error code to test.
  STDMETHOD_(ULONG, GetMiscFlags)() = 0;
};

struct IFileSourceFilter : public IUnknown {
  STDMETHOD(Load)(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) = 0;
  // The name is task memory for the caller to free, and `pmt` may be null if the type is not
  // wanted.
  STDMETHOD(GetCurFile)(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) = 0;
};

struct IGraphBuilder : public IFilterGraph {
  STDMETHOD(Connect)(IPin* ppinOut, IPin* ppinIn) = 0;
  STDMETHOD(Render)(IPin* ppinOut) = 0;
  STDMETHOD(RenderFile)(LPCWSTR lpcwstrFile, LPCWSTR lpcwstrPlayList) = 0;
  STDMETHOD(AddSourceFilter)(LPCWSTR lpcwstrFileName, LPCWSTR lpcwstrFilterName,
                             IBaseFilter** ppFilter) = 0;
  STDMETHOD(SetLogFile)(DWORD_PTR hFile) = 0;
  STDMETHOD(Abort)() = 0;
  STDMETHOD(ShouldOperationContinue)() = 0;
};

struct IFilterGraph2 : public IGraphBuilder {
  STDMETHOD(AddSourceFilterForMoniker)(IMoniker* pMoniker, IBindCtx* pCtx,
                                       LPCWSTR lpcwstrFilterName, IBaseFilter** ppFilter) = 0;
  STDMETHOD(ReconnectEx)(IPin* ppin, const AM_MEDIA_TYPE* pmt) = 0;
  STDMETHOD(RenderEx)(IPin* pPinOut, DWORD dwFlags, DWORD* pvContext) = 0;
};

struct IEnumRegFilters : public IUnknown {
  STDMETHOD(Next)(ULONG cFilters, REGFILTER** apRegFilter, ULONG* pcFetched) = 0;
  STDMETHOD(Skip)(ULONG cFilters) = 0;
  STDMETHOD(Reset)() = 0;
  STDMETHOD(Clone)(IEnumRegFilters** ppEnum) = 0;
};

struct IFilterMapper : public IUnknown {
  // Registration goes from the outside in: the filter, then each RegisterPin under its CLSID, then
  // RegisterPinType for that pin's name.
  STDMETHOD(RegisterFilter)(CLSID clsid, LPCWSTR Name, DWORD dwMerit) = 0;
  STDMETHOD(RegisterFilterInstance)(CLSID clsid, LPCWSTR Name, CLSID* MRId) = 0;
  STDMETHOD(RegisterPin)(CLSID Filter, LPCWSTR Name, BOOL bRendered, BOOL bOutput, BOOL bZero,
                         BOOL bMany, CLSID ConnectsToFilter, LPCWSTR ConnectsToPin) = 0;
  STDMETHOD(RegisterPinType)(CLSID clsFilter, LPCWSTR strName, CLSID clsMajorType,
                             CLSID clsSubType) = 0;
  STDMETHOD(UnregisterFilter)(CLSID Filter) = 0;
  STDMETHOD(UnregisterFilterInstance)(CLSID MRId) = 0;
  STDMETHOD(UnregisterPin)(CLSID Filter, LPCWSTR Name) = 0;
  STDMETHOD(EnumMatchingFilters)(IEnumRegFilters** ppEnum, DWORD dwMerit, BOOL bInputNeeded,
                                 CLSID clsInMaj, CLSID clsInSub, BOOL bRender,
                                 BOOL bOututNeeded, CLSID clsOutMaj, CLSID clsOutSub) = 0;
};

struct IFilterMapper2 : public IUnknown {
  STDMETHOD(CreateCategory)(REFCLSID clsidCategory, DWORD dwCategoryMerit,
                            LPCWSTR Description) = 0;
  STDMETHOD(UnregisterFilter)(const CLSID* pclsidCategory, LPCOLESTR szInstance,
                              REFCLSID Filter) = 0;
  // `ppMoniker` may be null; otherwise it can bring in a moniker to register under or receive the
  // new one, so the variable must be initialised.
  STDMETHOD(RegisterFilter)(REFCLSID clsidFilter, LPCWSTR Name, IMoniker** ppMoniker,
                            const CLSID* pclsidCategory, LPCOLESTR szInstance,
                            const REGFILTER2* prf2) = 0;
  // `cInputTypes` counts pairs of major type and subtype, so a count of 2 needs four GUIDs at
  // `pInputTypes`. The output side works the same way.
  STDMETHOD(EnumMatchingFilters)(IEnumMoniker** ppEnum, DWORD dwFlags, BOOL bExactMatch,
                                 DWORD dwMerit, BOOL bInputNeeded, DWORD cInputTypes,
                                 const GUID* pInputTypes, const REGPINMEDIUM* pMedIn,
                                 const CLSID* pPinCategoryIn, BOOL bRender, BOOL bOutputNeeded,
                                 DWORD cOutputTypes, const GUID* pOutputTypes,
                                 const REGPINMEDIUM* pMedOut, const CLSID* pPinCategoryOut) = 0;
};
