// The MPEG-4 RTP payload handler "Mp4 Rtp Rph QX": RTP packets of MPEG-4 Visual (RFC 3016)
// become samples of MEDIASUBTYPE_Mpeg4Video. In direct mode (reorder time 0) a sample holds one
// frame: the payloads of its packets up to the one with the marker bit, then one trailer byte
// (1 when packets of it were skipped or lost, else 0). In reorder mode a sample holds one
// packet (or its payload), a sync point when the packet carries the marker bit.
//
// It takes RTP packet samples (MEDIATYPE_Stream, MEDIASUBTYPE_RtpPacket). Conventions as in
// rtp_payload_handlers.h.
#pragma once

#include <objbase.h>

#include "lumora/host_sinks.h"
#include "lumora/rtp_payload_handlers.h"

// {F53A8CEB-49E4-44C6-ADBE-BE29690F35C2}
DEFINE_GUID(IID_IMP4RTPRPH, 0xf53a8ceb, 0x49e4, 0x44c6, 0xad, 0xbe, 0xbe, 0x29, 0x69, 0x0f, 0x35, 0xc2);
// {663E1ADB-18AF-4A63-AB49-4F5197183F2C}
DEFINE_GUID(IID_IMP4RTPRPHLog, 0x663e1adb, 0x18af, 0x4a63, 0xab, 0x49, 0x4f, 0x51, 0x97, 0x18, 0x3f, 0x2c);

// Rows 1 to 25 are IRphVideoSettings'; put_KeyFrameOnly(1) passes intra pictures only (and the
// configuration headers before them).
DECLARE_INTERFACE_(IMP4RTPRPH, IRphVideoSettings) {
  // Snapshot mode: the next picture that starts with a video object layer header is passed,
  // then nothing; the notify window hears WM_RPH_NOTIFY(kRphSnapshotDone) once it went out.
  STDMETHOD(StartSnapshot)() PURE;
  // The window for WM_RPH_NOTIFY (snapshot done, item 13); null gives E_FAIL.
  STDMETHOD(put_NotifyWindow)(HWND window) PURE;
  STDMETHOD(get_SnapshotDone)(BYTE* done) PURE;
  // 1: Receive waits for room in the input queue instead of dropping packets.
  STDMETHOD(put_QueueWaitMode)(LONG mode) PURE;
  STDMETHOD(get_QueueWaitMode)(LONG* mode) PURE;
  // From the last video object layer header of rectangular shape (0 x 0 before one).
  STDMETHOD(get_PictureSize)(LONG* width, LONG* height) PURE;
  // The sink of the header-extension data blocks (items 14, 15, 24), handed over with the
  // sample they came with (null: none).
  STDMETHOD(put_ExtDataSink)(IExtDataSink* sink) PURE;
  // Non-zero (with counter mode 0): samples are stamped from the RTP time (100-ns units of the
  // 90 kHz clock). Otherwise they carry a frame counter 1..999 as their time.
  STDMETHOD(put_TimeStampEnable)(LONG enable) PURE;
  // 1: samples carry the frame counter, and data blocks go to the sink's third function.
  STDMETHOD(put_CounterMode)(LONG mode) PURE;
};

DECLARE_INTERFACE_(IMP4RTPRPHLog, IRphLog){};
