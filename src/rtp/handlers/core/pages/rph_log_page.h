// The log page of every payload handler, and of the G.726 packetiser and the RTP sender: off / errors / all packets, and the log file's name,
// which can be edited only while logging is off. Choosing a mode while logging is off opens
// the named file first; when that fails the page goes back to off.
#pragma once

#include <streams.h>

#include "common/property_page.h"
#include "lumora/rtp_payload_handlers.h"
#include "rtp/handlers/core/pages/rph_page_resources.h"

struct RphLogPageKind {
  LPCSTR name;         // "H264 RTP RPH Property Page Log"
  LPCSTR title;
  const IID* logIid;   // the handler's log interface (an IRphLog)
  int titleId = kRphLogTitle;  // the title string's number (the RTP sender's log page has 308)
};

class CRphLogPage : public CLumoraPropertyPage {
 public:
  static CUnknown* CALLBACK CreateInstance(const RphLogPageKind& kind, LPUNKNOWN outer, HRESULT* phr);

  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;
  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CRphLogPage(const RphLogPageKind& kind, LPUNKNOWN outer);
  void FillControls(HWND hwnd);
  void ChooseMode(HWND hwnd, LONG mode);
  void EnableNameWhileOff(HWND hwnd);

  const RphLogPageKind& m_kind;
  IRphLog* m_pLog = nullptr;
};
