#include <dshow_proppage.h>

#include "dialog/resource_table.h"

#include <module_internal.h>
#include <windows.h>

#include <algorithm>
#include <typeinfo>

CBasePropertyPage::CBasePropertyPage(LPCTSTR pName, LPUNKNOWN pUnk, int DialogId, int TitleId)
    : CUnknown(pName, pUnk),
      m_hwnd(nullptr),
      m_Dlg(nullptr),
      m_pPageSite(nullptr),
      m_bDirty(FALSE),
      m_TitleId(TitleId),
      m_DialogId(DialogId),
      m_bObjectSet(FALSE) {}

CBasePropertyPage::~CBasePropertyPage() = default;

bool CBasePropertyPage::OwnsItself() const {
  return GetOwner() ==
         reinterpret_cast<LPUNKNOWN>(static_cast<PNDUNKNOWN>(const_cast<CBasePropertyPage*>(this)));
}

STDMETHODIMP CBasePropertyPage::QueryInterface(REFIID riid, void** ppv) {
  return OwnsItself() ? NonDelegatingQueryInterface(riid, ppv)
                      : GetOwner()->QueryInterface(riid, ppv);
}

STDMETHODIMP_(ULONG) CBasePropertyPage::AddRef() {
  return OwnsItself() ? NonDelegatingAddRef() : GetOwner()->AddRef();
}

STDMETHODIMP_(ULONG) CBasePropertyPage::Release() {
  return OwnsItself() ? NonDelegatingRelease() : GetOwner()->Release();
}

STDMETHODIMP CBasePropertyPage::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (riid == IID_IPropertyPage) return GetInterface(static_cast<IPropertyPage*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// The count is raised again while the page lets go, so that the releases it makes on the way
// cannot bring it back to zero a second time.
STDMETHODIMP_(ULONG) CBasePropertyPage::NonDelegatingRelease() {
  LONG left = InterlockedDecrement(&m_cRef);
  if (left > 0) return static_cast<ULONG>(left);
  InterlockedIncrement(&m_cRef);
  if (m_hwnd != nullptr) Deactivate();
  if (m_bObjectSet) SetObjects(0, nullptr);
  if (m_pPageSite != nullptr) SetPageSite(nullptr);
  delete this;
  return 0;
}

INT_PTR CBasePropertyPage::OnReceiveMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return 0;
}

// The page object rides in the dialog's DWLP_USER from WM_INITDIALOG on; messages that come
// before it (there are none a page could act on) are left to the dialog's defaults.
INT_PTR CALLBACK CBasePropertyPage::DialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  CBasePropertyPage* page = nullptr;
  if (uMsg == WM_INITDIALOG) {
    SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    page = reinterpret_cast<CBasePropertyPage*>(lParam);
    if (page == nullptr) return TRUE;
    page->m_Dlg = hwnd;
  } else {
    page = reinterpret_cast<CBasePropertyPage*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  }
  return page != nullptr ? page->OnReceiveMessage(hwnd, uMsg, wParam, lParam) : FALSE;
}

HINSTANCE CBasePropertyPage::ResourceModule() const {
  return lumora::platform::ModuleFromAddress(&typeid(*this));
}

STDMETHODIMP CBasePropertyPage::SetPageSite(LPPROPERTYPAGESITE pPageSite) {
  if (pPageSite != nullptr) {
    if (m_pPageSite != nullptr) return E_UNEXPECTED;
    m_pPageSite = pPageSite;
    m_pPageSite->AddRef();
    return NOERROR;
  }
  if (m_pPageSite == nullptr) return E_UNEXPECTED;
  m_pPageSite->Release();
  m_pPageSite = nullptr;
  return NOERROR;
}

