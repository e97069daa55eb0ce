// The two H.264 payload handlers, one implementation: "H264 RTP RPH QX" (CH264RTPRPH) and
// "H264 RTP RPH Stream" (CH264RtpRphStream) differ in their identifiers, log tag, random-value
// mutex and rules (CH264PayloadRules, CH264StreamPayloadRules); everything else, the 53
// settings and the four log methods included, is the same code.
#pragma once

#include <streams.h>

#include "lumora/h264_rtp_rph.h"
#include "rtp/handlers/core/rph_log_methods.h"
#include "rtp/handlers/core/rph_transform_filter.h"
#include "rtp/handlers/h264/h264_payload_rules.h"
#include "rtp/handlers/h264/h264_settings_methods.h"

// What one H.264 handler is.
struct H264RphQxKind {
  using Settings = IH264RTPRPH;
  using Log = IH264RTPRPHLog;
  using Rules = CH264PayloadRules;
  static const char* Name() { return "H264 RTP RPH QX"; }
  static const CLSID& Filter();
  static const IID& SettingsIid() { return IID_IH264RTPRPH; }
  static const IID& LogIid() { return IID_IH264RTPRPHLog; }
  static const CLSID& SettingsPage();
  static const CLSID& LogPage();
  static CRphRandomSource& Random();
};

struct H264RphStreamKind {
  using Settings = IH264RtpRphStream;
  using Log = IH264RtpRphStreamLog;
  using Rules = CH264StreamPayloadRules;
  static const char* Name() { return "H264 RTP RPH Stream"; }
  static const CLSID& Filter();
  static const IID& SettingsIid() { return IID_IH264RtpRphStream; }
  static const IID& LogIid() { return IID_IH264RtpRphStreamLog; }
  static const CLSID& SettingsPage();
  static const CLSID& LogPage();
  static CRphRandomSource& Random();
};

template <class Kind>
class CH264RphFilter final : public CRphTransformFilter,
                             public CH264SettingsMethods<typename Kind::Settings>,
                             public CRphLogMethods<typename Kind::Log> {
 public:
  static constexpr LONG kOutputBuffers = 2;
  static constexpr LONG kOutputBufferBytes = 0x200004;

  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  ~CH264RphFilter() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // CTransformFilter
  HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT StartStreaming() override;
  HRESULT StopStreaming() override;

  // For tests of the handler as a whole.
  CRphCore& RphCoreForTesting() { return m_rph; }

 private:
  CH264RphFilter(LPUNKNOWN outer, HRESULT* phr);

  CRphCore& RphCore() override { return m_rph; }
  CRphCore& VideoCore() override { return m_rph; }
  CRphPacketLog& RphLog() override { return m_rph.Log(); }
  CH264PayloadRules& Rules() override { return m_rules; }

  CRphCore m_rph;
  typename Kind::Rules m_rules;
};

using CH264RTPRPH = CH264RphFilter<H264RphQxKind>;
using CH264RtpRphStream = CH264RphFilter<H264RphStreamKind>;
