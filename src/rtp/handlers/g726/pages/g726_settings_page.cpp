/*
 * Shows a handler's settings in a dialog and writes the edits back through the settings interface
 * obtained in OnConnect and released in OnDisconnect. WM_INITDIALOG fills the controls; after
 * that, command messages either write a value at once or only mark the page dirty until
 * OnApplyChanges. Message handling touches the handler only while that interface is held.
 */
#include "rtp/handlers/g726/pages/g726_settings_page.h"

#include <commctrl.h>

#include <cstdlib>
#include <new>

#include "jpeg/decoder/jpeg_properties_resources.h"  // PageResourceInstance
#include "rtp/handlers/core/pages/rph_page_resources.h"

CUnknown* CALLBACK CG726SettingsPage::CreateInstance(const G726SettingsPageKind& kind, LPUNKNOWN outer, HRESULT* phr) {
  auto* page = new (std::nothrow) CG726SettingsPage(kind, outer);
  // The result is set for both outcomes, so the caller need not initialize it.
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CG726SettingsPage::CG726SettingsPage(const G726SettingsPageKind& kind, LPUNKNOWN outer)
    : CLumoraPropertyPage(kind.name, outer, kRphSettingsDialog, kRphSettingsTitle), m_kind(kind) {
  InitCommonControls();
  RegisterG726SettingsPageResources(PageResourceInstance(), kind.title);
}

STDMETHODIMP CG726SettingsPage::Activate(HWND parent, LPCRECT rect, BOOL modal) {
  // Registered again although the constructor did so: a page of the other kind may have registered
  // its own title since, under the same dialog ids.
  RegisterG726SettingsPageResources(PageResourceInstance(), m_kind.title);
  return CLumoraPropertyPage::Activate(parent, rect, modal);
}

HRESULT CG726SettingsPage::OnConnect(IUnknown* object) {
  if (object == nullptr) return E_POINTER;
  // A successful query adds the reference that OnDisconnect releases. The pointer is stored
  // without adjustment, which relies on the kind's interface deriving from IG726RphSettings.
  if (FAILED(object->QueryInterface(*m_kind.settingsIid, reinterpret_cast<void**>(&m_pSettings)))) {
    // Null is the mark of "not connected" that the other methods test.
    m_pSettings = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT CG726SettingsPage::OnDisconnect() {
  // A second disconnect, or one after a failed connect, ends here and releases nothing twice.
  if (m_pSettings == nullptr) return E_UNEXPECTED;
  m_pSettings->Release();
  m_pSettings = nullptr;
  return S_OK;
}

// The packet interval when its field holds a number (else the field shows the handler's
// again), then the switch.
HRESULT CG726SettingsPage::OnApplyChanges() {
  // Cleared before the early return, so a page with no handler or no dialog also ends up clean.
  m_bDirty = FALSE;
  if (m_pSettings == nullptr || m_Dlg == nullptr) return S_OK;
  char text[32] = {};
  GetDlgItemTextA(m_Dlg, kG726IntervalEdit, text, sizeof text);
  char* end = nullptr;
  const long interval = std::strtol(text, &end, 10);
  // Both tests are needed: an empty field leaves `end` at `text`, and "20ms" stops at the "m".
  // "20" passes, and so does "-5", whose fate is up to the handler.
  if (end != text && *end == '\0') {
    m_pSettings->put_PacketInterval(static_cast<LONG>(interval));
  } else {
    LONG current = 0;
    m_pSettings->get_PacketInterval(&current);
    SetDlgItemInt(m_Dlg, kG726IntervalEdit, static_cast<UINT>(current), TRUE);
  }
  // Written even when the interval's text was rejected.
  m_pSettings->put_AudioOptionA(IsDlgButtonChecked(m_Dlg, kG726OptionACheck) == BST_CHECKED ? 1 : 0);
  return S_OK;
}

// Needs a connected handler; the caller checks. `value` is reused from one getter to the next.
void CG726SettingsPage::FillControls(HWND hwnd) {
  LONG value = 0;
  m_pSettings->get_PayloadType(&value);
  SetDlgItemInt(hwnd, kRphPayloadTypeEdit, static_cast<UINT>(value), FALSE);
  m_pSettings->get_Reorder(&value);
  SetDlgItemInt(hwnd, kRphReorderTimeEdit, static_cast<UINT>(value), FALSE);
  m_pSettings->get_PayloadOnly(&value);
  CheckDlgButton(hwnd, kRphPayloadOnlyCheck, value != 0 ? BST_CHECKED : BST_UNCHECKED);
  m_pSettings->get_QueueUpperLimit(&value);
  SetDlgItemInt(hwnd, kRphUpperMarkEdit, static_cast<UINT>(value), FALSE);
  m_pSettings->get_QueueLowerLimit(&value);
  SetDlgItemInt(hwnd, kRphLowerMarkEdit, static_cast<UINT>(value), FALSE);
  m_pSettings->get_BitRate(&value);
  SetDlgItemInt(hwnd, kG726BitRateEdit, static_cast<UINT>(value), FALSE);
  m_pSettings->get_PacketInterval(&value);
  // Shown as signed, unlike the other numbers, to match the signed parse in OnApplyChanges.
  SetDlgItemInt(hwnd, kG726IntervalEdit, static_cast<UINT>(value), TRUE);
  m_pSettings->get_AudioOptionA(&value);
  CheckDlgButton(hwnd, kG726OptionACheck, value != 0 ? BST_CHECKED : BST_UNCHECKED);
}

// The field shows the number it was read as; a value the handler refuses is not reported.
void CG726SettingsPage::WriteNumber(HWND hwnd, int id) {
  if (id != kRphPayloadTypeEdit && id != kRphReorderTimeEdit && id != kRphUpperMarkEdit && id != kRphLowerMarkEdit &&
      id != kG726BitRateEdit) {
    return;  // the packet interval waits for Apply
  }
  BOOL translated = FALSE;
  // An empty field reads as 0, and that 0 is then both shown and sent.
  const UINT number = GetDlgItemInt(hwnd, id, &translated, FALSE);
  SetDlgItemInt(hwnd, id, number, FALSE);
  const LONG value = static_cast<LONG>(number);
  switch (id) {
    case kRphPayloadTypeEdit: m_pSettings->put_PayloadType(value); break;
    case kRphReorderTimeEdit: m_pSettings->put_Reorder(value); break;
    case kRphUpperMarkEdit: m_pSettings->put_QueueUpperLimit(value); break;
    case kRphLowerMarkEdit: m_pSettings->put_QueueLowerLimit(value); break;
    case kG726BitRateEdit: m_pSettings->put_BitRate(value); break;
    default: return;
  }
  // The handler already has the value by now; this only marks the page as changed.
  SetDirty();
}

// Nothing is consumed here: every message goes on to the base class after the page has acted on
// it.
INT_PTR CG726SettingsPage::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pSettings != nullptr && message == WM_INITDIALOG) FillControls(hwnd);
  if (m_pSettings != nullptr && message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int notification = HIWORD(wParam);
    if (notification == EN_KILLFOCUS) WriteNumber(hwnd, id);
    // Reacts to each change, not to the loss of focus, because this field is written by Apply
    // alone and the page must be dirty by then.
    if (notification == EN_CHANGE && id == kG726IntervalEdit) SetDirty();
    if (notification == BN_CLICKED && id == kRphPayloadOnlyCheck) {
      m_pSettings->put_PayloadOnly(IsDlgButtonChecked(hwnd, id) == BST_CHECKED ? 1 : 0);
      SetDirty();
    }
    if (notification == BN_CLICKED && id == kG726OptionACheck) SetDirty();
  }
  return CLumoraPropertyPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
