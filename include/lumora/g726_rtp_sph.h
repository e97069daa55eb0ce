// The G.726 RTP packetiser ("G726 RTP SPH Filter"): its settings interface (payload type,
// packet size, mute) and its log interface.
//
// The filter wraps the encoded sound of each input sample (G.726, mu-law, or the two private
// video subtypes) into RTP packets, one per output sample of the RTP packet type: version 2,
// the marker bit set, the payload type's low 7 bits, a running sequence number, an 8 kHz time
// stamp that follows the millisecond clock between packets, and the SSRC 1000 (which the RTP
// sender replaces). With a packet size other than 0 it gathers input until at least that many
// bytes are held (or the next sample would not fit behind them in one packet) and sends them
// as one packet.
//
// Receive answers: S_OK for a sample packed and delivered or only gathered; the downstream
// pin's result when it refuses the packet; E_FAIL when the sample cannot be read, when no
// output sample is to be had (gathered data are kept), and for a sample of more than 63,988
// bytes, which no packet can hold (it is dropped with a log line).
//
// None of the methods takes a lock; all are allowed while the filter streams, and a new value
// takes effect with the next packet. A refused value leaves the setting unchanged.
#pragma once

#include <objbase.h>

#include "lumora/rtp_payload_handlers.h"

// {EB8953A0-E6C2-47FD-8DAF-D865B379866E}
DEFINE_GUID(IID_IG726RTPSPH, 0xeb8953a0, 0xe6c2, 0x47fd, 0x8d, 0xaf, 0xd8, 0x65, 0xb3, 0x79, 0x86, 0x6e);
// {AE4C38BA-F075-4378-BACA-D460EC539CC5}
DEFINE_GUID(IID_IG726RTPSPHLog, 0xae4c38ba, 0xf075, 0x4378, 0xba, 0xca, 0xd4, 0x60, 0xec, 0x53, 0x9c, 0xc5);

DECLARE_INTERFACE_(IG726RTPSPH, IUnknown) {
  // 96 to 127 (default 127); E_FAIL otherwise.
  STDMETHOD(put_PayloadType)(LONG payloadType) PURE;
  STDMETHOD(get_PayloadType)(LONG* payloadType) PURE;
  // 0 (one packet per input sample) to 64,000 bytes (default 200); E_FAIL above.
  STDMETHOD(put_PacketSize)(ULONG bytes) PURE;
  STDMETHOD(get_PacketSize)(ULONG* bytes) PURE;
  // 1 sends all-ones payloads (silence) of the input's length in place of the input.
  STDMETHOD(get_Mute)(LONG* mute) PURE;
  STDMETHOD(put_Mute)(LONG mute) PURE;
};

// The RTP family's log interface (IRphLog's layout): the mode is kept for the host and the log
// page, and the file holds its header line and a line for each sample refused.
DECLARE_INTERFACE_(IG726RTPSPHLog, IRphLog){};