// One object at a time: one connects it, none disconnects it.
STDMETHODIMP CBasePropertyPage::SetObjects(ULONG cObjects, LPUNKNOWN* ppUnk) {
  if (cObjects == 1) {
    if (ppUnk == nullptr || *ppUnk == nullptr) return E_POINTER;
    m_bObjectSet = TRUE;
    return OnConnect(*ppUnk);
  }
  if (cObjects == 0) {
    m_bObjectSet = FALSE;
    return OnDisconnect();
  }
  return E_UNEXPECTED;
}

STDMETHODIMP CBasePropertyPage::Activate(HWND hwndParent, LPCRECT prect, BOOL fModal) {
  CheckPointer(prect, E_POINTER);
  if (!m_bObjectSet || m_hwnd != nullptr) return E_UNEXPECTED;
  HWND dialog = CreateDialogParamA(ResourceModule(), MAKEINTRESOURCEA(m_DialogId), hwndParent,
                                   DialogProc, reinterpret_cast<LPARAM>(this));
  if (dialog == nullptr) return E_OUTOFMEMORY;
  m_hwnd = dialog;
  HRESULT hr = OnActivate();
  Move(prect);
  Show(SW_SHOWNORMAL);
  return FAILED(hr) ? hr : NOERROR;
}

STDMETHODIMP CBasePropertyPage::Deactivate() {
  if (m_hwnd == nullptr) return E_UNEXPECTED;
  HRESULT hr = OnDeactivate();
  DestroyWindow(m_hwnd);
  m_hwnd = nullptr;
  m_Dlg = nullptr;
  return hr;
}

// The title is the string m_TitleId of the module's string table (empty when it has none)
// in task memory the caller frees; the size is the dialog template's.
STDMETHODIMP CBasePropertyPage::GetPageInfo(LPPROPPAGEINFO pPageInfo) {
  CheckPointer(pPageInfo, E_POINTER);
  HINSTANCE module = ResourceModule();
  const std::u16string* title =
      lumora::dialog::FindWideString(module, static_cast<UINT>(m_TitleId));
  std::u16string text = title ? *title : std::u16string();
  auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::copy(text.begin(), text.end(), copy);
  copy[text.size()] = u'\0';
  SIZE size{};
  if (auto dialog = lumora::dialog::FindDialog(module, MAKEINTRESOURCEA(m_DialogId))) {
    RECT pixels = lumora::dialog::DialogUnitsToPixels(dialog->rect);
    size = SIZE{pixels.right - pixels.left, pixels.bottom - pixels.top};
  }
  pPageInfo->cb = sizeof(PROPPAGEINFO);
  pPageInfo->pszTitle = copy;
  pPageInfo->size = size;
  pPageInfo->pszDocString = nullptr;
  pPageInfo->pszHelpFile = nullptr;
  pPageInfo->dwHelpContext = 0;
  return NOERROR;
}

STDMETHODIMP CBasePropertyPage::Show(UINT nCmdShow) {
  if (m_hwnd == nullptr) return E_UNEXPECTED;
  if (nCmdShow != SW_SHOW && nCmdShow != SW_SHOWNORMAL && nCmdShow != SW_HIDE) return E_INVALIDARG;
  ShowWindow(m_hwnd, static_cast<int>(nCmdShow));
  InvalidateRect(m_hwnd, nullptr, TRUE);
  return NOERROR;
}

STDMETHODIMP CBasePropertyPage::Move(LPCRECT prect) {
  CheckPointer(prect, E_POINTER);
  if (m_hwnd == nullptr) return E_UNEXPECTED;
  MoveWindow(m_hwnd, prect->left, prect->top, prect->right - prect->left,
             prect->bottom - prect->top, TRUE);
  return NOERROR;
}

// Only a dirty page with an object and a site commits; a successful commit makes it clean.
STDMETHODIMP CBasePropertyPage::Apply() {
  if (!m_bObjectSet || m_pPageSite == nullptr) return E_UNEXPECTED;
  if (!m_bDirty) return NOERROR;
  HRESULT hr = OnApplyChanges();
  if (SUCCEEDED(hr)) m_bDirty = FALSE;
  return hr;
}
