// The G.726 RTP payload handlers: "G726 RTP RPH Filter" (CG726RTPRPH) turns RTP packets of
// sound (G.726 at 16 to 40 kbit/s, payload type 97 by default; G.711 mu-law, payload type 0;
// the recorders' 16-channel format, payload type 100) into sound samples through a jitter
// buffer: it fills up before it starts, then delivers at the packet interval on average,
// repeats the previous packet for one that is lost, gathers small packets into larger samples
// and takes sample times from the cameras' header-extension items. "G726 RTP RPH Stream"
// (CG726RtpRphStream) is the same handler for hosts that take sample times in milliseconds
// and no notification calls.
//
// Both take RTP packet samples (MEDIATYPE_Stream, MEDIASUBTYPE_RtpPacket) and share one layout
// of settings (IG726RphSettings) and of log settings (IRphLog); each answers its own interface
// identifiers below. Conventions as in rtp_payload_handlers.h.
#pragma once

#include <objbase.h>

#include "lumora/host_sinks.h"
#include "lumora/rtp_payload_handlers.h"

// "G726 RTP RPH Filter"
// {E1E14F91-6287-4A80-9EB0-EA68E96E0BA0}
DEFINE_GUID(IID_IG726RTPRPH, 0xe1e14f91, 0x6287, 0x4a80, 0x9e, 0xb0, 0xea, 0x68, 0xe9, 0x6e, 0x0b, 0xa0);
// {A49696A1-AA87-43C9-AE55-32E19A63333E}
DEFINE_GUID(IID_IG726RTPRPHLog, 0xa49696a1, 0xaa87, 0x43c9, 0xae, 0x55, 0x32, 0xe1, 0x9a, 0x63, 0x33, 0x3e);
// "G726 RTP RPH Stream"
// {B0607870-419F-40A5-BFF8-1DD4FE3D9936}
DEFINE_GUID(IID_IG726RtpRphStream, 0xb0607870, 0x419f, 0x40a5, 0xbf, 0xf8, 0x1d, 0xd4, 0xfe, 0x3d, 0x99, 0x36);
// {077F570A-6772-48B5-B99E-1373F144DF04}
DEFINE_GUID(IID_IG726RtpRphStreamLog, 0x077f570a, 0x6772, 0x48b5, 0xb9, 0x9e, 0x13, 0x73, 0xf1, 0x44, 0xdf, 0x04);

// The handlers' window message (WM_USER + 1, as WM_RPH_NOTIFY) carries these in wParam.
enum G726RphNotifyCode {
  kG726RphStreamReset = 114,  // a packet carried header-extension item 13 with value 153
  kG726RphSoundArrives = 115, // sound packets with a header extension arrive (once per run)
};

// Codes of IFilterNotify::Notify(200, code, 0, cookie) of "G726 RTP RPH Filter" in event mode.
enum G726RphFilterNotifyCode {
  kG726RphFirstPacket = 2,   // the first packet reached the handler
  kG726RphQueueFlushed = 14, // the input queue overflowed and was emptied
};
// Notify(301, 0, address of a G726RphDataBlock, cookie): header-extension item 29 of a packet
// (with the data-block callback on), valid during the call only.
constexpr LONG kG726RphDataBlockKind = 301;
struct G726RphDataBlock {
  BYTE* block;  // the whole item, its head included
  LONG length;
};

