// What the RTP payload handlers (the H.264, MPEG-4 and G.726 handlers and their "Stream"
// variants) share at their interfaces: the host's overflow record, the log settings every
// handler offers, and the settings the video handlers have in common.
//
// Each handler answers its own interface identifiers; the interfaces below are the common
// layouts that those interfaces take over unchanged (IH264RTPRPHLog is an IRphLog, and so on),
// so a host or a page can drive the shared part of any handler through them.
//
// Conventions: numbers are 32-bit; a setter answers S_OK, or E_FAIL and keeps the old value
// when it refuses one; a getter answers S_OK. Texts are zero-terminated.
#pragma once

#include <objbase.h>

#include "lumora/host_sinks.h"

// A record the host owns and hands in through put_OverflowStatus; the handler writes two of
// its fields from the thread that delivers packets to it and never frees it. The host keeps it
// alive while a handler holds it.
struct OverflowStatus {
  DWORD reserved0;
  DWORD overflowCount;  // byte 4: input-queue overflows; 0xFFFFFFFF is followed by 0
  BYTE reserved8[12];
  BYTE overflowActive;  // byte 20: 1 while packets are being dropped for want of room
  BYTE reserved21[3];
};
static_assert(sizeof(OverflowStatus) == 24);

// The handlers' window message (posted to the notify window): wParam carries the event.
#define WM_RPH_NOTIFY 0x0401  // WM_USER + 1
enum RphNotifyCode {
  kRphSnapshotDone = 110,    // snapshot mode delivered its key frame
  kRphExtensionItem13 = 111, // a packet carried header-extension item 13 with value 153
};

// Codes of IFilterNotify::Notify(200, code, 0, cookie) that the handlers raise.
enum RphFilterNotifyCode {
  kRphFirstPacket = 1,  // the first packet reached the handler (event mode)
  kRphOverflow = 13,    // the input queue overflowed and a packet was dropped (event mode)
};

// The log of every handler: a file at a host-given path, opened for appending, with a header
// line naming the handler; mode 1 logs the packets that fail a check, mode 2 every packet.
DECLARE_INTERFACE_(IRphLog, IUnknown) {
  // 0 turns logging off; any other value is taken only while a log file is open (E_FAIL).
  STDMETHOD(put_LogMode)(LONG mode) PURE;
  STDMETHOD(get_LogMode)(LONG* mode) PURE;
  // Opens the file for appending and writes its header. E_FAIL while the mode is not 0, for a
  // null or empty name, a name of more than 255 characters, or a file that cannot be opened.
  STDMETHOD(put_LogFile)(char* name) PURE;
  // Copies the stored name (at most 255 characters and the terminator) into `name`.
  STDMETHOD(get_LogFile)(char* name) PURE;
};

// Settings that the MPEG-4 and H.264 handlers share, in their interfaces' order (rows 1 to 25
// of each). The handlers' own interfaces continue after them.
DECLARE_INTERFACE_(IRphVideoSettings, IUnknown) {
  // RTP payload type of the stream, 96..127.
  STDMETHOD(put_PayloadType)(LONG type) PURE;
  STDMETHOD(get_PayloadType)(LONG* type) PURE;
  // 0: packets are handled in arrival order (direct mode); 1..3000: packets that arrive out of
  // order are held for up to that many milliseconds to be put back in order. Restarts the
  // handler's worker (E_FAIL when the old one does not end or a new one does not start).
  STDMETHOD(put_ReorderTime)(LONG milliseconds) PURE;
  STDMETHOD(get_ReorderTime)(LONG* milliseconds) PURE;
  // 1: samples carry the payload alone, 0: the whole packet (where a handler delivers packets).
  STDMETHOD(put_PayloadOnly)(LONG payloadOnly) PURE;
  STDMETHOD(get_PayloadOnly)(LONG* payloadOnly) PURE;
  // Input-queue marks: above the upper mark packets are dropped (or Receive waits, in queue-wait
  // mode) until the queue holds fewer than the lower mark. Upper 1..10000 and not below the
  // lower mark; lower 1..500 and not above the upper mark.
  STDMETHOD(put_QueueUpperLimit)(LONG count) PURE;
  STDMETHOD(get_QueueUpperLimit)(LONG* count) PURE;
  STDMETHOD(put_QueueLowerLimit)(LONG count) PURE;
  STDMETHOD(get_QueueLowerLimit)(LONG* count) PURE;
  // The host's overflow record (null: none); putting one enables its updates.
  STDMETHOD(get_OverflowStatus)(OverflowStatus** status) PURE;
  STDMETHOD(put_OverflowStatus)(OverflowStatus* status) PURE;
  // 1: key (intra) frames only.
  STDMETHOD(put_KeyFrameOnly)(LONG keyFrameOnly) PURE;
  STDMETHOD(get_KeyFrameOnly)(LONG* keyFrameOnly) PURE;
  // Values of the cameras' RTP header-extension items of those numbers (0 until one came).
  STDMETHOD(get_ExtValue4)(LONG* value) PURE;
  STDMETHOD(get_ExtValue5)(LONG* value) PURE;
  STDMETHOD(get_ExtValue6)(LONG* value) PURE;
  STDMETHOD(get_ExtValue8)(LONG* value) PURE;
  STDMETHOD(get_ExtValue9)(LONG* value) PURE;
  STDMETHOD(get_ExtValue12)(LONG* value) PURE;  // 1 until an item 12 came
  STDMETHOD(get_ExtValue13)(LONG* value) PURE;  // the item's first value byte
  // The local time of the last time item as "%04d/%02d/%02d %02d:%02d:%02d" (an empty text
  // before any); `text` holds at least 20 bytes. E_INVALIDARG for a null pointer.
  STDMETHOD(get_ExtTime)(char* text) PURE;
  STDMETHOD(get_ExtTimeZone)(LONG* minutes) PURE;  // the time item's offset, signed
  STDMETHOD(get_ExtTimeFlag)(LONG* flag) PURE;     // the time item's last byte
  STDMETHOD(get_ExtValue10)(LONG* value) PURE;     // item 10 (or 18) value x 10
};
