// The log page of the filters with a text log (the RTP receivers, the payload handlers): three
// radio buttons for the log mode (1022 off, 1023 error lines, 1024 every packet) and the file
// name (1005), which can be edited only while the log is off. A mode is switched on only after
// the file named in the field has been opened; when it cannot be, the page falls back to off.
// Derived pages state the log interface they work through.
#pragma once

#include "common/property_page.h"

class CLogSettingsPage : public CLumoraPropertyPage {
 public:
  static constexpr int kOffRadio = 1022;
  static constexpr int kErrorsRadio = 1023;
  static constexpr int kPacketsRadio = 1024;
  static constexpr int kFileEdit = 1005;

  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  CLogSettingsPage(LPCTSTR name, LPUNKNOWN outer, int dialogId, int titleId)
      : CLumoraPropertyPage(name, outer, dialogId, titleId) {}

  // The log interface of the filter.
  virtual HRESULT Connect(IUnknown* object) = 0;
  virtual void Disconnect() = 0;
  virtual BOOL Connected() const = 0;
  virtual HRESULT GetMode(LONG* mode) = 0;
  virtual HRESULT PutMode(LONG mode) = 0;
  virtual HRESULT GetFile(char* name) = 0;
  virtual HRESULT PutFile(char* name) = 0;

 private:
  void Fill(HWND hwnd);
  void Choose(HWND hwnd, LONG mode);
  void ShowMode(HWND hwnd, LONG mode);

  bool m_active = false;
};
