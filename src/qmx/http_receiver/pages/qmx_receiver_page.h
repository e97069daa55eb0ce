// CQmxHttpReceiverProperties ("QMX HTTP Receiver Property Page"): a test panel over
// IQmxHttpReceiver. It shows the connection settings, the account, most URLs and the play
// settings, writes each field the moment it loses the focus, and has a button per command,
// with the recorder's play status shown by name. Apply has nothing left to do.
#pragma once

#include "common/property_page.h"
#include "lumora/qmx_http_receiver.h"

class CQmxHttpReceiverProperties : public CLumoraPropertyPage {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);

  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override;
  HRESULT OnDeactivate() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  // The template is registered again before the dialog is made: another page of the module
  // may have registered its own under the same number since this one was created.
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;

 private:
  explicit CQmxHttpReceiverProperties(LPUNKNOWN outer);
  void FillControls(HWND hwnd);
  void ShowProxyMode(HWND hwnd, LONG mode);
  void OnCommand(HWND hwnd, int id, int notification);
  bool WriteField(HWND hwnd, int id);
  bool SelectRadio(HWND hwnd, int id);
  bool RunButton(HWND hwnd, int id);
  void ShowPlayStatus(HWND hwnd);

  IQmxHttpReceiver* m_pReceiver = nullptr;
};
