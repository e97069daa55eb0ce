// The two G.726 payload handlers, one implementation: "G726 RTP RPH Filter" (CG726RTPRPH) and
// "G726 RTP RPH Stream" (CG726RtpRphStream) differ in their identifiers, log tag, random-value
// mutex and rules (CG726PayloadRules, CG726StreamPayloadRules); everything else, the 35
// settings and the four log methods included, is the same code.
#pragma once

#include <streams.h>

#include "lumora/g726_rtp_rph.h"
#include "rtp/handlers/core/rph_log_methods.h"
#include "rtp/handlers/core/rph_transform_filter.h"
#include "rtp/handlers/g726/g726_payload_rules.h"
#include "rtp/handlers/g726/g726_settings_methods.h"

struct G726RphFilterKind {
  using Settings = IG726RTPRPH;
  using Log = IG726RTPRPHLog;
  using Rules = CG726PayloadRules;
  static const char* Name() { return "G726 RTP RPH Filter"; }
  static const CLSID& Filter();
  static const IID& SettingsIid() { return IID_IG726RTPRPH; }
  static const IID& LogIid() { return IID_IG726RTPRPHLog; }
  static const CLSID& SettingsPage();
  static const CLSID& LogPage();
  static CRphRandomSource& Random();
};

struct G726RphStreamKind {
  using Settings = IG726RtpRphStream;
  using Log = IG726RtpRphStreamLog;
  using Rules = CG726StreamPayloadRules;
  static const char* Name() { return "G726 RTP RPH Stream"; }
  static const CLSID& Filter();
  static const IID& SettingsIid() { return IID_IG726RtpRphStream; }
  static const IID& LogIid() { return IID_IG726RtpRphStreamLog; }
  static const CLSID& SettingsPage();
  static const CLSID& LogPage();
  static CRphRandomSource& Random();
};

// The output types in their order: G.726 at the bit rate, 8-bit PCM, the 16-channel format.
HRESULT GetG726RphMediaType(int position, LONG bitRate, CMediaType* type);

template <class Kind>
class CG726RphFilter final : public CRphTransformFilter,
                             public CG726SettingsMethods<typename Kind::Settings>,
                             public CRphLogMethods<typename Kind::Log> {
 public:
  static constexpr LONG kOutputBuffers = 4;
  static constexpr LONG kOutputBufferBytes = CG726Playout::kGatherBytes;

  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  ~CG726RphFilter() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // CTransformFilter
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override { return S_OK; }
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT StartStreaming() override;
  HRESULT StopStreaming() override;

  CRphCore& RphCoreForTesting() { return m_rph; }

 private:
  CG726RphFilter(LPUNKNOWN outer, HRESULT* phr);

  CRphCore& RphCore() override { return m_rph; }
  CRphCore& Core() override { return m_rph; }
  CG726PayloadRules& Rules() override { return m_rules; }
  CRphPacketLog& RphLog() override { return m_rph.Log(); }

  CRphCore m_rph;
  typename Kind::Rules m_rules;
  bool m_timerPeriod = false;
};

using CG726RTPRPH = CG726RphFilter<G726RphFilterKind>;
using CG726RtpRphStream = CG726RphFilter<G726RphStreamKind>;
