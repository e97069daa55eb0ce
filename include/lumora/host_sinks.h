// Host objects that the filters call back. Both are plain tables of functions handed in by
// pointer, not COM objects: the filters neither count references on them nor ask them for
// interfaces, and the host keeps them alive while a filter holds them.
#pragma once

#include <objbase.h>

#ifndef LUMORA_HOST_SINKS_DECLARED
#define LUMORA_HOST_SINKS_DECLARED

// The host's notification sink (SetEventCallback). The filters call only the third function:
// Notify(200, event code, parameter, cookie) for events, and some filters
// Notify(301, 0, record address, cookie) to hand over a data block.
class IFilterNotify {
 public:
  virtual void STDMETHODCALLTYPE Reserved1() = 0;
  virtual void STDMETHODCALLTYPE Reserved2() = 0;
  virtual void STDMETHODCALLTYPE Notify(LONG kind, LONG code, LONG_PTR parameter, LONG cookie) = 0;
};

// The host's sink for data blocks carried with the pictures (the blob tags of the picture
// header, the extension items of the RTP packets). The second function takes a block stamped
// with a time, the third one stamped with a frame counter; a null block with a tag number
// announces that the tag stopped coming. The block is the filter's: the sink copies what it
// keeps before it returns.
// The fifth function hears of a change of the measured frame interval (milliseconds per frame,
// the new one and the one before it); only the "H264 RTP RPH Stream" handler calls it, and a
// host that gives that handler a sink implements it (the defaults here do nothing).
class IExtDataSink {
 public:
  virtual void STDMETHODCALLTYPE Reserved1() = 0;
  virtual void STDMETHODCALLTYPE OnDataBlockByTime(BYTE* block, LONG stamp, LONG length) = 0;
  virtual void STDMETHODCALLTYPE OnDataBlockByCounter(BYTE* block, LONG stamp, LONG length) = 0;
  virtual void STDMETHODCALLTYPE Reserved4() {}
  virtual void STDMETHODCALLTYPE OnFrameInterval(double measured, double previous) {
    (void)measured;
    (void)previous;
  }
};

#endif  // LUMORA_HOST_SINKS_DECLARED
