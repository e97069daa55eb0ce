// The QMX decoder's interface: picture size and row order, a forced picture rate, and the play
// control that keeps the display consistent while the source changes direction or speed
// (flush, pause, resume, single steps in either direction, the time of the picture on show).
#pragma once

#include <objbase.h>

// {5DE41C46-85B9-4934-86A0-53C9AD2D824F}
DEFINE_GUID(IID_IQmxDecoder, 0x5de41c46, 0x85b9, 0x4934, 0x86, 0xa0, 0x53, 0xc9, 0xad, 0x2d, 0x82, 0x4f);

// Bytes get_CurrentTime writes at most: "YYYY/MM/DD hh:mm:ss" and its NUL.
constexpr size_t kQmxCurrentTimeBytes = 20;

// Setters answer S_OK, or E_FAIL for a value out of range (nothing changes); getters E_FAIL
// for a missing out-argument. Settings are taken in every filter state and apply from the
// next frame; the output media type is built from the output size when the output pin
// connects, so a size set later reaches the media type only at the next reconnection.
DECLARE_INTERFACE_(IQmxDecoder, IUnknown) {
  // Empties the picture queue and stops delivery until the next picture or ResumeDelivery;
  // clearTime 1 also forgets the time of the picture on show (get_CurrentTime is empty then).
  STDMETHOD(FlushQueue)(BOOL clearTime) PURE;
  // Holds the queued pictures back; ResumeDelivery (or a Step) lets them go again.
  STDMETHOD(PauseDelivery)() PURE;
  STDMETHOD(ResumeDelivery)() PURE;
  // One picture forward or backward: S_OK (or S_FALSE when nothing is queued); when play ran
  // the other way (or fast in this direction) the queue is emptied, delivery halts and the
  // answer is VFW_S_CANT_CUE (0x40268): the host then has the source produce frames in the new
  // direction and steps again.
  STDMETHOD(StepForward)() PURE;
  STDMETHOD(StepBackward)() PURE;
  // The recorder time of the picture delivered last as "YYYY/MM/DD hh:mm:ss" (the recorder's
  // own wall clock, whatever the local time zone), or an empty text before any; `buffer` holds
  // kQmxCurrentTimeBytes bytes. A null buffer is left alone.
  STDMETHOD(get_CurrentTime)(char* buffer) PURE;
  // Pictures waiting in the queue.
  STDMETHOD(get_QueueCount)(LONG* count) PURE;
  // One picture in the present direction: S_OK once it was delivered (or after 5 seconds
  // without, as hosts that step paused graphs expect); S_FALSE and delivery halted when
  // nothing is queued (a frame without pictures just before counts as one step, S_OK).
  STDMETHOD(Step)() PURE;
  // Video standard 0 (NTSC, 480-line) or 1 (PAL, 576-line) and size index 0..3 (720, 360, 240
  // or 180 pixels wide): the size the picture groups are decoded at; default 0, 0 (each
  // group's own size).
  STDMETHOD(get_VideoSize)(LONG* standard, LONG* sizeIndex) PURE;
  STDMETHOD(put_VideoSize)(LONG standard, LONG sizeIndex) PURE;
  // Output pictures and media type: width 16..1280, height 16..960 (default 720 x 480).
  STDMETHOD(get_OutputSize)(LONG* width, LONG* height) PURE;
  STDMETHOD(put_OutputSize)(LONG width, LONG height) PURE;
  // 1 (default): pictures of another size are scaled to the output size; 0: sent as they are.
  STDMETHOD(get_Stretch)(LONG* stretch) PURE;
  STDMETHOD(put_Stretch)(LONG stretch) PURE;
  // 1 (default): rows bottom-up as DIBs keep them; 0: top-down.
  STDMETHOD(get_BottomUp)(LONG* bottomUp) PURE;
  STDMETHOD(put_BottomUp)(LONG bottomUp) PURE;
  // Forced picture rate of picture groups in tenths of a picture per second, 0..300; 0 (the
  // default) takes each frame's own rate.
  STDMETHOD(put_FrameRate)(ULONG rate) PURE;
  STDMETHOD(get_FrameRate)(ULONG* rate) PURE;
};
