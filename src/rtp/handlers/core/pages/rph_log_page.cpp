/*
 * Runs the log page of a payload handler, with its name, title and log interface taken from a
 * RphLogPageKind. Once OnConnect has the interface, the dialog's first message fills the controls
 * from it, and clicks on the radio buttons change the handler's mode at once. The helpers that
 * touch the controls use the interface without a check of their own, so OnReceiveMessage calls
 * them only while it is held.
 */
#include "rtp/handlers/core/pages/rph_log_page.h"

#include <commctrl.h>

#include <new>

#include "jpeg/decoder/jpeg_properties_resources.h"  // PageResourceInstance
#include "rtp/handlers/core/pages/rph_page_resources.h"
#include "rtp/handlers/core/rph_packet_log.h"

CUnknown* CALLBACK CRphLogPage::CreateInstance(const RphLogPageKind& kind, LPUNKNOWN outer, HRESULT* phr) {
  auto* page = new (std::nothrow) CRphLogPage(kind, outer);
  // The allocation does not throw, so running out of memory shows as a null page and is reported
  // through phr when the caller gave one.
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CRphLogPage::CRphLogPage(const RphLogPageKind& kind, LPUNKNOWN outer)
    : CLumoraPropertyPage(kind.name, outer, kRphLogDialog, kind.titleId), m_kind(kind) {
  InitCommonControls();
  RegisterRphLogPageResources(PageResourceInstance(), kind.title, kind.titleId);
}

STDMETHODIMP CRphLogPage::Activate(HWND parent, LPCRECT rect, BOOL modal) {
  // Registered again before the base class makes the dialog, in case another page has used the
  // same numbers since construction.
  RegisterRphLogPageResources(PageResourceInstance(), m_kind.title, m_kind.titleId);
  return CLumoraPropertyPage::Activate(parent, rect, modal);
}

HRESULT CRphLogPage::OnConnect(IUnknown* object) {
  if (object == nullptr) return E_POINTER;
  // The pointer is stored without conversion, so logIid must name an interface that matches the
  // type of m_pLog.
  if (FAILED(object->QueryInterface(*m_kind.logIid, reinterpret_cast<void**>(&m_pLog)))) {
    m_pLog = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT CRphLogPage::OnDisconnect() {
  if (m_pLog == nullptr) return E_UNEXPECTED;
  m_pLog->Release();
  m_pLog = nullptr;
  return S_OK;
}

HRESULT CRphLogPage::OnApplyChanges() {
  // Clicks have already reached the handler, so only the dirty flag is left to clear.
  m_bDirty = FALSE;
  return S_OK;
}

void CRphLogPage::EnableNameWhileOff(HWND hwnd) {
  LONG mode = kRphLogOff;
  m_pLog->get_LogMode(&mode);
  EnableWindow(GetDlgItem(hwnd, kRphLogFileEdit), mode == kRphLogOff);
}

void CRphLogPage::FillControls(HWND hwnd) {
  LONG mode = kRphLogOff;
  m_pLog->get_LogMode(&mode);
  // The buttons are numbered in mode order from the off button. A mode outside the known range
  // checks none of them.
  if (mode >= kRphLogOff && mode <= kRphLogAll) CheckRadioButton(hwnd, kRphLogOffRadio, kRphLogAllRadio, kRphLogOffRadio + mode);
  char name[CRphPacketLog::kNameBytes] = {};
  m_pLog->get_LogFile(name);
  SetDlgItemTextA(hwnd, kRphLogFileEdit, name);
  EnableNameWhileOff(hwnd);
}

void CRphLogPage::ChooseMode(HWND hwnd, LONG mode) {
  LONG current = kRphLogOff;
  m_pLog->get_LogMode(&current);
  // The file is opened only on the way from off to on; a change between logging modes goes
  // straight to the handler.
  if (mode == kRphLogOff || current != kRphLogOff) {
    m_pLog->put_LogMode(mode);
  } else {
    char name[CRphPacketLog::kNameBytes] = {};
    GetDlgItemTextA(hwnd, kRphLogFileEdit, name, sizeof name);
    if (SUCCEEDED(m_pLog->put_LogFile(name))) {
      m_pLog->put_LogMode(mode);
    } else {
      m_pLog->put_LogMode(kRphLogOff);
      // The clicked button is already checked, so the choice is put back to off by hand.
      CheckRadioButton(hwnd, kRphLogOffRadio, kRphLogAllRadio, kRphLogOffRadio);
    }
  }
  EnableNameWhileOff(hwnd);
}

INT_PTR CRphLogPage::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pLog != nullptr && message == WM_INITDIALOG) FillControls(hwnd);
  if (m_pLog != nullptr && message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id >= kRphLogOffRadio && id <= kRphLogAllRadio) {
      ChooseMode(hwnd, id - kRphLogOffRadio);
    }
    SetDirty();
  }
  return CLumoraPropertyPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
