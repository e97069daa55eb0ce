// "RTP Receiver Property Page ( RTP )": the multicast and IPv6 switches, the addresses, the
// port, and reception's start and stop.
#include <cstdio>
#include <new>

#include "common/page_fields.h"
#include "module/class_factories.h"
#include "rtp/receiver/pages/rtp_receiver_page_controls.h"
#include "rtp/receiver/pages/rtp_receiver_pages.h"

using namespace rtppage;

CUnknown* CALLBACK CreateRtpReceiverPropertyPageRtp(LPUNKNOWN outer, HRESULT* phr) {
  return CDOVLRTPReceiverPropertiesRTP::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CreateRtpReceiverPropertyPageRtpCam(LPUNKNOWN outer, HRESULT* phr) {
  return CDOVLRTPReceiverPropertiesRTP::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CDOVLRTPReceiverPropertiesRTP::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  auto* page = new (std::nothrow) CDOVLRTPReceiverPropertiesRTP(outer);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CDOVLRTPReceiverPropertiesRTP::CDOVLRTPReceiverPropertiesRTP(LPUNKNOWN outer)
    : CRtpReceiverPage(NAME("RTP Receiver Property Page ( RTP )"), outer, kRtpDialog, kRtpTitle) {}

HRESULT CDOVLRTPReceiverPropertiesRTP::OnConnect(IUnknown* object) {
  m_active = false;
  return ConnectInterface(object, IID_IRTPReceiver, &m_pReceiver);
}

HRESULT CDOVLRTPReceiverPropertiesRTP::OnDisconnect() {
  if (m_pReceiver == nullptr) return E_UNEXPECTED;
  m_pReceiver->Release();
  m_pReceiver = nullptr;
  return S_OK;
}

// The IPv4 address is typed in IPv4 mode, the IPv6 address in IPv6 mode.
void CDOVLRTPReceiverPropertiesRTP::ShowReceiveMode(HWND hwnd, BYTE mode) {
  CheckDlgButton(hwnd, kIpv6Check, mode == 1 ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(hwnd, kAddress4), mode != 1);
  EnableWindow(GetDlgItem(hwnd, kAddress6), mode == 1);
}

void CDOVLRTPReceiverPropertiesRTP::ShowReceiving(HWND hwnd, BOOL receiving) {
  for (int id : {kMulticastCheck, kIpv6Check, kPort, kStartButton}) EnableWindow(GetDlgItem(hwnd, id), !receiving);
  EnableWindow(GetDlgItem(hwnd, kStopButton), receiving);
  if (receiving) {
    EnableWindow(GetDlgItem(hwnd, kAddress4), FALSE);
    EnableWindow(GetDlgItem(hwnd, kAddress6), FALSE);
    return;
  }
  BYTE mode = 0;
  m_pReceiver->get_ReceiveMode(&mode);
  ShowReceiveMode(hwnd, mode);
}

void CDOVLRTPReceiverPropertiesRTP::ShowAddresses(HWND hwnd) {
  char text[lumora::pages::kTextSize] = {};
  m_pReceiver->get_MulticastAddress(text);
  SetDlgItemTextA(hwnd, kAddress4, text);
  m_pReceiver->get_MulticastAddressV6(text);
  SetDlgItemTextA(hwnd, kAddress6, text);
}

void CDOVLRTPReceiverPropertiesRTP::Fill(HWND hwnd) {
  LONG multicast = 0;
  m_pReceiver->get_Multicast(&multicast);
  CheckDlgButton(hwnd, kMulticastCheck, multicast == 1 ? BST_CHECKED : BST_UNCHECKED);
  ShowAddresses(hwnd);
  LONG port = 0;
  m_pReceiver->get_Port(&port);
  lumora::pages::ShowNumber(hwnd, kPort, port);
  LONG receiving = 0;
  m_pReceiver->get_Receiving(&receiving);
  ShowReceiving(hwnd, receiving == 1);
}

// Refused values are not reported: the filter's getters tell what it kept.
void CDOVLRTPReceiverPropertiesRTP::OnCommand(HWND hwnd, int id, int notification) {
  char text[lumora::pages::kTextSize] = {};
  if (notification == BN_CLICKED && id == kMulticastCheck) {
    m_pReceiver->put_Multicast(IsDlgButtonChecked(hwnd, kMulticastCheck) == BST_CHECKED ? 1 : 0);
    ShowAddresses(hwnd);  // the mode may have replaced them
  } else if (notification == BN_CLICKED && id == kIpv6Check) {
    const BYTE mode = IsDlgButtonChecked(hwnd, kIpv6Check) == BST_CHECKED ? 1 : 0;
    m_pReceiver->put_ReceiveMode(mode);
    ShowReceiveMode(hwnd, mode);
  } else if (notification == BN_CLICKED && id == kStartButton) {
    m_pReceiver->StartReceive();
    ShowReceiving(hwnd, TRUE);
  } else if (notification == BN_CLICKED && id == kStopButton) {
    m_pReceiver->StopReceive();
    ShowReceiving(hwnd, FALSE);
  } else if (notification == EN_KILLFOCUS && id == kAddress4) {
    GetDlgItemTextA(hwnd, kAddress4, text, lumora::pages::kTextSize);
    m_pReceiver->put_MulticastAddress(text);
  } else if (notification == EN_KILLFOCUS && id == kPort) {
    LONG port = 0;
    lumora::pages::ReadNumber(hwnd, kPort, &port);
    m_pReceiver->put_Port(port);
  } else if (notification == EN_KILLFOCUS && id == kAddress6) {
    GetDlgItemTextA(hwnd, kAddress6, text, lumora::pages::kTextSize);
    if (FAILED(m_pReceiver->put_MulticastAddressV6(text))) {
      // An address that is no IPv6 address leaves the mode's own one in the filter.
      LONG multicast = 0;
      m_pReceiver->get_Multicast(&multicast);
      char replacement[lumora::pages::kTextSize] = {};
      std::snprintf(replacement, sizeof replacement, "%s", multicast == 1 ? "ff02:0:0:0:0:0:0:1" : "::");
      m_pReceiver->put_MulticastAddressV6(replacement);
    }
  }
  SetDirty();
}

INT_PTR CDOVLRTPReceiverPropertiesRTP::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pReceiver != nullptr && message == WM_INITDIALOG) Fill(hwnd);
  if (m_pReceiver != nullptr && message == WM_COMMAND) OnCommand(hwnd, LOWORD(wParam), HIWORD(wParam));
  return CRtpReceiverPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
