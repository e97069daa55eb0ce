#include <commctrl.h>
#include <winresrc.h>

#include <cstdio>
#include <new>

#include "rtp/common/rtp_page_resources.h"
#include "rtp/sender/pages/sender_pages.h"

namespace {

using Page = CDOVLRTPSenderPropertiesRTCP;
using Kind = lumora::DialogControlKind;
constexpr DWORD kTab = WS_TABSTOP;

const lumora::DialogControlTemplate kControls[] = {
    {-1, Kind::kStatic, 0, "RTCP bandwidth (bit/s):", {7, 9, 100, 19}},
    {Page::kBandwidthEdit, Kind::kEdit, kTab | ES_NUMBER, "", {105, 7, 170, 19}},
    {-1, Kind::kStatic, 0, "Members:", {7, 27, 50, 37}},
    {Page::kMemberCount, Kind::kEdit, ES_READONLY, "", {55, 25, 90, 37}},
    {Page::kMemberList, Kind::kListBox, kTab | LBS_NOTIFY, "", {7, 41, 90, 101}},
    {-1, Kind::kStatic, 0, "Senders:", {100, 27, 140, 37}},
    {Page::kSenderCount, Kind::kEdit, ES_READONLY, "", {145, 25, 180, 37}},
    {Page::kSenderList, Kind::kListBox, kTab | LBS_NOTIFY, "", {100, 41, 180, 101}},
    {-1, Kind::kStatic, 0, "SSRC:", {7, 109, 50, 119}},
    {Page::kSsrcEdit, Kind::kEdit, kTab | ES_NUMBER, "", {55, 107, 130, 119}},
    {-1, Kind::kStatic, 0, "CNAME:", {7, 125, 50, 135}},
    {Page::kItemEdits[0], Kind::kEdit, ES_READONLY | ES_AUTOHSCROLL, "", {55, 123, 240, 135}},
    {-1, Kind::kStatic, 0, "NAME:", {7, 139, 50, 149}},
    {Page::kItemEdits[1], Kind::kEdit, ES_READONLY | ES_AUTOHSCROLL, "", {55, 137, 240, 149}},
    {-1, Kind::kStatic, 0, "EMAIL:", {7, 153, 50, 163}},
    {Page::kItemEdits[2], Kind::kEdit, ES_READONLY | ES_AUTOHSCROLL, "", {55, 151, 240, 163}},
    {-1, Kind::kStatic, 0, "PHONE:", {7, 167, 50, 177}},
    {Page::kItemEdits[3], Kind::kEdit, ES_READONLY | ES_AUTOHSCROLL, "", {55, 165, 240, 177}},
    {-1, Kind::kStatic, 0, "LOC:", {7, 181, 50, 191}},
    {Page::kItemEdits[4], Kind::kEdit, ES_READONLY | ES_AUTOHSCROLL, "", {55, 179, 240, 191}},
    {-1, Kind::kStatic, 0, "TOOL:", {7, 195, 50, 205}},
    {Page::kItemEdits[5], Kind::kEdit, ES_READONLY | ES_AUTOHSCROLL, "", {55, 193, 240, 205}},
    {-1, Kind::kStatic, 0, "NOTE:", {7, 209, 50, 219}},
    {Page::kItemEdits[6], Kind::kEdit, ES_READONLY | ES_AUTOHSCROLL, "", {55, 207, 240, 219}},
};

}  // namespace

CUnknown* CALLBACK CDOVLRTPSenderPropertiesRTCP::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  auto* page = new (std::nothrow) CDOVLRTPSenderPropertiesRTCP(outer);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CDOVLRTPSenderPropertiesRTCP::CDOVLRTPSenderPropertiesRTCP(LPUNKNOWN outer)
    : CDOVLRTPSenderPage(NAME("DOVL RTP Sender Property Page (RTCP)"), outer, kDialog, kTitle) {
  InitCommonControls();
  RegisterResources();
}

void CDOVLRTPSenderPropertiesRTCP::RegisterResources() {
  RegisterRtpPageDialog(kDialog, kControls, kTitle, "DOVL RTP Sender (RTCP)");
}

// The lists are filled once: while the page is open they are not refreshed. Outside a running
// session the sender answers nothing and they stay empty.
void CDOVLRTPSenderPropertiesRTCP::FillList(HWND hwnd, bool senders) {
  LONG count = 0;
  DWORD* ssrcs = nullptr;
  const HRESULT hr = senders ? m_pSender->GetSenders(&count, &ssrcs) : m_pSender->GetMembers(&count, &ssrcs);
  if (FAILED(hr)) return;
  SetDlgItemInt(hwnd, senders ? kSenderCount : kMemberCount, static_cast<UINT>(count), FALSE);
  for (LONG i = 0; i < count; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(ssrcs[i]));
    SendDlgItemMessageA(hwnd, senders ? kSenderList : kMemberList, LB_INSERTSTRING, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(text));
  }
  CoTaskMemFree(ssrcs);
}

void CDOVLRTPSenderPropertiesRTCP::ShowParticipant(HWND hwnd, DWORD ssrc) {
  SetDlgItemInt(hwnd, kSsrcEdit, ssrc, FALSE);
  for (LONG type = 1; type <= 7; ++type) {
    char* text = nullptr;
    if (FAILED(m_pSender->GetSdesItem(ssrc, type, &text)) || text == nullptr) continue;
    SetDlgItemTextA(hwnd, kItemEdits[type - 1], text);
    CoTaskMemFree(text);
  }
}

void CDOVLRTPSenderPropertiesRTCP::FillControls(HWND hwnd) {
  LONG bandwidth = 0;
  m_pSender->get_RtcpBandwidth(&bandwidth);
  SetDlgItemInt(hwnd, kBandwidthEdit, static_cast<UINT>(bandwidth), FALSE);
  FillList(hwnd, false);
  FillList(hwnd, true);
  ULONG ssrc = 0;
  if (SUCCEEDED(m_pSender->get_SSRC(&ssrc))) ShowParticipant(hwnd, ssrc);
}

INT_PTR CDOVLRTPSenderPropertiesRTCP::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pSender != nullptr && message == WM_INITDIALOG) FillControls(hwnd);
  if (m_pSender != nullptr && message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == EN_KILLFOCUS && id == kBandwidthEdit) {
      m_pSender->put_RtcpBandwidth(static_cast<LONG>(GetDlgItemInt(hwnd, kBandwidthEdit, nullptr, FALSE)));
    } else if (HIWORD(wParam) == EN_KILLFOCUS && id == kSsrcEdit) {
      ShowParticipant(hwnd, GetDlgItemInt(hwnd, kSsrcEdit, nullptr, FALSE));
    }
    SetDirty();
  }
  return CDOVLRTPSenderPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
