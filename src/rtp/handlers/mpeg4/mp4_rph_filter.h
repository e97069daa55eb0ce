// "Mp4 Rtp Rph QX" (CMP4RTPRPH): the payload-handler core with the MPEG-4 rules, its 34
// settings (the video handlers' 25 and nine of its own) and the four log methods.
#pragma once

#include <streams.h>

#include "lumora/mp4_rtp_rph.h"
#include "rtp/handlers/core/rph_log_methods.h"
#include "rtp/handlers/core/rph_transform_filter.h"
#include "rtp/handlers/core/rph_video_settings_methods.h"
#include "rtp/handlers/mpeg4/mpeg4_payload_rules.h"

// Joins three bases into one COM object: the transform filter, the video settings methods and the
// log methods. The two method bases keep no link to the core themselves but ask for it through the
// private overrides below, which all lead to m_rph or m_rules. Packets are handled by those two
// members, not by this class.
class CMP4RTPRPH final : public CRphTransformFilter,
                         public CRphVideoSettingsMethods<IMP4RTPRPH>,
                         public CRphLogMethods<IMP4RTPRPHLog> {
 public:
  static constexpr LONG kOutputBuffers = 4;

  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  ~CMP4RTPRPH() override;

  // Several bases bring in IUnknown, so one set of its methods is defined here, and it forwards to
  // the outer object when the filter is aggregated.
  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // CTransformFilter
  HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT StartStreaming() override;
  HRESULT StopStreaming() override;

  // IMP4RTPRPH, rows 26 to 34
  STDMETHODIMP StartSnapshot() override;
  STDMETHODIMP put_NotifyWindow(HWND window) override;
  STDMETHODIMP get_SnapshotDone(BYTE* done) override;
  STDMETHODIMP put_QueueWaitMode(LONG mode) override;
  STDMETHODIMP get_QueueWaitMode(LONG* mode) override;
  STDMETHODIMP get_PictureSize(LONG* width, LONG* height) override;
  STDMETHODIMP put_ExtDataSink(IExtDataSink* sink) override;
  STDMETHODIMP put_TimeStampEnable(LONG enable) override;
  STDMETHODIMP put_CounterMode(LONG mode) override;

  CRphCore& RphCoreForTesting() { return m_rph; }

 private:
  // Private, so that filters are made through CreateInstance.
  CMP4RTPRPH(LPUNKNOWN outer, HRESULT* phr);

  CRphCore& RphCore() override { return m_rph; }
  CRphCore& VideoCore() override { return m_rph; }
  CRphPacketLog& RphLog() override { return m_rph.Log(); }
  CRphExtensionState& VideoExtension() override { return m_rules.Extension(); }
  // The shared rows speak of key frames; for MPEG-4 this is the intra-only setting, where any
  // value other than 0 turns it on.
  HRESULT VideoPutKeyFrameOnly(LONG keyFrameOnly) override { return m_rules.PutIntraOnly(keyFrameOnly); }
  LONG VideoKeyFrameOnly() override { return m_rules.IntraOnly(); }

  // Members are built in this order, so the core receives a reference to rules that do not exist
  // yet and may only keep it until the constructor body runs. Destruction goes the other way,
  // rules first, which is why the worker has to be stopped beforehand.
  CRphCore m_rph;
  CMpeg4PayloadRules m_rules;
};
