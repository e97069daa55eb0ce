// The H.264 RTP payload handlers: "H264 RTP RPH QX", which rebuilds H.264 frames from RTP
// packets (RFC 6184 single NAL unit packets, STAP-A and FU-A) and delivers each as one sample of
// MEDIASUBTYPE_H264Video, and "H264 RTP RPH Stream", the same handler for hosts that take frames
// by reference (each sample carries an H264FrameDescriptor).
//
// Both take RTP packet samples (MEDIATYPE_Stream, MEDIASUBTYPE_RtpPacket) and share one layout
// of settings (IH264RphSettings) and of log settings (IRphLog); each answers its own interface
// identifiers below. Conventions as in rtp_payload_handlers.h.
#pragma once

#include <objbase.h>

#include "lumora/host_sinks.h"
#include "lumora/rtp_payload_handlers.h"

// "H264 RTP RPH QX"
// {3522A6CB-C644-48EF-BD2F-4A12FDEC5563}
DEFINE_GUID(IID_IH264RTPRPH, 0x3522a6cb, 0xc644, 0x48ef, 0xbd, 0x2f, 0x4a, 0x12, 0xfd, 0xec, 0x55, 0x63);
// {44346218-5523-4EB1-968E-C7372174544E}
DEFINE_GUID(IID_IH264RTPRPHLog, 0x44346218, 0x5523, 0x4eb1, 0x96, 0x8e, 0xc7, 0x37, 0x21, 0x74, 0x54, 0x4e);
// "H264 RTP RPH Stream"
// {80FB1201-5704-431D-A7B7-BA03D890E6D9}
DEFINE_GUID(IID_IH264RtpRphStream, 0x80fb1201, 0x5704, 0x431d, 0xa7, 0xb7, 0xba, 0x03, 0xd8, 0x90, 0xe6, 0xd9);
// {0B1E5780-1120-4CD0-AC1E-1C206B562438}
DEFINE_GUID(IID_IH264RtpRphStreamLog, 0x0b1e5780, 0x1120, 0x4cd0, 0xac, 0x1e, 0x1c, 0x20, 0x6b, 0x56, 0x24, 0x38);

// A frame of "H264 RTP RPH QX": the frame's NAL units, each behind a 00 00 01 start code, then
// one trailer byte: 1 when packets of this frame were skipped or lost, or a frame before it
// was dropped by the NAL-unit order check; else 0. In event mode a frame whose last packet
// could not be used is delivered as the three bytes 00 00 01 alone.
//
// A sample of "H264 RTP RPH Stream" holds one descriptor and nothing else; the frame itself is
// a separate copy (the NAL units behind their start codes, no trailer byte).
//
// Who frees the copy: the copy has one owner at a time.
//   - The handler owns it until its output pin's Deliver returns. When Deliver fails (the
//     sample never reached a receiver, or the receiver refused it by returning a failure
//     from Receive), the handler frees it.
//   - A receiver that returns success (S_OK or S_FALSE) from Receive owns it from then on and
//     frees it with VirtualFree(frame, 0, MEM_RELEASE), also when it drops the sample. A
//     receiver that returns a failure must not free it.
// Fields at their native width (with 32-bit pointers: offsets 0, 8, 16, 20 and 24 bytes).
struct H264FrameDescriptor {
  BYTE keyFrame;         // 1: the frame holds an IDR slice
  BYTE zero1[3];
  DWORD zero4;
  LONGLONG captureTime;  // milliseconds: header-extension time item x 1000 + item-10 value x 10
  DWORD frameLength;     // bytes in `frame`
  BYTE* frame;           // VirtualAlloc'ed (read-write), exactly frameLength bytes
};

