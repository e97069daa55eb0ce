#include "jpeg/adapters/raw_data/raw_data_receiver_properties.h"

#include <cstdlib>
#include <new>

#include "jpeg/decoder/jpeg_properties_resources.h"
#include "module/class_factories.h"

CUnknown* CALLBACK CreateRawDataReceiverPropertyPage(LPUNKNOWN outer, HRESULT* phr) {
  return CRawDataReceiverProperties::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CRawDataReceiverProperties::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  CRawDataReceiverProperties* page = new (std::nothrow) CRawDataReceiverProperties(outer);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CRawDataReceiverProperties::CRawDataReceiverProperties(LPUNKNOWN outer)
    : CBasePropertyPage(NAME("RawData Receiver Property Page"), outer, kRawDataReceiverDialog, kRawDataReceiverTitle) {
  RegisterRawDataReceiverPageResources(PageResourceInstance());
}

CRawDataReceiverProperties::~CRawDataReceiverProperties() { m_feeder.Stop(); }

HRESULT CRawDataReceiverProperties::OnConnect(IUnknown* object) {
  if (object == nullptr) return E_POINTER;
  if (FAILED(object->QueryInterface(IID_IRawDataReceiver, reinterpret_cast<void**>(&m_pReceiver)))) {
    m_pReceiver = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

// The feeder holds the receiver too; it is stopped before the page lets go.
HRESULT CRawDataReceiverProperties::OnDisconnect() {
  m_feeder.Stop();
  if (m_pReceiver == nullptr) return E_UNEXPECTED;
  m_pReceiver->Release();
  m_pReceiver = nullptr;
  return S_OK;
}

void CRawDataReceiverProperties::ShowReceiverState(HWND hwnd) {
  if (m_pReceiver == nullptr) return;
  LONG mode = 0, zone = 0, summer = 0, hundredths = 0, delay = 0;
  char time[32] = {};
  m_pReceiver->get_StreamMode(&mode);
  m_pReceiver->get_FrameTime(time);
  m_pReceiver->get_TimeZoneOffset(&zone);
  m_pReceiver->get_SummerTime(&summer);
  m_pReceiver->get_FrameHundredths(&hundredths);
  m_pReceiver->get_InfoDelay(&delay);
  SetDlgItemInt(hwnd, kStreamModeEdit, static_cast<UINT>(mode), TRUE);
  SetDlgItemTextA(hwnd, kFrameTimeEdit, time);
  SetDlgItemInt(hwnd, kTimeZoneEdit, static_cast<UINT>(zone), TRUE);
  SetDlgItemInt(hwnd, kSummerTimeEdit, static_cast<UINT>(summer), TRUE);
  SetDlgItemInt(hwnd, kHundredthsEdit, static_cast<UINT>(hundredths), TRUE);
  SetDlgItemInt(hwnd, kInfoDelayEdit, static_cast<UINT>(delay), TRUE);
}

// The window handle is typed as a number; it is read pointer-wide so that a handle of a
// 64-bit host survives, decimal or with a 0x prefix.
void CRawDataReceiverProperties::ApplySettings(HWND hwnd) {
  if (m_pReceiver == nullptr) return;
  char window[32] = {};
  GetDlgItemTextA(hwnd, kNotifyWindowEdit, window, sizeof(window));
  const LONG mode = static_cast<LONG>(static_cast<INT>(GetDlgItemInt(hwnd, kStreamModeEdit, nullptr, TRUE)));
  const LONG delay = static_cast<LONG>(static_cast<INT>(GetDlgItemInt(hwnd, kInfoDelayEdit, nullptr, TRUE)));
  m_pReceiver->put_StreamMode(mode);
  m_pReceiver->put_NotifyWindow(reinterpret_cast<HWND>(static_cast<LONG_PTR>(std::strtoll(window, nullptr, 0))));
  m_pReceiver->put_InfoDelay(delay);
}

// A feeder that has ended is cleaned up on any command; a running one keeps feeding until a
// new feed starts or the page disconnects.
void CRawDataReceiverProperties::OnCommand(HWND hwnd, int id, int code) {
  m_feeder.CloseIfFinished();
  if (code != BN_CLICKED) return;
  if (id == kFeedButton && m_pReceiver != nullptr) m_feeder.Start(m_pReceiver);
  if (id == kApplyButton) ApplySettings(hwnd);
  if (id == kRefreshButton) ShowReceiverState(hwnd);
}

INT_PTR CRawDataReceiverProperties::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) ShowReceiverState(hwnd);
  if (message == WM_COMMAND) OnCommand(hwnd, LOWORD(wParam), HIWORD(wParam));
  return CBasePropertyPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
