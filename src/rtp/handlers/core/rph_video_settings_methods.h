// The settings the MPEG-4 and H.264 handlers share (IRphVideoSettings' rows 1 to 25), written
// once: a handler derives from CRphVideoSettingsMethods<its settings interface> and supplies
// its core, its header-extension values and its key-frame (intra) mode.
#pragma once

#include "common/locked_settings.h"
#include "lumora/rtp_payload_handlers.h"
#include "rtp/handlers/core/rph_core.h"
#include "rtp/handlers/core/rph_extension.h"

// Settings calls are forwarded to the core, the extension values or the handler's key-frame
// methods, and no copy of a setting is kept here. The class stays abstract: the derived handler
// supplies the four virtual methods below.
template <class SettingsInterface>
class CRphVideoSettingsMethods : public SettingsInterface {
 public:
  // Both limits are passed to the core along with the requested count; nothing here compares the
  // count with them or the upper mark with the lower one.
  static constexpr LONG kMaxUpperMark = 10000;
  static constexpr LONG kMaxLowerMark = 500;

  STDMETHODIMP put_PayloadType(LONG type) override { return VideoCore().PutPayloadType(type); }
  STDMETHODIMP get_PayloadType(LONG* type) override { return Get(type, VideoCore().PayloadType()); }
  STDMETHODIMP put_ReorderTime(LONG milliseconds) override { return VideoCore().PutReorderTime(milliseconds); }
  STDMETHODIMP get_ReorderTime(LONG* milliseconds) override { return Get(milliseconds, VideoCore().ReorderTime()); }
  STDMETHODIMP put_PayloadOnly(LONG payloadOnly) override {
    // The payload-only setting is written and read under the settings lock taken here, unlike the
    // payload type, reorder time and queue marks, whose calls go to the core without it.
    CAutoLock guard(&VideoCore().SettingsLock());
    VideoCore().PutPayloadOnly(payloadOnly);
    return S_OK;
  }
  STDMETHODIMP get_PayloadOnly(LONG* payloadOnly) override {
    CAutoLock guard(&VideoCore().SettingsLock());
    return Get(payloadOnly, VideoCore().PayloadOnly());
  }
  STDMETHODIMP put_QueueUpperLimit(LONG count) override { return VideoCore().PutUpperMark(count, kMaxUpperMark); }
  STDMETHODIMP get_QueueUpperLimit(LONG* count) override { return Get(count, VideoCore().UpperMark()); }
  STDMETHODIMP put_QueueLowerLimit(LONG count) override { return VideoCore().PutLowerMark(count, kMaxLowerMark); }
  STDMETHODIMP get_QueueLowerLimit(LONG* count) override { return Get(count, VideoCore().LowerMark()); }
  STDMETHODIMP get_OverflowStatus(OverflowStatus** status) override {
    // A null out pointer is refused before the core is asked.
    if (status == nullptr) return E_POINTER;
    *status = VideoCore().GetOverflowStatus();
    return S_OK;
  }
  STDMETHODIMP put_OverflowStatus(OverflowStatus* status) override {
    VideoCore().PutOverflowStatus(status);
    return S_OK;
  }
  // The handler's result is returned unchanged, so a refusal by its key-frame method reaches the
  // host.
  STDMETHODIMP put_KeyFrameOnly(LONG keyFrameOnly) override { return VideoPutKeyFrameOnly(keyFrameOnly); }
  STDMETHODIMP get_KeyFrameOnly(LONG* keyFrameOnly) override { return Get(keyFrameOnly, VideoKeyFrameOnly()); }
  STDMETHODIMP get_ExtValue4(LONG* value) override { return GetItem(value, kRphItem4); }
  STDMETHODIMP get_ExtValue5(LONG* value) override { return GetItem(value, kRphItem5); }
  STDMETHODIMP get_ExtValue6(LONG* value) override { return GetItem(value, kRphItem6); }
  STDMETHODIMP get_ExtValue8(LONG* value) override { return GetItem(value, kRphItem8); }
  STDMETHODIMP get_ExtValue9(LONG* value) override { return GetItem(value, kRphItem9); }
  STDMETHODIMP get_ExtValue12(LONG* value) override { return GetItem(value, kRphItem12); }
  STDMETHODIMP get_ExtValue13(LONG* value) override { return GetItem(value, kRphItem13); }
  STDMETHODIMP get_ExtTime(char* text) override {
    // A null text gives E_INVALIDARG, whereas the numeric getters answer null with E_POINTER.
    if (text == nullptr) return E_INVALIDARG;
    CAutoLock guard(&VideoCore().SettingsLock());
    // The lock is held through the formatting, so the worker cannot change the time fields halfway
    // through the text.
    VideoExtension().FormatLocalTime(text, 20);
    return S_OK;
  }
  STDMETHODIMP get_ExtTimeZone(LONG* minutes) override { return GetItem(minutes, kRphItemTime); }
  STDMETHODIMP get_ExtTimeFlag(LONG* flag) override { return GetItem(flag, kRphTime17); }
  STDMETHODIMP get_ExtValue10(LONG* value) override { return GetItem(value, kRphItem10); }

 protected:
  // This is called before the settings lock is held, because the lock itself is reached through
  // it. It must return the same core each time, or callers would lock different objects.
  virtual CRphCore& VideoCore() = 0;
  // Read and written under the core's settings lock.
  virtual CRphExtensionState& VideoExtension() = 0;
  // The two key-frame methods are called without the settings lock, so an override that needs it
  // has to take it itself.
  virtual HRESULT VideoPutKeyFrameOnly(LONG keyFrameOnly) = 0;
  virtual LONG VideoKeyFrameOnly() = 0;

 private:
  // The value is an argument, so it has already been read from the core by the time a null pointer
  // is refused.
  static HRESULT Get(LONG* out, LONG value) {
    if (out == nullptr) return E_POINTER;
    *out = value;
    return S_OK;
  }
  // Item values as their getters give them: item 13's first byte, the time item's zone
  // (asked as item 7) and flag (asked as 17), item 10 x 10.
  HRESULT GetItem(LONG* out, WORD item) {
    if (out == nullptr) return E_POINTER;
    CAutoLock guard(&VideoCore().SettingsLock());
    // This is a reference to the live state and not a copy, so the lock must last until the chosen
    // value has been written out.
    const CRphExtensionState& values = VideoExtension();
    switch (item) {
      case kRphItem13: *out = values.Item13Value(); break;
      case kRphItemTime: *out = values.TimeZoneMinutes(); break;
      case kRphTime17: *out = values.TimeFlag(); break;
      // A stored value of 3 is reported as 30.
      case kRphItem10: *out = values.Item10Value() * 10; break;
      // Items 4, 5, 6, 8, 9 and 12 come through here and are looked up by their own number.
      default: *out = values.Value(item); break;
    }
    return S_OK;
  }
};
