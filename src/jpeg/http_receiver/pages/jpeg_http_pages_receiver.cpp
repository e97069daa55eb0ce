#include <commctrl.h>

#include <new>

#include "jpeg/http_receiver/pages/jpeg_http_page_resources.h"
#include "jpeg/http_receiver/pages/jpeg_http_pages.h"
#include "jpeg/http_receiver/pages/jpeg_http_pages_fields.h"
#include "module/class_factories.h"

using namespace jpeghttppage;

CUnknown* CALLBACK CreateJpegHttpReceiverPropertyPage(LPUNKNOWN outer, HRESULT* phr) {
  return CJpegHTTPReceiverProperties::CreateInstance(RecorderReceiverBuild(), outer, phr);
}

CUnknown* CALLBACK CreateJpegHttpReceiverPropertyPageCam(LPUNKNOWN outer, HRESULT* phr) {
  return CJpegHTTPReceiverProperties::CreateInstance(CameraReceiverBuild(), outer, phr);
}

CUnknown* CALLBACK CJpegHTTPReceiverProperties::CreateInstance(const JpegReceiverBuild& build, LPUNKNOWN outer,
                                                               HRESULT* phr) {
  auto* page = new (std::nothrow) CJpegHTTPReceiverProperties(build, outer);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CJpegHTTPReceiverProperties::CJpegHTTPReceiverProperties(const JpegReceiverBuild& build, LPUNKNOWN outer)
    : CLumoraPropertyPage(NAME("JPEG HTTP Receiver Property Page"), outer, kJpegHttpReceiverDialog,
                          kJpegHttpReceiverTitle),
      m_build(build) {
  InitCommonControls();
  RegisterJpegHttpReceiverPageResources(PageResourceInstance());
}

STDMETHODIMP CJpegHTTPReceiverProperties::Activate(HWND parent, LPCRECT rect, BOOL modal) {
  RegisterJpegHttpReceiverPageResources(PageResourceInstance());
  return CLumoraPropertyPage::Activate(parent, rect, modal);
}

HRESULT CJpegHTTPReceiverProperties::OnConnect(IUnknown* object) {
  if (object == nullptr) return E_POINTER;
  if (FAILED(object->QueryInterface(*m_build.receiverIid, reinterpret_cast<void**>(&m_pReceiver)))) {
    m_pReceiver = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT CJpegHTTPReceiverProperties::OnDisconnect() {
  if (m_pReceiver == nullptr) return E_UNEXPECTED;
  m_pReceiver->Release();
  m_pReceiver = nullptr;
  return S_OK;
}

// Every setting already reached the filter when its field lost the focus.
HRESULT CJpegHTTPReceiverProperties::OnApplyChanges() {
  m_bDirty = FALSE;
  return S_OK;
}

// Shows what the filter keeps for one field; false when `id` is no field.
bool CJpegHTTPReceiverProperties::ShowField(HWND hwnd, int id) {
  if (const auto* number = FindReceiverNumber(id)) {
    LONG value = 0;
    (m_pReceiver->*number->get)(&value);
    ShowNumber(hwnd, id, value);
    return true;
  }
  if (const auto* text = FindReceiverText(id)) {
    char value[kTextSize] = {};
    (m_pReceiver->*text->get)(value);
    SetDlgItemTextA(hwnd, id, value);
    return true;
  }
  return false;
}

void CJpegHTTPReceiverProperties::FillControls(HWND hwnd) {
  for (const auto& field : ReceiverNumbers()) ShowField(hwnd, field.id);
  for (const auto& field : ReceiverTexts()) ShowField(hwnd, field.id);
}

// An entry that does not read as a number leaves the setting alone; either way the field then
// shows what the filter kept, so a refused value is seen to be refused.
bool CJpegHTTPReceiverProperties::WriteField(HWND hwnd, int id) {
  if (const auto* number = FindReceiverNumber(id)) {
    LONG value = 0;
    if (ReadNumber(hwnd, id, &value)) (m_pReceiver->*number->put)(value);
  } else if (const auto* text = FindReceiverText(id)) {
    char value[kTextSize] = {};
    GetDlgItemTextA(hwnd, id, value, kTextSize);
    (m_pReceiver->*text->put)(value);
  } else {
    return false;
  }
  ShowField(hwnd, id);
  SetDirty();
  return true;
}

// The results of the live commands are not shown: the page is a test console, the filter's
// notifications tell the host how live view went.
INT_PTR CJpegHTTPReceiverProperties::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pReceiver != nullptr && message == WM_INITDIALOG) FillControls(hwnd);
  if (m_pReceiver != nullptr && message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int notification = HIWORD(wParam);
    if (notification == EN_KILLFOCUS) {
      WriteField(hwnd, id);
    } else if (notification == BN_CLICKED && id == kStartLiveButton) {
      m_pReceiver->StartLive();
    } else if (notification == BN_CLICKED && id == kStopLiveButton) {
      m_pReceiver->StopLive();
    }
  }
  return CLumoraPropertyPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
