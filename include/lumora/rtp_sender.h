// The RTP sender ("DOVL RTP Sender"): a sink filter whose input pin "Input" takes RTP packet
// samples, writes the sender's SSRC into each and sends them by UDP to one unicast or multicast
// destination, IPv4 or IPv6, with or without an RTCP session of its own.
//   IDOVLSend_DOVLRTPSender   destination, ports, modes, sending and the RTCP session, partners,
//                             the participant list
//   IDOVLRTPSenderLog         the RTP send thread's text log
// And the interface of a partner RTP receiver (an object outside this module) that the sender
// asks for its port and SSRC, tells of every packet sent and can have build report blocks.
//
// Modes:
//   no partners   StartSend / StopSend: RTP only, the SSRC of put_SSRC (default 1000);
//   own RTCP      SetPartners(sender, nullptr), then StartSession / EndSession: RTP and this
//                 filter's RTCP session with a random SSRC; the sender reports carry the
//                 figures of the partner sender's GetSenderInfo (usually this filter itself,
//                 which is then held without a reference of its own, so that the partnership
//                 makes no reference cycle);
//   partnered     SetPartners(sender, receiver), then StartSession / EndSession: RTP only, the
//                 SSRC of the partner receiver, which is told of every packet and runs RTCP.
// Sending is independent of the graph's state: packets that arrive while nothing is sent are
// queued (at most kDOVLSendMaxQueuedPackets; the oldest are dropped and counted) until sending
// starts or the graph stops.
//
// The destination is a numeric IPv4 or IPv6 address or a host name; a name is resolved once,
// when sending starts, and the packets and the RTCP reports go to what it resolved to. A
// multicast destination gets the time to live (IPv4) or the hop limit (IPv6) of put_TTL on the
// RTP stream and 16 on the RTCP reports.
//
// Conventions: numbers are 32-bit; setters answer S_OK, or E_FAIL and keep the old value when
// they refuse one. Most setters are refused (E_FAIL) while any of the three worker threads
// runs. Texts are zero-terminated, at most 255 characters; a text getter writes at most 256
// bytes (terminator included) into the caller's buffer. Arrays and texts handed out
// (GetSenders, GetMembers, GetReportBlocks, GetSdesItem) are CoTaskMemAlloc blocks the caller
// frees with CoTaskMemFree.
//
// Filter-graph events (IMediaEventEx on the host's graph), raised by the RTCP threads:
//   EC_USER+1  (GetLastError(), 0)     a timer or event call failed; the thread concerned ends
//   EC_USER+2  (WSAGetLastError(), 0)  a socket call failed
//   EC_USER+3  (1, 0) an invalid RTCP compound was dropped; (3, 0) a wait failed, the RTCP
//              receive thread ends; (4, 0) no memory, the RTCP send thread ends
//   EC_USER+4  (SSRC, text)            a participant left with a BYE; the reason text is a
//              CoTaskMemAlloc copy that the host owns and frees with CoTaskMemFree once it
//              has handled the event (it is not made when the filter is in no graph)
//   EC_USER+5  (0, 0)                  an RTCP compound was built or processed
#pragma once

#include <objbase.h>

#include "lumora/rtp_payload_handlers.h"

// {8D2443DB-C901-4FB2-80A3-EFD5811468CF}
DEFINE_GUID(IID_IDOVLSend_DOVLRTPSender, 0x8d2443db, 0xc901, 0x4fb2, 0x80, 0xa3, 0xef, 0xd5, 0x81, 0x14, 0x68, 0xcf);
// {A104A4EE-26B3-4DCA-B413-654ADD4F21F5}
DEFINE_GUID(IID_IDOVLRTPSenderLog, 0xa104a4ee, 0x26b3, 0x4dca, 0xb4, 0x13, 0x65, 0x4a, 0xdd, 0x4f, 0x21, 0xf5);
// {5B9B4FAF-F737-43AE-8182-CD64BB717212}: the partner RTP receiver.
DEFINE_GUID(IID_IDOVLRTPPartnerReceiver, 0x5b9b4faf, 0xf737, 0x43ae, 0x81, 0x82, 0xcd, 0x64, 0xbb, 0x71, 0x72, 0x12);

// Packets the input pin keeps while nothing is sent; beyond, the oldest are dropped.
constexpr LONG kDOVLSendMaxQueuedPackets = 2048;