// Settings of both H.264 handlers, after those of IRphVideoSettings (rows 1 to 25), in order.
// Rows marked "Stream: ..." behave otherwise in "H264 RTP RPH Stream".
DECLARE_INTERFACE_(IH264RphSettings, IRphVideoSettings) {
  // Snapshot mode: the next key frame is delivered, then nothing; the notify window hears
  // WM_RPH_NOTIFY(kRphSnapshotDone) once that frame has been delivered.
  STDMETHOD(StartSnapshot)() PURE;
  // The window for WM_RPH_NOTIFY (snapshot done, item 13); null gives E_FAIL.
  STDMETHOD(put_NotifyWindow)(HWND window) PURE;
  STDMETHOD(get_SnapshotDone)(BYTE* done) PURE;
  // 1: Receive waits for room in the input queue instead of dropping packets.
  STDMETHOD(put_QueueWaitMode)(LONG mode) PURE;
  STDMETHOD(get_QueueWaitMode)(LONG* mode) PURE;
  // The sink of the header-extension data blocks (items 14, 15, 24, 32), handed over with the
  // frame they came with (null: none). Stream: receives only frame-interval reports (its fifth
  // function).
  STDMETHOD(put_ExtDataSink)(IExtDataSink* sink) PURE;
  // From the last sequence parameter set (0 x 0 before one).
  STDMETHOD(get_PictureSize)(LONG* width, LONG* height) PURE;
  // 1: each payload already begins with a start code.
  STDMETHOD(put_StartCodeInput)(LONG startCodes) PURE;
  STDMETHOD(get_StartCodeInput)(LONG* startCodes) PURE;
  // Sample times from the RTP time stamp: 1 (time stamp x scale), 2 (100-ns units of the
  // 90 kHz clock x scale, the default) or 3 (no times). Stream: stored, no effect.
  STDMETHOD(put_TimeStampMode)(LONG mode) PURE;
  STDMETHOD(get_TimeStampMode)(LONG* mode) PURE;  // E_POINTER for a null pointer
  STDMETHOD(put_TimeScale)(double scale) PURE;
  STDMETHOD(get_TimeScale)(double* scale) PURE;   // E_POINTER
  // 0: header extensions are skipped unread.
  STDMETHOD(put_ParseExtension)(LONG parse) PURE;
  STDMETHOD(get_ParseExtension)(LONG* parse) PURE;  // E_POINTER
  // Non-zero (with counter mode 0): frames are stamped from the RTP time. Stream: no effect.
  STDMETHOD(put_TimeStampEnable)(LONG enable) PURE;
  // 1: frames carry a frame counter (1..999) as their time, and data blocks go to the sink's
  // third function. Stream: no effect.
  STDMETHOD(put_CounterMode)(LONG mode) PURE;
  // Averages over the statistics windows (E_FAIL for a null pointer).
  STDMETHOD(get_FrameRate)(float* rate) PURE;
  STDMETHOD(get_BitRate)(LONG* kbps) PURE;
  // Windows of one second each averaged, 0..60 (0 also clears the statistics).
  STDMETHOD(put_StatisticsWindows)(LONG windows) PURE;
  STDMETHOD(get_StatisticsWindows)(LONG* windows) PURE;  // E_FAIL for a null pointer
  STDMETHOD(ResetStatistics)() PURE;
  // Average frame rate, a second rate that stays 0, and the frames waiting in the input queue
  // (event mode). E_FAIL for any null pointer.
  STDMETHOD(get_ReceiveStatus)(float* rate, float* other, LONG* framesWaiting) PURE;
  // 0 or 1 (else E_FAIL): 1 raises the host notifications and runs the start delay.
  STDMETHOD(put_EventMode)(LONG mode) PURE;
  STDMETHOD(get_EventMode)(LONG* mode) PURE;  // E_FAIL for a null pointer
  // Event mode: packets are dropped until this many milliseconds of RTP time have passed, then
  // up to the end of a frame.
  STDMETHOD(put_StartDelay)(LONG milliseconds) PURE;
  STDMETHOD(get_StartDelay)(LONG* milliseconds) PURE;  // E_FAIL for a null pointer
  // IFilterNotify::Notify(200, kRphFirstPacket / kRphOverflow, 0, cookie) in event mode; a null
  // sink clears both. Stream: stored, never called.
  STDMETHOD(SetEventCallback)(IFilterNotify* sink, LONG cookie) PURE;
};

DECLARE_INTERFACE_(IH264RTPRPH, IH264RphSettings){};
DECLARE_INTERFACE_(IH264RTPRPHLog, IRphLog){};
DECLARE_INTERFACE_(IH264RtpRphStream, IH264RphSettings){};
DECLARE_INTERFACE_(IH264RtpRphStreamLog, IRphLog){};
