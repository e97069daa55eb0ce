// The probe property page: a CBasePropertyPage written the way the module's pages are. It
// fills its controls from the connected object at WM_INITDIALOG, writes an edit's value to
// the object when the edit loses the focus, marks itself dirty through its page site, and
// applies the check box, radio group, combo box and slider in OnApplyChanges. It reports
// every step to the object's IPageProbe so a test can see what the page saw.
#pragma once

#include <streams.h>

#include "page_probe.h"

class CProbePage : public CBasePropertyPage {
 public:
  static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

  HRESULT OnConnect(IUnknown* pUnknown) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override;
  HRESULT OnDeactivate() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  explicit CProbePage(LPUNKNOWN pUnk);
  void Record(const std::string& event);
  void SetDirty();
  void Initialise(HWND hwnd);
  void OnCommand(HWND hwnd, int id, int code);
  void WriteEdit(HWND hwnd, int id, const char* setting);

  lumora::testing::IPageProbe* m_pProbe = nullptr;
  bool m_bInitialising = false;
};
