// The settings both H.264 handlers share (IH264RphSettings' rows 26 to 53 on top of the video
// handlers' rows), written once for both: they reach the handler's core and its H.264 rules.
#pragma once

#include "lumora/h264_rtp_rph.h"
#include "rtp/handlers/core/rph_video_settings_methods.h"
#include "rtp/handlers/h264/h264_payload_rules.h"

// Forwards the H.264 property calls to two objects that the deriving handler supplies: the core
// from VideoCore() and the rules from Rules(). The class holds no data of its own, so a value set
// here lives in one of those two. Queue wait mode, the statistics windows, the statistics reset
// and the receive status run under the core's settings lock, taken here; the other methods forward
// without taking it. Setters mostly answer S_OK, while the notify window, statistics windows and
// event mode return the rules' own answer.
template <class SettingsInterface>
class CH264SettingsMethods : public CRphVideoSettingsMethods<SettingsInterface> {
 public:
  STDMETHODIMP StartSnapshot() override {
    Rules().StartSnapshot();
    return S_OK;
  }
  STDMETHODIMP put_NotifyWindow(HWND window) override { return Rules().PutNotifyWindow(window); }
  STDMETHODIMP get_SnapshotDone(BYTE* done) override {
    if (done == nullptr) return E_POINTER;
    *done = Rules().SnapshotDone();
    return S_OK;
  }
  STDMETHODIMP put_QueueWaitMode(LONG mode) override {
    // The getter takes the same lock, so a host thread that reads the mode waits until a change in
    // progress is complete.
    CAutoLock guard(&Core().SettingsLock());
    Core().PutQueueWaitMode(mode);
    return S_OK;
  }
  STDMETHODIMP get_QueueWaitMode(LONG* mode) override {
    if (mode == nullptr) return E_POINTER;
    CAutoLock guard(&Core().SettingsLock());
    *mode = Core().QueueWaitMode();
    return S_OK;
  }
  STDMETHODIMP put_ExtDataSink(IExtDataSink* sink) override {
    Rules().PutExtDataSink(sink);
    return S_OK;
  }
  STDMETHODIMP get_PictureSize(LONG* width, LONG* height) override {
    if (width == nullptr || height == nullptr) return E_POINTER;
    Rules().GetPictureSize(width, height);
    return S_OK;
  }
  STDMETHODIMP put_StartCodeInput(LONG startCodes) override {
    Rules().PutStartCodeInput(startCodes);
    return S_OK;
  }
  // The argument is evaluated before Put runs, so the rules are asked for the value even when the
  // pointer is null; only the write is held back.
  STDMETHODIMP get_StartCodeInput(LONG* startCodes) override { return Put(startCodes, Rules().StartCodeInput(), E_POINTER); }
  STDMETHODIMP put_TimeStampMode(LONG mode) override {
    Core().PutTimeStampMode(mode);
    return S_OK;
  }
  STDMETHODIMP get_TimeStampMode(LONG* mode) override { return Put(mode, Core().TimeStampMode(), E_POINTER); }
  STDMETHODIMP put_TimeScale(double scale) override {
    Core().PutTimeScale(scale);
    return S_OK;
  }
  STDMETHODIMP get_TimeScale(double* scale) override {
    // Put takes LONG results only, so the double, float and BYTE getters make their own null test.
    if (scale == nullptr) return E_POINTER;
    *scale = Core().TimeScale();
    return S_OK;
  }
  STDMETHODIMP put_ParseExtension(LONG parse) override {
    Rules().PutParseExtension(parse);
    return S_OK;
  }
  STDMETHODIMP get_ParseExtension(LONG* parse) override { return Put(parse, Rules().ParseExtension(), E_POINTER); }
  STDMETHODIMP put_TimeStampEnable(LONG enable) override {
    Rules().PutTimeStampEnable(enable);
    return S_OK;
  }
  STDMETHODIMP put_CounterMode(LONG mode) override {
    Rules().PutCounterMode(mode);
    return S_OK;
  }
  STDMETHODIMP get_FrameRate(float* rate) override {
    // A null pointer gives E_FAIL from this row on, where the rows above give E_POINTER. Hosts can
    // see the difference, so keep each row's code as it is.
    if (rate == nullptr) return E_FAIL;
    *rate = Rules().Statistics().FrameRate();
    return S_OK;
  }
  STDMETHODIMP get_BitRate(LONG* kbps) override { return Put(kbps, Rules().Statistics().BitRate(), E_FAIL); }
  STDMETHODIMP put_StatisticsWindows(LONG windows) override {
    CAutoLock guard(&Core().SettingsLock());
    // The result of PutWindows goes back unchanged, so a failure it reports reaches the host.
    return Rules().Statistics().PutWindows(windows);
  }
  STDMETHODIMP get_StatisticsWindows(LONG* windows) override {
    return Put(windows, Rules().Statistics().Windows(), E_FAIL);
  }
  STDMETHODIMP ResetStatistics() override {
    // This is the lock get_ReceiveStatus holds while it reads, so a reset through this method
    // cannot fall between the values of one status call.
    CAutoLock guard(&Core().SettingsLock());
    Rules().Statistics().Reset();
    return S_OK;
  }
  STDMETHODIMP get_ReceiveStatus(float* rate, float* other, LONG* framesWaiting) override {
    // All three pointers are tested before the first write: on E_FAIL none of the caller's
    // variables has changed. On success the second value is always 0.0.
    if (rate == nullptr || other == nullptr || framesWaiting == nullptr) return E_FAIL;
    CAutoLock guard(&Core().SettingsLock());
    *rate = Rules().Statistics().FrameRate();
    *other = 0.0f;
    *framesWaiting = Rules().FramesWaiting();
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

 protected:
  // The deriving handler returns its own rules here, which lets one set of methods serve handlers
  // whose rules differ.
  virtual CH264PayloadRules& Rules() = 0;
  // VideoCore() comes from a base that depends on the template parameter, so this-> is needed for
  // the compiler to look it up when the template is instantiated.
  CRphCore& Core() { return this->VideoCore(); }

  CRphExtensionState& VideoExtension() override { return Rules().Extension(); }
  // The video rows in the base class reach the H.264 rules through this hook and its two
  // neighbours.
  HRESULT VideoPutKeyFrameOnly(LONG keyFrameOnly) override { return Rules().PutKeyFrameOnly(keyFrameOnly); }
  LONG VideoKeyFrameOnly() override { return Rules().KeyFrameOnly(); }

 private:
  // The caller chooses the code for a null pointer, because the rows do not agree on one:
  // get_ParseExtension passes E_POINTER, get_BitRate passes E_FAIL.
  static HRESULT Put(LONG* out, LONG value, HRESULT nullResult) {
    if (out == nullptr) return nullResult;
    *out = value;
    return S_OK;
  }
};
