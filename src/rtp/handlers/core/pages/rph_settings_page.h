// The settings page of the MPEG-4 and H.264 payload handlers (one logic; the H.264 pages add
// the start-code check box): payload type, reorder time, queue marks and payload-only, each
// written to the handler the moment its field loses the focus or its box is clicked.
#pragma once

#include <streams.h>

#include "common/property_page.h"
#include "lumora/h264_rtp_rph.h"

struct RphSettingsPageKind {
  LPCSTR name;              // "H264 RTP RPH Property Page"
  LPCSTR title;             // the tab's text
  const IID* settingsIid;   // the handler's settings interface (an IRphVideoSettings)
  bool startCodeInput;      // the interface is an IH264RphSettings: show 1030
};

class CRphSettingsPage : public CLumoraPropertyPage {
 public:
  static CUnknown* CALLBACK CreateInstance(const RphSettingsPageKind& kind, LPUNKNOWN outer, HRESULT* phr);

  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;
  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CRphSettingsPage(const RphSettingsPageKind& kind, LPUNKNOWN outer);
  void FillControls(HWND hwnd);
  void WriteNumber(HWND hwnd, int id);
  void WriteCheck(HWND hwnd, int id);

  const RphSettingsPageKind& m_kind;
  IRphVideoSettings* m_pSettings = nullptr;
};
