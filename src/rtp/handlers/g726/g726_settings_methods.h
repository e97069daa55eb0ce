// The 35 settings both G.726 handlers share (IG726RphSettings), written once for both: they
// reach the handler's core and its G.726 rules.
#pragma once

#include "lumora/g726_rtp_rph.h"
#include "rtp/handlers/core/rph_core.h"
#include "rtp/handlers/g726/g726_payload_rules.h"

// Holds no state: each call goes to the core or the rules that the deriving filter hands out, and
// a setter that can refuse a value returns their verdict unchanged. The interface is a parameter
// so that each handler implements its own settings interface with the same bodies.
template <class SettingsInterface>
class CG726SettingsMethods : public SettingsInterface {
 public:
  STDMETHODIMP put_PayloadType(LONG type) override { return Core().PutPayloadType(type); }
  STDMETHODIMP get_PayloadType(LONG* type) override { return Put(type, Core().PayloadType(), E_POINTER); }
  STDMETHODIMP put_Reorder(LONG reorder) override { return Rules().PutReorder(reorder); }
  STDMETHODIMP get_Reorder(LONG* reorder) override { return Put(reorder, Rules().Reorder(), E_POINTER); }
  // Takes any value and reports success; the setters written in this form have no refusal to pass
  // on.
  STDMETHODIMP put_PayloadOnly(LONG payloadOnly) override {
    Core().PutPayloadOnly(payloadOnly);
    return S_OK;
  }
  STDMETHODIMP get_PayloadOnly(LONG* payloadOnly) override { return Put(payloadOnly, Core().PayloadOnly(), E_POINTER); }
  // Set through the rules but read back from the core, which holds both marks.
  STDMETHODIMP put_QueueUpperLimit(LONG count) override { return Rules().PutUpperMark(count); }
  STDMETHODIMP get_QueueUpperLimit(LONG* count) override { return Put(count, Core().UpperMark(), E_POINTER); }
  STDMETHODIMP put_QueueLowerLimit(LONG count) override {
    // The core's setter takes its ceiling as an argument, and the G.726 limit comes from the
    // rules.
    return Core().PutLowerMark(count, CG726PayloadRules::kMaxMark);
  }
  STDMETHODIMP get_QueueLowerLimit(LONG* count) override { return Put(count, Core().LowerMark(), E_POINTER); }
  STDMETHODIMP put_BitRate(LONG kbps) override { return Rules().PutBitRate(kbps); }
  STDMETHODIMP get_BitRate(LONG* kbps) override { return Put(kbps, Rules().BitRate(), E_POINTER); }
  STDMETHODIMP put_PacketInterval(LONG milliseconds) override { return Rules().PutPacketInterval(milliseconds); }
  STDMETHODIMP get_PacketInterval(LONG* milliseconds) override {
    // The guard lives until the return expression has been evaluated, so the interval is read and
    // stored under the settings lock.
    CAutoLock guard(&Core().SettingsLock());
    return Put(milliseconds, Rules().PacketInterval(), E_POINTER);
  }
  STDMETHODIMP put_AudioOptionA(LONG value) override {
    Rules().PutOptionA(value);
    return S_OK;
  }
  STDMETHODIMP get_AudioOptionA(LONG* value) override { return Put(value, Rules().OptionA(), E_POINTER); }
  STDMETHODIMP put_AudioOptionB(LONG value) override {
    Rules().PutOptionB(value);
    return S_OK;
  }
  STDMETHODIMP get_AudioOptionB(LONG* value) override { return Put(value, Rules().OptionB(), E_POINTER); }
  // Accepts and ignores its argument. It has to stay in place: COM callers reach methods by vtable
  // position, and removing it from the interface would shift those after it.
  STDMETHODIMP Reserved19(LONG) override { return S_OK; }
  STDMETHODIMP put_NotifyWindow(HWND window) override {
    Rules().PutNotifyWindow(window);
    return S_OK;
  }
  // From here on some getters answer a null pointer with E_FAIL where the earlier ones answer
  // E_POINTER; the third argument of Put keeps that difference visible to callers.
  STDMETHODIMP get_BitRateAverage(LONG* kbps) override { return Put(kbps, Rules().Statistics().BitRate(), E_FAIL); }
  STDMETHODIMP put_StatisticsWindows(LONG windows) override { return Rules().Statistics().PutWindows(windows); }
  STDMETHODIMP get_StatisticsWindows(LONG* windows) override {
    return Put(windows, Rules().Statistics().Windows(), E_FAIL);
  }
  STDMETHODIMP put_DataBlockCallback(LONG on) override { return Rules().PutDataBlockCallback(on); }
  STDMETHODIMP get_DataBlockCallback(LONG* on) override { return Put(on, Rules().DataBlockCallback(), E_FAIL); }
  STDMETHODIMP get_ReceiveStatus(float* rate, float* other, LONG* units) override {
    // All three pointers are checked before the first write, so a failed call leaves the caller's
    // variables untouched. On success the second value is 0.
    if (rate == nullptr || other == nullptr || units == nullptr) return E_FAIL;
    *rate = Rules().Statistics().FrameRate();
    *other = 0.0f;
    *units = Rules().UnitsQueued();
    return S_OK;
  }
  STDMETHODIMP put_EventMode(LONG mode) override { return Rules().PutEventMode(mode); }
  STDMETHODIMP get_EventMode(LONG* mode) override { return Put(mode, Rules().EventMode(), E_FAIL); }
  STDMETHODIMP put_StartDelay(LONG milliseconds) override {
    Rules().PutStartDelay(milliseconds);
    return S_OK;
  }
  STDMETHODIMP get_StartDelay(LONG* milliseconds) override { return Put(milliseconds, Rules().StartDelay(), E_FAIL); }
  STDMETHODIMP SetEventCallback(IFilterNotify* sink, LONG cookie) override {
    Rules().SetEventCallback(sink, cookie);
    return S_OK;
  }
  STDMETHODIMP put_QueueWaitMode(LONG mode) override {
    // The lock is taken here, around the core's plain setter, and the getter below takes the same
    // one.
    CAutoLock guard(&Core().SettingsLock());
    Core().PutQueueWaitMode(mode);
    return S_OK;
  }
  STDMETHODIMP get_QueueWaitMode(LONG* mode) override {
    CAutoLock guard(&Core().SettingsLock());
    return Put(mode, Core().QueueWaitMode(), E_POINTER);
  }
  STDMETHODIMP put_TimeFromExtension(LONG on) override { return Rules().PutTimeFromExtension(on); }
  STDMETHODIMP get_TimeFromExtension(LONG* on) override { return Put(on, Rules().TimeFromExtension(), E_POINTER); }

 protected:
  // Called on every setting, so the override must return the same living object throughout; the
  // filter returns its own members.
  virtual CRphCore& Core() = 0;
  virtual CG726PayloadRules& Rules() = 0;

 private:
  // The value is an argument and so is fetched before the null check: a getter called with null
  // still reads the setting, then returns `nullResult` without writing.
  static HRESULT Put(LONG* out, LONG value, HRESULT nullResult) {
    if (out == nullptr) return nullResult;
    *out = value;
    return S_OK;
  }
};
