// The JPEG HTTP receivers' two property pages, one implementation for the recorder and the
// camera build (they differ only in the interface identifiers they ask for):
// "JPEG HTTP Sender Property Page", a test console over IJpegHttpSender for the connection,
// login, URL and playback settings and the device commands, and "JPEG HTTP Receiver Property
// Page", a short page over IJpegHttpReceiver for the connection settings and live start/stop.
// Both write a setting the moment its field loses the focus, so Apply has nothing left to do.
#pragma once

#include "common/property_page.h"
#include "jpeg/http_receiver/jpeg_receiver_build.h"
#include "lumora/jpeg_http_receiver.h"

class CJpegHTTPSenderProperties : public CLumoraPropertyPage {
 public:
  static CUnknown* CALLBACK CreateInstance(const JpegReceiverBuild& build, LPUNKNOWN outer, HRESULT* phr);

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
  CJpegHTTPSenderProperties(const JpegReceiverBuild& build, LPUNKNOWN outer);
  void FillControls(HWND hwnd);
  void FillDefaults(HWND hwnd);
  void ShowProxyMode(HWND hwnd, LONG mode);
  void OnCommand(HWND hwnd, int id, int notification);
  bool WriteField(HWND hwnd, int id);
  bool SelectRadio(HWND hwnd, int id);
  bool RunButton(HWND hwnd, int id);
  int SelectedBlackWhite(HWND hwnd) const;

  const JpegReceiverBuild& m_build;
  IJpegHttpSender* m_pSender = nullptr;
  bool m_active = false;
};

class CJpegHTTPReceiverProperties : public CLumoraPropertyPage {
 public:
  static CUnknown* CALLBACK CreateInstance(const JpegReceiverBuild& build, LPUNKNOWN outer, HRESULT* phr);

  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;

 private:
  CJpegHTTPReceiverProperties(const JpegReceiverBuild& build, LPUNKNOWN outer);
  void FillControls(HWND hwnd);
  bool ShowField(HWND hwnd, int id);
  bool WriteField(HWND hwnd, int id);

  const JpegReceiverBuild& m_build;
  IJpegHttpReceiver* m_pReceiver = nullptr;
};
