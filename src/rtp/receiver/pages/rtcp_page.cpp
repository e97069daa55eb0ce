// "RTP Receiver Property Page ( RTCP )": the RTCP bandwidth, the members and senders of the
// session when the page opens, and the SDES items of one participant (the local one first).
#include <cstdio>
#include <cstdlib>
#include <new>

#include "common/page_fields.h"
#include "module/class_factories.h"
#include "rtp/receiver/pages/rtp_receiver_page_controls.h"
#include "rtp/receiver/pages/rtp_receiver_pages.h"

using namespace rtppage;

CUnknown* CALLBACK CreateRtpReceiverPropertyPageRtcp(LPUNKNOWN outer, HRESULT* phr) {
  return CDOVLRTPReceiverPropertiesRTCP::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CreateRtpReceiverPropertyPageRtcpCam(LPUNKNOWN outer, HRESULT* phr) {
  return CDOVLRTPReceiverPropertiesRTCP::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CDOVLRTPReceiverPropertiesRTCP::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  auto* page = new (std::nothrow) CDOVLRTPReceiverPropertiesRTCP(outer);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CDOVLRTPReceiverPropertiesRTCP::CDOVLRTPReceiverPropertiesRTCP(LPUNKNOWN outer)
    : CRtpReceiverPage(NAME("RTP Receiver Property Page ( RTCP )"), outer, kRtcpDialog, kRtcpTitle) {}

HRESULT CDOVLRTPReceiverPropertiesRTCP::OnConnect(IUnknown* object) {
  m_active = false;
  return ConnectInterface(object, IID_IRTPReceiver, &m_pReceiver);
}

HRESULT CDOVLRTPReceiverPropertiesRTCP::OnDisconnect() {
  if (m_pReceiver == nullptr) return E_UNEXPECTED;
  m_pReceiver->Release();
  m_pReceiver = nullptr;
  return S_OK;
}

void CDOVLRTPReceiverPropertiesRTCP::FillList(HWND hwnd, int countId, int listId,
                                              HRESULT (STDMETHODCALLTYPE IRTPReceiver::*get)(LONG*, DWORD**)) {
  LONG count = 0;
  DWORD* ssrcs = nullptr;
  if ((m_pReceiver->*get)(&count, &ssrcs) != S_OK) return;
  lumora::pages::ShowNumber(hwnd, countId, count);
  for (LONG i = 0; i < count; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(ssrcs[i]));
    SendDlgItemMessageA(hwnd, listId, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
  }
  CoTaskMemFree(ssrcs);
}

// A failed call leaves its control as it is.
void CDOVLRTPReceiverPropertiesRTCP::ShowParticipant(HWND hwnd, DWORD ssrc) {
  lumora::pages::ShowNumber(hwnd, kShownSsrc, static_cast<LONG>(ssrc));
  for (LONG type = 1; type <= 7; ++type) {
    char* text = nullptr;
    if (m_pReceiver->GetSdesItem(ssrc, type, &text) != S_OK) continue;
    SetDlgItemTextA(hwnd, kSdesFields[type - 1], text);
    CoTaskMemFree(text);
  }
}

void CDOVLRTPReceiverPropertiesRTCP::Fill(HWND hwnd) {
  DWORD local = 0;
  const HRESULT known = m_pReceiver->get_LocalSSRC(&local);
  LONG bandwidth = 0;
  m_pReceiver->get_RtcpBandwidth(&bandwidth);
  lumora::pages::ShowNumber(hwnd, kBandwidth, bandwidth);
  FillList(hwnd, kMemberCount, kMemberList, &IRTPReceiver::GetMembers);
  FillList(hwnd, kSenderCount, kSenderList, &IRTPReceiver::GetSenders);
  if (known == S_OK) ShowParticipant(hwnd, local);
}

INT_PTR CDOVLRTPReceiverPropertiesRTCP::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pReceiver != nullptr && message == WM_INITDIALOG) Fill(hwnd);
  if (m_pReceiver != nullptr && message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int notification = HIWORD(wParam);
    if (notification == EN_KILLFOCUS && id == kBandwidth) {
      LONG bandwidth = 0;
      lumora::pages::ReadNumber(hwnd, kBandwidth, &bandwidth);
      m_pReceiver->put_RtcpBandwidth(bandwidth);
    } else if (notification == EN_KILLFOCUS && id == kShownSsrc) {
      LONG ssrc = 0;
      lumora::pages::ReadNumber(hwnd, kShownSsrc, &ssrc);
      ShowParticipant(hwnd, static_cast<DWORD>(ssrc));
    }
    SetDirty();
  }
  return CRtpReceiverPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