// Settings of both G.726 handlers, in order. Rows marked "Stream: ..." behave otherwise in
// "G726 RTP RPH Stream".
DECLARE_INTERFACE_(IG726RphSettings, IUnknown) {
  // RTP payload type of the stream, 96..127 (payload type 0, G.711 mu-law, is always taken).
  STDMETHOD(put_PayloadType)(LONG type) PURE;
  STDMETHOD(get_PayloadType)(LONG* type) PURE;
  // Non-zero: packets that arrive out of order are held (up to two) to be put back in order.
  // Restarts the worker (E_FAIL when the old one does not end or a new one does not start).
  STDMETHOD(put_Reorder)(LONG reorder) PURE;
  STDMETHOD(get_Reorder)(LONG* reorder) PURE;
  // 1: samples carry the RTP payloads, 0: the whole packets.
  STDMETHOD(put_PayloadOnly)(LONG payloadOnly) PURE;
  STDMETHOD(get_PayloadOnly)(LONG* payloadOnly) PURE;
  // Input-queue marks, 1..500 each, upper not below lower. Above the upper mark the queue is
  // emptied (the jitter buffer fills again). While the payload type is 100 the upper mark is
  // set to 1000 whatever is asked.
  STDMETHOD(put_QueueUpperLimit)(LONG count) PURE;
  STDMETHOD(get_QueueUpperLimit)(LONG* count) PURE;
  STDMETHOD(put_QueueLowerLimit)(LONG count) PURE;
  STDMETHOD(get_QueueLowerLimit)(LONG* count) PURE;
  // 16, 24, 32, 40 (kbit/s, G.726) or 2048 (else E_FAIL): the first output type's format.
  STDMETHOD(put_BitRate)(LONG kbps) PURE;
  STDMETHOD(get_BitRate)(LONG* kbps) PURE;
  // Milliseconds of sound per packet (default 20; negative E_FAIL): the delivery pace.
  // Restarts the worker.
  STDMETHOD(put_PacketInterval)(LONG milliseconds) PURE;
  STDMETHOD(get_PacketInterval)(LONG* milliseconds) PURE;
  // Two host switches, stored as 0 or 1 and returned; the handler does not use them.
  STDMETHOD(put_AudioOptionA)(LONG value) PURE;
  STDMETHOD(get_AudioOptionA)(LONG* value) PURE;
  STDMETHOD(put_AudioOptionB)(LONG value) PURE;
  STDMETHOD(get_AudioOptionB)(LONG* value) PURE;
  // No operation (S_OK).
  STDMETHOD(Reserved19)(LONG value) PURE;
  // The window for WM_RPH_NOTIFY (kG726RphStreamReset, kG726RphSoundArrives).
  STDMETHOD(put_NotifyWindow)(HWND window) PURE;
  // Average bit rate in kbit/s over the statistics windows (E_FAIL for a null pointer).
  STDMETHOD(get_BitRateAverage)(LONG* kbps) PURE;
  // Windows of one second each averaged, 0..60 (0 also clears the statistics).
  STDMETHOD(put_StatisticsWindows)(LONG windows) PURE;
  STDMETHOD(get_StatisticsWindows)(LONG* windows) PURE;  // E_FAIL for a null pointer
  // 0 or 1: item 29 of the header extension goes to the notification sink
  // (Notify(301, ...)). Stream: stored, no effect.
  STDMETHOD(put_DataBlockCallback)(LONG on) PURE;
  STDMETHOD(get_DataBlockCallback)(LONG* on) PURE;  // E_FAIL for a null pointer
  // Average unit rate, a second rate that stays 0, and the units waiting in the input queue
  // (event mode). E_FAIL for any null pointer.
  STDMETHOD(get_ReceiveStatus)(float* rate, float* other, LONG* units) PURE;
  // 0 or 1 (else E_FAIL): 1 raises the notifications, runs the start delay and conceals a
  // lost packet also outside the 16-channel format.
  STDMETHOD(put_EventMode)(LONG mode) PURE;
  STDMETHOD(get_EventMode)(LONG* mode) PURE;  // E_FAIL for a null pointer
  // Event mode: packets are dropped until this many milliseconds of RTP time have passed.
  STDMETHOD(put_StartDelay)(LONG milliseconds) PURE;
  STDMETHOD(get_StartDelay)(LONG* milliseconds) PURE;  // E_FAIL for a null pointer
  // The notification sink; a null sink clears both. Stream: stored, never called.
  STDMETHOD(SetEventCallback)(IFilterNotify* sink, LONG cookie) PURE;
  // 1: Receive waits for room in the input queue instead of emptying it.
  STDMETHOD(put_QueueWaitMode)(LONG mode) PURE;
  STDMETHOD(get_QueueWaitMode)(LONG* mode) PURE;
  // 0 or 1 (else E_FAIL): samples take their times from header-extension items 17 and 18
  // (1, the default) or carry none. Stream: stored; its times always come from the items, in
  // milliseconds.
  STDMETHOD(put_TimeFromExtension)(LONG on) PURE;
  STDMETHOD(get_TimeFromExtension)(LONG* on) PURE;
};

DECLARE_INTERFACE_(IG726RTPRPH, IG726RphSettings){};
DECLARE_INTERFACE_(IG726RTPRPHLog, IRphLog){};
DECLARE_INTERFACE_(IG726RtpRphStream, IG726RphSettings){};
DECLARE_INTERFACE_(IG726RtpRphStreamLog, IRphLog){};
