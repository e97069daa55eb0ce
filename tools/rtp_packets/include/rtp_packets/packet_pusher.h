// CRtpPacketPusher: a source filter with one output pin of RTP packet samples
// (MEDIATYPE_Stream, MEDIASUBTYPE_RtpPacket) that delivers each packet handed to Push on the
// caller's thread, as a receiver's streaming thread would. Make it with `new` (no reference
// yet), give it to a graph, connect its pin, run the graph, push.
#pragma once

#include <streams.h>

#include <cstddef>
#include <cstdint>

namespace rtp_packets {

// {3F0E4C7A-9B1D-4D2E-8C55-7A1B2C3D4E5F}
DEFINE_GUID(CLSID_RtpPacketPusher, 0x3f0e4c7a, 0x9b1d, 0x4d2e, 0x8c, 0x55, 0x7a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f);

class CRtpPacketPusher : public CBaseFilter {
 public:
  static constexpr LONG kBuffers = 8;
  static constexpr LONG kBufferBytes = 65536;

  CRtpPacketPusher();
  ~CRtpPacketPusher() override;

  // The downstream pin's answer (VFW_E_NOT_COMMITTED while stopped), or E_INVALIDARG for a
  // packet larger than a buffer.
  HRESULT Push(const uint8_t* packet, size_t length);
  IPin* OutputPin();

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;

 private:
  class Pin;
  CCritSec lock_;
  Pin* pin_;
};

}  // namespace rtp_packets
