#include <commctrl.h>
#include <winresrc.h>

#include <new>

#include "rtp/common/rtp_page_resources.h"
#include "rtp/sender/pages/sender_pages.h"

namespace {

using Page = CDOVLRTPSenderPropertiesRTP;
using Kind = lumora::DialogControlKind;
constexpr DWORD kTab = WS_TABSTOP;
constexpr DWORD kNumber = WS_TABSTOP | ES_NUMBER;

const lumora::DialogControlTemplate kControls[] = {
    {Page::kMulticastCheck, Kind::kCheckBox, kTab | BS_AUTOCHECKBOX, "Multicast", {7, 7, 80, 17}},
    {Page::kPacingCheck, Kind::kCheckBox, kTab | BS_AUTOCHECKBOX, "Pacing", {90, 7, 160, 17}},
    {-1, Kind::kStatic, 0, "Address:", {7, 24, 70, 34}},
    {Page::kAddressEdit, Kind::kEdit, kTab | ES_AUTOHSCROLL, "", {75, 22, 240, 34}},
    {-1, Kind::kStatic, 0, "Port:", {7, 40, 70, 50}},
    {Page::kPortEdit, Kind::kEdit, kNumber, "", {75, 38, 130, 50}},
    {-1, Kind::kStatic, 0, "Local port:", {135, 40, 180, 50}},
    {Page::kLocalPortEdit, Kind::kEdit, kTab, "", {185, 38, 240, 50}},
    {-1, Kind::kStatic, 0, "Time to live:", {7, 56, 70, 66}},
    {Page::kTtlEdit, Kind::kEdit, kNumber, "", {75, 54, 130, 66}},
    {-1, Kind::kStatic, 0, "SSRC:", {135, 56, 180, 66}},
    {Page::kSsrcEdit, Kind::kEdit, kNumber, "", {185, 54, 240, 66}},
    {-1, Kind::kStatic, 0, "Interval (s):", {7, 72, 70, 82}},
    {Page::kIntervalEdit, Kind::kEdit, kNumber, "", {75, 70, 130, 82}},
    {-1, Kind::kStatic, 0, "Pause (ms):", {135, 72, 180, 82}},
    {Page::kPauseEdit, Kind::kEdit, kNumber, "", {185, 70, 240, 82}},
    {-1, Kind::kStatic, 0, "Reserved:", {7, 88, 70, 98}},
    {Page::kReservedEdit, Kind::kEdit, kNumber, "", {75, 86, 130, 98}},
    {-1, Kind::kStatic, 0, "Option:", {135, 88, 180, 98}},
    {Page::kOptionEdit, Kind::kEdit, kNumber, "", {185, 86, 240, 98}},
    {Page::kStartButton, Kind::kButton, kTab, "Start", {7, 106, 67, 120}},
    {Page::kStopButton, Kind::kButton, kTab, "Stop", {75, 106, 135, 120}},
};

// The controls that can change only while nothing is sent.
const int kIdleControls[] = {Page::kMulticastCheck, Page::kAddressEdit, Page::kPortEdit, Page::kLocalPortEdit,
                             Page::kTtlEdit, Page::kPacingCheck, Page::kStartButton};

void Enable(HWND hwnd, int id, bool enable) { EnableWindow(GetDlgItem(hwnd, id), enable); }

void ShowUnsigned(HWND hwnd, int id, ULONG value) { SetDlgItemInt(hwnd, id, value, FALSE); }

}  // namespace

CUnknown* CALLBACK CDOVLRTPSenderPropertiesRTP::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  auto* page = new (std::nothrow) CDOVLRTPSenderPropertiesRTP(outer);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CDOVLRTPSenderPropertiesRTP::CDOVLRTPSenderPropertiesRTP(LPUNKNOWN outer)
    : CDOVLRTPSenderPage(NAME("DOVL RTP Sender Property Page (RTP)"), outer, kDialog, kTitle) {
  InitCommonControls();
  RegisterResources();
}

void CDOVLRTPSenderPropertiesRTP::RegisterResources() {
  RegisterRtpPageDialog(kDialog, kControls, kTitle, "DOVL RTP Sender (RTP)");
}

void CDOVLRTPSenderPropertiesRTP::EnablePacingEdits(HWND hwnd, bool enable) {
  for (int id : {kPauseEdit, kReservedEdit, kOptionEdit}) Enable(hwnd, id, enable);
}

// While sending: the destination, ports, time to live and pacing are fixed; the SSRC and the
// interval stay open (their setters judge them).
void CDOVLRTPSenderPropertiesRTP::ShowSending(HWND hwnd, bool sending) {
  for (int id : kIdleControls) Enable(hwnd, id, !sending);
  Enable(hwnd, kStopButton, sending);
}

