// "RTSP Receiver Property Page": shows the receiver's settings (read through IRTSPReceiver,
// the password never shown) and writes nothing; Apply only clears the page's changed state.
#pragma once

#include <streams.h>

#include "lumora/rtsp_receiver.h"

class CRTSPReceiverProperties : public CBasePropertyPage {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);

  // Control identifiers of the page's dialog.
  static constexpr int kServerEdit = 1001;
  static constexpr int kRtspPortEdit = 1002;
  static constexpr int kPathEdit = 1003;
  static constexpr int kConnectionEdit = 1004;
  static constexpr int kTunnelPortEdit = 1005;
  static constexpr int kTransportEdit = 1006;
  static constexpr int kTimeoutEdit = 1007;
  static constexpr int kRetriesEdit = 1008;
  static constexpr int kRetryIntervalEdit = 1009;
  static constexpr int kHealthCheckEdit = 1010;
  static constexpr int kCodecEdit = 1011;
  static constexpr int kStreamEdit = 1012;
  static constexpr int kAccountEdit = 1013;
  static constexpr int kProxyEdit = 1014;
  static constexpr int kRefreshButton = 1020;

  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override;
  HRESULT OnDeactivate() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  // The template is registered again before the dialog is made: another page of the module
  // may have registered its own under the same number since.
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;

 private:
  explicit CRTSPReceiverProperties(LPUNKNOWN outer);
  void ShowSettings(HWND hwnd);

  IRTSPReceiver* m_pReceiver = nullptr;
  BOOL m_active = FALSE;
};
