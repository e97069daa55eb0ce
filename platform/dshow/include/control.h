// The graph's automation interfaces: IMediaControl, IMediaEvent(Ex), IMediaPosition. They
// derive from IDispatch and keep its four slots first, as on Windows.
#pragma once

#include <strmif.h>

// Declares the interfaces through which a host drives a filter graph: one changes and reads its
// state, one delivers its events, one reads and moves its position. They are pure virtual, so the
// declaration order is the vtable layout that callers and implementers share; reordering or
// inserting a method breaks binaries built against it.
typedef LONG OAFilterState;
typedef LONG_PTR OAHWND;
typedef LONG_PTR OAEVENT;

DEFINE_GUID(IID_IMediaControl, 0x56A868B1, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IMediaPosition, 0x56A868B2, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IMediaEvent, 0x56A868B6, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(IID_IMediaEventEx, 0x56A868C0, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);

struct IMediaControl : public IDispatch {
  STDMETHOD(Run)() = 0;
  STDMETHOD(Pause)() = 0;
  STDMETHOD(Stop)() = 0;
  // Run and Pause may return before the transition finishes; this waits up to msTimeout
  // milliseconds for it.
  STDMETHOD(GetState)(LONG msTimeout, OAFilterState* pfs) = 0;
  STDMETHOD(RenderFile)(BSTR strFilename) = 0;
  STDMETHOD(AddSourceFilter)(BSTR strFilename, IDispatch** ppUnk) = 0;
  STDMETHOD(get_FilterCollection)(IDispatch** ppUnk) = 0;
  STDMETHOD(get_RegFilterCollection)(IDispatch** ppUnk) = 0;
  STDMETHOD(StopWhenReady)() = 0;
};

struct IMediaEvent : public IDispatch {
  STDMETHOD(GetEventHandle)(OAEVENT* hEvent) = 0;
  // The two parameters can carry strings or interface references, depending on the code, so each
  // event retrieved is handed back through FreeEventParams.
  STDMETHOD(GetEvent)(LONG* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2,
                      LONG msTimeout) = 0;
  STDMETHOD(WaitForCompletion)(LONG msTimeout, LONG* pEvCode) = 0;
  STDMETHOD(CancelDefaultHandling)(LONG lEvCode) = 0;
  STDMETHOD(RestoreDefaultHandling)(LONG lEvCode) = 0;
  STDMETHOD(FreeEventParams)(LONG lEvCode, LONG_PTR lParam1, LONG_PTR lParam2) = 0;
};

// Deriving keeps the base slots in place: IDispatch fills 0 to 6 and IMediaEvent 7 to 12, so
// SetNotifyWindow is slot 13.
struct IMediaEventEx : public IMediaEvent {
  STDMETHOD(SetNotifyWindow)(OAHWND hwnd, LONG lMsg, LONG_PTR lInstanceData) = 0;
  STDMETHOD(SetNotifyFlags)(LONG lNoNotifyFlags) = 0;
  STDMETHOD(GetNotifyFlags)(LONG* lplNoNotifyFlags) = 0;
};

#define AM_MEDIAEVENT_NONOTIFY 0x01

// Times are REFTIME, seconds in floating point, unlike the integer REFERENCE_TIME. The put and get
// order varies between properties and is part of the layout.
struct IMediaPosition : public IDispatch {
  STDMETHOD(get_Duration)(REFTIME* plength) = 0;
  STDMETHOD(put_CurrentPosition)(REFTIME llTime) = 0;
  STDMETHOD(get_CurrentPosition)(REFTIME* pllTime) = 0;
  STDMETHOD(get_StopTime)(REFTIME* pllTime) = 0;
  STDMETHOD(put_StopTime)(REFTIME llTime) = 0;
  STDMETHOD(get_PrerollTime)(REFTIME* pllTime) = 0;
  STDMETHOD(put_PrerollTime)(REFTIME llTime) = 0;
  STDMETHOD(put_Rate)(double dRate) = 0;
  STDMETHOD(get_Rate)(double* pdRate) = 0;
  STDMETHOD(CanSeekForward)(LONG* pCanSeekForward) = 0;
  STDMETHOD(CanSeekBackward)(LONG* pCanSeekBackward) = 0;
};