void CDOVLRTPSenderPropertiesRTP::FillControls(HWND hwnd) {
  LONG number = 0;
  m_pSender->get_Multicast(&number);
  CheckDlgButton(hwnd, kMulticastCheck, number != 0 ? BST_CHECKED : BST_UNCHECKED);
  LONG pacing = 0;
  m_pSender->get_Pacing(&pacing);
  CheckDlgButton(hwnd, kPacingCheck, pacing != 0 ? BST_CHECKED : BST_UNCHECKED);
  char address[256] = {};
  m_pSender->get_Address(address);
  SendDlgItemMessageA(hwnd, kAddressEdit, EM_LIMITTEXT, 255, 0);
  SetDlgItemTextA(hwnd, kAddressEdit, address);
  ULONG value = 0;
  m_pSender->get_Port(&value);
  ShowUnsigned(hwnd, kPortEdit, value);
  if (SUCCEEDED(m_pSender->get_LocalPort(&value))) {
    ShowUnsigned(hwnd, kLocalPortEdit, value);
  } else {
    SetDlgItemTextA(hwnd, kLocalPortEdit, "-1");
  }
  m_pSender->get_TTL(&value);
  ShowUnsigned(hwnd, kTtlEdit, value);
  m_pSender->get_SSRC(&value);
  ShowUnsigned(hwnd, kSsrcEdit, value);
  m_pSender->get_SenderInterval(&number);
  ShowUnsigned(hwnd, kIntervalEdit, static_cast<ULONG>(number));
  m_pSender->get_PacketPause(&value);
  ShowUnsigned(hwnd, kPauseEdit, value);
  // get_Reserved writes nothing: the edit shows 0.
  number = 0;
  m_pSender->get_Reserved(&number);
  ShowUnsigned(hwnd, kReservedEdit, static_cast<ULONG>(number));
  BYTE option = 0;
  m_pSender->get_SendOption(&option);
  ShowUnsigned(hwnd, kOptionEdit, option);
  LONG sending = 0;
  m_pSender->get_Sending(&sending);
  ShowSending(hwnd, sending != 0);
  Enable(hwnd, kSsrcEdit, true);
  Enable(hwnd, kIntervalEdit, true);
  EnablePacingEdits(hwnd, pacing == 1);
}

// A refused value is neither reported nor shown again; the SSRC edit is only read, and an edit
// that holds no number (the local port's "-1") sets nothing.
void CDOVLRTPSenderPropertiesRTP::WriteEdit(HWND hwnd, int id) {
  if (id == kAddressEdit) {
    char address[256] = {};
    GetDlgItemTextA(hwnd, kAddressEdit, address, sizeof address);
    m_pSender->put_Address(address);
    return;
  }
  BOOL number = FALSE;
  const ULONG value = GetDlgItemInt(hwnd, id, &number, FALSE);
  if (!number) return;
  switch (id) {
    case kPortEdit: m_pSender->put_Port(value); break;
    case kLocalPortEdit: m_pSender->put_LocalPort(value); break;
    case kTtlEdit: m_pSender->put_TTL(value); break;
    case kIntervalEdit: m_pSender->put_SenderInterval(static_cast<LONG>(value)); break;
    case kPauseEdit: m_pSender->put_PacketPause(value); break;
    case kReservedEdit: m_pSender->put_Reserved(static_cast<LONG>(value)); break;
    case kOptionEdit: m_pSender->put_SendOption(static_cast<BYTE>(value)); break;
    default: break;
  }
}

// The start and stop buttons change the controls whatever the sender answered.
void CDOVLRTPSenderPropertiesRTP::OnCommand(HWND hwnd, int id, int notification) {
  if (notification == EN_KILLFOCUS) {
    WriteEdit(hwnd, id);
  } else if (notification == BN_CLICKED) {
    switch (id) {
      case kMulticastCheck: {
        m_pSender->put_Multicast(IsDlgButtonChecked(hwnd, kMulticastCheck) == BST_CHECKED ? 1 : 0);
        char address[256] = {};
        m_pSender->get_Address(address);
        SetDlgItemTextA(hwnd, kAddressEdit, address);
        break;
      }
      case kPacingCheck: {
        const bool pacing = IsDlgButtonChecked(hwnd, kPacingCheck) == BST_CHECKED;
        m_pSender->put_Pacing(pacing ? 1 : 0);
        EnablePacingEdits(hwnd, pacing);
        break;
      }
      case kStartButton:
        m_pSender->StartSend();
        ShowSending(hwnd, true);
        break;
      case kStopButton:
        m_pSender->StopSend();
        ShowSending(hwnd, false);
        break;
      default: break;
    }
  }
}

INT_PTR CDOVLRTPSenderPropertiesRTP::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pSender != nullptr && message == WM_INITDIALOG) FillControls(hwnd);
  if (m_pSender != nullptr && message == WM_COMMAND) {
    OnCommand(hwnd, LOWORD(wParam), HIWORD(wParam));
    SetDirty();
  }
  return CDOVLRTPSenderPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
