#include "rtp/handlers/core/pages/rph_settings_page.h"

#include <commctrl.h>

#include <new>

#include "jpeg/decoder/jpeg_properties_resources.h"  // PageResourceInstance
#include "rtp/handlers/core/pages/rph_page_resources.h"

CUnknown* CALLBACK CRphSettingsPage::CreateInstance(const RphSettingsPageKind& kind, LPUNKNOWN outer, HRESULT* phr) {
  auto* page = new (std::nothrow) CRphSettingsPage(kind, outer);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CRphSettingsPage::CRphSettingsPage(const RphSettingsPageKind& kind, LPUNKNOWN outer)
    : CLumoraPropertyPage(kind.name, outer, kRphSettingsDialog, kRphSettingsTitle), m_kind(kind) {
  InitCommonControls();
  RegisterRphSettingsPageResources(PageResourceInstance(), kind.startCodeInput, kind.title);
}

STDMETHODIMP CRphSettingsPage::Activate(HWND parent, LPCRECT rect, BOOL modal) {
  RegisterRphSettingsPageResources(PageResourceInstance(), m_kind.startCodeInput, m_kind.title);
  return CLumoraPropertyPage::Activate(parent, rect, modal);
}

HRESULT CRphSettingsPage::OnConnect(IUnknown* object) {
  if (object == nullptr) return E_POINTER;
  if (FAILED(object->QueryInterface(*m_kind.settingsIid, reinterpret_cast<void**>(&m_pSettings)))) {
    m_pSettings = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT CRphSettingsPage::OnDisconnect() {
  if (m_pSettings == nullptr) return E_UNEXPECTED;
  m_pSettings->Release();
  m_pSettings = nullptr;
  return S_OK;
}

// Every setting reached the handler when its control was left or clicked.
HRESULT CRphSettingsPage::OnApplyChanges() {
  m_bDirty = FALSE;
  return S_OK;
}

void CRphSettingsPage::FillControls(HWND hwnd) {
  LONG value = 0;
  m_pSettings->get_PayloadType(&value);
  SetDlgItemInt(hwnd, kRphPayloadTypeEdit, static_cast<UINT>(value), FALSE);
  m_pSettings->get_ReorderTime(&value);
  SetDlgItemInt(hwnd, kRphReorderTimeEdit, static_cast<UINT>(value), FALSE);
  m_pSettings->get_PayloadOnly(&value);
  CheckDlgButton(hwnd, kRphPayloadOnlyCheck, value != 0 ? BST_CHECKED : BST_UNCHECKED);
  m_pSettings->get_QueueUpperLimit(&value);
  SetDlgItemInt(hwnd, kRphUpperMarkEdit, static_cast<UINT>(value), FALSE);
  m_pSettings->get_QueueLowerLimit(&value);
  SetDlgItemInt(hwnd, kRphLowerMarkEdit, static_cast<UINT>(value), FALSE);
  if (m_kind.startCodeInput) {
    static_cast<IH264RphSettings*>(m_pSettings)->get_StartCodeInput(&value);
    CheckDlgButton(hwnd, kRphStartCodeCheck, value != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
}

// The field shows the number it was read as; a value the handler refuses is not reported,
// the handler keeps its own.
void CRphSettingsPage::WriteNumber(HWND hwnd, int id) {
  BOOL translated = FALSE;
  const UINT number = GetDlgItemInt(hwnd, id, &translated, FALSE);
  SetDlgItemInt(hwnd, id, number, FALSE);
  const LONG value = static_cast<LONG>(number);
  switch (id) {
    case kRphPayloadTypeEdit: m_pSettings->put_PayloadType(value); break;
    case kRphReorderTimeEdit: m_pSettings->put_ReorderTime(value); break;
    case kRphUpperMarkEdit: m_pSettings->put_QueueUpperLimit(value); break;
    case kRphLowerMarkEdit: m_pSettings->put_QueueLowerLimit(value); break;
    default: return;
  }
  SetDirty();
}

void CRphSettingsPage::WriteCheck(HWND hwnd, int id) {
  const LONG checked = IsDlgButtonChecked(hwnd, id) == BST_CHECKED ? 1 : 0;
  if (id == kRphPayloadOnlyCheck) {
    m_pSettings->put_PayloadOnly(checked);
  } else if (id == kRphStartCodeCheck && m_kind.startCodeInput) {
    static_cast<IH264RphSettings*>(m_pSettings)->put_StartCodeInput(checked);
  } else {
    return;
  }
  SetDirty();
}

INT_PTR CRphSettingsPage::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pSettings != nullptr && message == WM_INITDIALOG) FillControls(hwnd);
  if (m_pSettings != nullptr && message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int notification = HIWORD(wParam);
    if (notification == EN_KILLFOCUS) WriteNumber(hwnd, id);
    if (notification == BN_CLICKED) WriteCheck(hwnd, id);
  }
  return CLumoraPropertyPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