// An RTCP sender report's sender information, host order: NTP seconds and fraction of the
// moment it was read, the RTP time stamp of that same moment, packet count, octet count
// (payload bytes).
struct DOVLSendSenderInfo {
  DWORD ntpSeconds;
  DWORD ntpFraction;
  DWORD rtpTimestamp;
  DWORD packetCount;
  DWORD octetCount;
};
// A reception report block, host order: SSRC; cumulative number lost in the upper 24 bits
// above the fraction lost; extended highest sequence number; jitter; LSR; DLSR.
struct DOVLSendReportBlock {
  DWORD ssrc;
  DWORD lost;
  DWORD extendedMax;
  DWORD jitter;
  DWORD lsr;
  DWORD dlsr;
};
// The RFC 3550 A.1 source state of a participant, ten words in the RFC's order (max_seq,
// cycles, base_seq, bad_seq, probation, received, expected_prior, received_prior, transit,
// jitter).
struct DOVLSendSourceState {
  DWORD words[10];
};

DECLARE_INTERFACE_(IDOVLSend_DOVLRTPSender, IUnknown) {
  // 1 multicast (default), 0 unicast. An address that does not suit the new mode is replaced
  // by "224.0.0.20" (multicast) or "0.0.0.0" (unicast): a numeric IPv4 address in 224 to 239
  // or an IPv6 address in ff00::/8 suits multicast, any other address or a name unicast.
  STDMETHOD(put_Multicast)(LONG multicast) PURE;
  STDMETHOD(get_Multicast)(LONG* multicast) PURE;
  // 1 pauses after each packet for the packet pause (default 0).
  STDMETHOD(put_Pacing)(LONG pacing) PURE;
  STDMETHOD(get_Pacing)(LONG* pacing) PURE;
  // The destination (a group in multicast mode): E_FAIL when longer than 255 characters or
  // when it resolves to no IPv4 or IPv6 address.
  STDMETHOD(put_Address)(const char* address) PURE;
  STDMETHOD(get_Address)(char* address) PURE;
  // The even RTP destination port (default 1502); RTCP goes to port + 1 and is received there.
  STDMETHOD(put_Port)(ULONG port) PURE;
  STDMETHOD(get_Port)(ULONG* port) PURE;
  // The RTP socket's local port for the next run only; without it get_LocalPort answers the
  // port the system chose, once the first packet of a run has left (E_FAIL before).
  STDMETHOD(put_LocalPort)(ULONG port) PURE;
  STDMETHOD(get_LocalPort)(ULONG* port) PURE;
  // Multicast time to live or hop limit of the RTP packets, 0 to 127 (default 16).
  STDMETHOD(put_TTL)(ULONG ttl) PURE;
  STDMETHOD(get_TTL)(ULONG* ttl) PURE;
  // The local SSRC written into every packet (default 1000).
  STDMETHOD(put_SSRC)(ULONG ssrc) PURE;
  STDMETHOD(get_SSRC)(ULONG* ssrc) PURE;
  // Own RTCP or partnered mode: starts sending and, with own RTCP, the RTCP session with this
  // CNAME (shorter than 256 characters) and a new random SSRC.
  STDMETHOD(StartSession)(const char* cname) PURE;
  // No partners: starts sending.
  STDMETHOD(StartSend)() PURE;
  // Ends the session; with own RTCP its last report carries a BYE with the reason.
  STDMETHOD(EndSession)(const char* reason) PURE;
  // No partners: stops sending.
  STDMETHOD(StopSend)() PURE;
  STDMETHOD(get_Sending)(LONG* sending) PURE;
  // Stored and shown only: 8 to 10000 seconds, while pacing is on (default 64).
  STDMETHOD(put_SenderInterval)(LONG seconds) PURE;
  STDMETHOD(get_SenderInterval)(LONG* seconds) PURE;
  // The pause after each packet, 0 to 2000 ms, while pacing is on.
  STDMETHOD(put_PacketPause)(ULONG milliseconds) PURE;
  STDMETHOD(get_PacketPause)(ULONG* milliseconds) PURE;
  // No effect (S_OK).
  STDMETHOD(put_Reserved)(LONG value) PURE;
  STDMETHOD(get_Reserved)(LONG* value) PURE;
  // Only 0 is taken.
  STDMETHOD(put_SendOption)(BYTE option) PURE;
  STDMETHOD(get_SendOption)(BYTE* option) PURE;
  // RTCP bandwidth in bits per second, 1 to 1,000,000 (default 8000).
  STDMETHOD(put_RtcpBandwidth)(LONG bitsPerSecond) PURE;
  STDMETHOD(get_RtcpBandwidth)(LONG* bitsPerSecond) PURE;
  // A partner sender (IDOVLSend_DOVLRTPSender, this filter itself allowed) and optionally a
  // partner receiver (IDOVLRTPPartnerReceiver); E_FAIL while sending or without a sender.
  STDMETHOD(SetPartners)(IUnknown* sender, IUnknown* receiver) PURE;
  // While the RTCP session runs: the SSRCs of the senders and of the members.
  STDMETHOD(GetSenders)(LONG* count, DWORD** ssrcs) PURE;
  STDMETHOD(GetMembers)(LONG* count, DWORD** ssrcs) PURE;
  // While the RTCP session runs: a participant's last sender report and report blocks.
  STDMETHOD(GetSourceInfo)(DWORD ssrc, DOVLSendSenderInfo* info) PURE;
  STDMETHOD(GetReportBlocks)(DWORD ssrc, LONG* count, DOVLSendReportBlock** blocks) PURE;
  // Own RTCP only: the local SDES item of type 1 (CNAME) to 7 (NOTE), and any participant's.
  STDMETHOD(put_SdesItem)(LONG type, const char* text) PURE;
  STDMETHOD(GetSdesItem)(DWORD ssrc, LONG type, char** text) PURE;
  // The sender information of this moment (no lock; a partner's RTCP reads it).
  STDMETHOD(GetSenderInfo)(DOVLSendSenderInfo* info) PURE;
  // Sets the local SSRC also while sending.
  STDMETHOD(SetLocalSSRC)(ULONG ssrc) PURE;
};

