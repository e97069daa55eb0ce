// The raw data receiver's interface: the host hands in RawFrames (a big-endian header with a
// tag list, then one compressed video frame) and reads back the last frame's time.
#pragma once

#include <objbase.h>

// {EB426E6E-24F1-489F-BC34-BA440EFADCBA}
DEFINE_GUID(IID_IRawDataReceiver, 0xeb426e6e, 0x24f1, 0x489f, 0xbc, 0x34, 0xba, 0x44, 0x0e, 0xfa, 0xdc, 0xba);

// Notification message posted to the window set with put_NotifyWindow: wParam is the code,
// lParam 1.
#define WM_RAWDATA_NOTIFY 0x8001  // WM_APP + 1
enum RawDataNotifyCode {
  kRawDataStreamKindMismatch = 1,    // tag 4097 does not match the stream mode
  kRawDataTotalLengthMismatch = 2,   // total length differs from the size handed in; dropped
  kRawDataVariantNotAllowed = 3,     // tag 4098 not allowed for the stream mode
  kRawDataLengthOutOfBounds = 4,     // header or frame length out of bounds; dropped
  kRawDataVariantReserved = 5,       // tag 4098 is 0xFF01, 0xFF02 or 0xFF03
};

// All methods answer S_OK, or E_FAIL for a missing pointer or a refused value.
DECLARE_INTERFACE_(IRawDataReceiver, IUnknown) {
  // One RawFrame of 9 to 2,097,151 bytes, copied and queued.
  STDMETHOD(put_Data)(BYTE* data, LONG size) PURE;
  // 0, 1 or 3 (default 0).
  STDMETHOD(put_StreamMode)(LONG mode) PURE;
  STDMETHOD(get_StreamMode)(LONG* mode) PURE;
  STDMETHOD(put_NotifyWindow)(HWND window) PURE;
  // "%Y/%m/%d %H:%M:%S" of the last frame's time in its zone, or an empty text; writes at
  // most 20 bytes, terminator included.
  STDMETHOD(get_FrameTime)(char* text) PURE;
  STDMETHOD(get_TimeZoneOffset)(LONG* minutes) PURE;
  STDMETHOD(get_SummerTime)(LONG* summerTime) PURE;
  STDMETHOD(get_FrameHundredths)(LONG* hundredths) PURE;
  // How many frames the frame information lags behind once a tag 4097 of 4 was seen: 0 to 2.
  STDMETHOD(put_InfoDelay)(LONG frames) PURE;
  STDMETHOD(get_InfoDelay)(LONG* frames) PURE;
};
