// CBasePropertyPage, the class library's property page: an IPropertyPage whose page is a
// dialog made from the module's dialog template, whose title is a string of the module's
// string table, and whose dialog procedure hands every message to OnReceiveMessage.
//
// The module a page's resources come from is the module that defines the page's class, the
// module whose instance the class library records in g_hInst there (the class library is
// linked into each module on Windows; here that instance is found from the page's own class).
#pragma once

#include <combase.h>
#include <ocidl.h>

class CBasePropertyPage : public IPropertyPage, public CUnknown {
 public:
  CBasePropertyPage(LPCTSTR pName, LPUNKNOWN pUnk, int DialogId, int TitleId);
  ~CBasePropertyPage() override;

  // The owner's IUnknown, as DECLARE_IUNKNOWN forwards; a page that is its own owner answers
  // through its non-delegating unknown directly rather than through a pointer cast to
  // IUnknown (which is a different class here, and the sanitizer's type check says so).
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  // At the last release the page lets go of what a careless frame left it: its dialog, its
  // objects (OnDisconnect) and its page site.
  STDMETHODIMP_(ULONG) NonDelegatingRelease() override;

  // What a page adds. OnConnect and OnDisconnect bracket the object given by SetObjects;
  // OnActivate comes once the dialog exists and OnDeactivate before it is destroyed;
  // OnApplyChanges commits the page's changes; OnReceiveMessage gets every message of the
  // dialog (the default handles none and answers 0).
  virtual HRESULT OnConnect(IUnknown* pUnknown) { return NOERROR; }
  virtual HRESULT OnDisconnect() { return NOERROR; }
  virtual HRESULT OnActivate() { return NOERROR; }
  virtual HRESULT OnDeactivate() { return NOERROR; }
  virtual HRESULT OnApplyChanges() { return NOERROR; }
  virtual INT_PTR OnReceiveMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  // IPropertyPage.
  STDMETHODIMP SetPageSite(LPPROPERTYPAGESITE pPageSite) override;
  STDMETHODIMP Activate(HWND hwndParent, LPCRECT prect, BOOL fModal) override;
  STDMETHODIMP Deactivate() override;
  STDMETHODIMP GetPageInfo(LPPROPPAGEINFO pPageInfo) override;
  STDMETHODIMP SetObjects(ULONG cObjects, LPUNKNOWN* ppUnk) override;
  STDMETHODIMP Show(UINT nCmdShow) override;
  STDMETHODIMP Move(LPCRECT prect) override;
  STDMETHODIMP IsPageDirty() override { return m_bDirty ? S_OK : S_FALSE; }
  STDMETHODIMP Apply() override;
  STDMETHODIMP Help(LPCOLESTR lpszHelpDir) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(struct tagMSG* lpMsg) override { return E_NOTIMPL; }

 protected:
  HWND m_hwnd;  // the page's dialog from Activate to Deactivate
  HWND m_Dlg;   // the dialog as its procedure first saw it (WM_INITDIALOG)
  LPPROPERTYPAGESITE m_pPageSite;
  BOOL m_bDirty;
  int m_TitleId;
  int m_DialogId;
  BOOL m_bObjectSet;  // SetObjects gave the page an object

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  HINSTANCE ResourceModule() const;
  bool OwnsItself() const;
};