// The RTP family's log interface (IRphLog's layout): mode 1 a line for every packet that fails,
// mode 2 also one for every packet sent.
DECLARE_INTERFACE_(IDOVLRTPSenderLog, IRphLog){};

// The partner receiver: only the methods named here are called; the others keep their places.
DECLARE_INTERFACE_(IDOVLRTPPartnerReceiver, IUnknown) {
  STDMETHOD(Reserved3)() PURE;
  STDMETHOD(Reserved4)() PURE;
  STDMETHOD(Reserved5)() PURE;
  STDMETHOD(Reserved6)() PURE;
  STDMETHOD(Reserved7)() PURE;
  // Its RTP port: the sender's RTCP destination port becomes port + 1.
  STDMETHOD(get_Port)(ULONG* port) PURE;
  STDMETHOD(Reserved9)() PURE;
  STDMETHOD(Reserved10)() PURE;
  STDMETHOD(Reserved11)() PURE;
  STDMETHOD(Reserved12)() PURE;
  STDMETHOD(Reserved13)() PURE;
  // Its local SSRC, which the sender then writes into its packets.
  STDMETHOD(get_LocalSSRC)(ULONG* ssrc) PURE;
  STDMETHOD(Reserved15)() PURE;
  STDMETHOD(Reserved16)() PURE;
  STDMETHOD(Reserved17)() PURE;
  STDMETHOD(Reserved18)() PURE;
  STDMETHOD(Reserved19)() PURE;
  STDMETHOD(Reserved20)() PURE;
  STDMETHOD(Reserved21)() PURE;
  STDMETHOD(Reserved22)() PURE;
  STDMETHOD(Reserved23)() PURE;
  // One RFC 3550 A.3 report block (its SSRC word left to the caller) about a participant with
  // that last sender report and source state; it advances the state's expected_prior and
  // received_prior.
  STDMETHOD(BuildReportBlock)(DOVLSendSenderInfo lastSenderReport, DOVLSendReportBlock* block,
                              DOVLSendSourceState* state) PURE;
  // After every packet sent, in the order 26, 27, 25: its local participant's last RTP time is
  // now, its hold flag is cleared (0), and it is marked a sender (1), counted once.
  STDMETHOD(MarkLocalSender)(LONG sender) PURE;
  STDMETHOD(StampLocalRtpTime)() PURE;
  STDMETHOD(put_LocalHoldFlag)(BYTE hold) PURE;
};
