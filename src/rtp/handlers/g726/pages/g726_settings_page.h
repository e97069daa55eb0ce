// The settings page of both G.726 payload handlers: payload type, reorder, queue marks and
// bit rate are written the moment their field loses the focus, payload-only when clicked; the
// packet interval and the host's switch are written on Apply.
#pragma once

#include <streams.h>

#include "common/property_page.h"
#include "lumora/g726_rtp_rph.h"

struct G726SettingsPageKind {
  LPCSTR name;             // "G726 RTP RPH Property Page"
  LPCSTR title;            // the tab's text
  const IID* settingsIid;  // the handler's settings interface (an IG726RphSettings)
};

class CG726SettingsPage : public CLumoraPropertyPage {
 public:
  static CUnknown* CALLBACK CreateInstance(const G726SettingsPageKind& kind, LPUNKNOWN outer, HRESULT* phr);

  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;
  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CG726SettingsPage(const G726SettingsPageKind& kind, LPUNKNOWN outer);
  void FillControls(HWND hwnd);
  void WriteNumber(HWND hwnd, int id);

  const G726SettingsPageKind& m_kind;
  IG726RphSettings* m_pSettings = nullptr;
};
