// "G726 RTP SPH Filter": a transform filter that wraps encoded sound into RTP packets, one RTP
// packet per output sample, for the RTP sender or any filter that takes the RTP packet type.
#pragma once

#include <streams.h>

#include <atomic>

#include "lumora/g726_rtp_sph.h"
#include "rtp/handlers/core/rph_log_methods.h"
#include "rtp/packetiser/rtp_packetiser.h"
#include "rtp/session/system_rtp_clock.h"

class CG726RTPSPH : public CTransformFilter,
                    public IG726RTPSPH,
                    public CRphLogMethods<IG726RTPSPHLog>,
                    public ISpecifyPropertyPages {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // CTransformFilter
  HRESULT CheckInputType(const CMediaType* input) override;
  HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT StartStreaming() override;
  HRESULT Receive(IMediaSample* sample) override;

  // ISpecifyPropertyPages
  STDMETHODIMP GetPages(CAUUID* pages) override;

  // IG726RTPSPH
  STDMETHODIMP put_PayloadType(LONG payloadType) override;
  STDMETHODIMP get_PayloadType(LONG* payloadType) override;
  STDMETHODIMP put_PacketSize(ULONG bytes) override;
  STDMETHODIMP get_PacketSize(ULONG* bytes) override;
  STDMETHODIMP get_Mute(LONG* mute) override;
  STDMETHODIMP put_Mute(LONG mute) override;

  static constexpr LONG kOutputBuffers = 100;
  static constexpr LONG kOutputBufferBytes = static_cast<LONG>(CRtpPacketiser::kPacketBytes);

 private:
  CG726RTPSPH(LPUNKNOWN outer, HRESULT* phr);

  // A packet of the gathered data, or of `payload` when given, delivered downstream.
  HRESULT SendGathered();
  HRESULT SendDirect(const BYTE* payload, DWORD length);
  HRESULT Deliver(IMediaSample* output, DWORD length);
  HRESULT Refuse(DWORD length);
  CRtpPacketiser::PacketSettings Settings() const;

  CSystemRtpClock m_clock;
  CRtcpRandom15 m_random;
  CRtpPacketiser m_packetiser;  // used under the receive lock

  // Single values the interface changes while the filter streams; the next packet takes them.
  std::atomic<LONG> m_payloadType{127};
  std::atomic<ULONG> m_packetSize{200};
  std::atomic<LONG> m_mute{0};

  CRphPacketLog& RphLog() override { return m_log; }

  CRphPacketLog m_log{"G726RTPSPH"};
};
