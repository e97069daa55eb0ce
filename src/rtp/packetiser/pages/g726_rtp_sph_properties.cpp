/*
 * Lets a user edit the packetiser's payload type and packet size, and creates the log page that
 * goes with them. The page holds one reference to the filter's interface from OnConnect to
 * OnDisconnect, and without it messages only pass through to the base class. The edits are filled
 * when the dialog is initialised; later, a number goes to the filter as soon as its edit loses the
 * focus. The filter alone checks ranges, so the page reads each value back after writing it.
 */
#include "rtp/packetiser/pages/g726_rtp_sph_properties.h"

#include <commctrl.h>
#include <winresrc.h>

#include <new>

#include "module/class_factories.h"
#include "rtp/handlers/core/pages/rph_log_page.h"
#include "rtp/common/rtp_page_resources.h"

namespace {

using Kind = lumora::DialogControlKind;

// ES_NUMBER only limits typing to digits. The ranges in the labels repeat the limits in
// put_PayloadType and put_PacketSize, so they must change together.
const lumora::DialogControlTemplate kControls[] = {
    {-1, Kind::kStatic, 0, "Payload type (96 - 127):", {7, 9, 110, 19}},
    {G726RTPSPHProperties::kPayloadTypeEdit, Kind::kEdit, WS_TABSTOP | ES_NUMBER, "", {115, 7, 170, 19}},
    {-1, Kind::kStatic, 0, "Packet size (bytes, 0 - 64000):", {7, 27, 110, 37}},
    {G726RTPSPHProperties::kPacketSizeEdit, Kind::kEdit, WS_TABSTOP | ES_NUMBER, "", {115, 25, 170, 37}},
};
constexpr const char* kTitleText = "G726 RTP SPH";
const RphLogPageKind kLogPage = {"G726 RTP SPH Property Page Log", "G726 RTP SPH Log", &IID_IG726RTPSPHLog};

void RegisterResources() { RegisterRtpPageDialog(G726RTPSPHProperties::kDialog, kControls, G726RTPSPHProperties::kTitle, kTitleText); }

}  // namespace

CUnknown* CALLBACK CreateG726RtpSphPropertyPage(LPUNKNOWN outer, HRESULT* phr) {
  return G726RTPSPHProperties::CreateInstance(outer, phr);
}

// The RTP family's log page over IG726RTPSPHLog.
CUnknown* CALLBACK CreateG726RtpSphPropertyPageLog(LPUNKNOWN outer, HRESULT* phr) {
  return CRphLogPage::CreateInstance(kLogPage, outer, phr);
}

CUnknown* CALLBACK G726RTPSPHProperties::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  G726RTPSPHProperties* page = new (std::nothrow) G726RTPSPHProperties(outer);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

G726RTPSPHProperties::G726RTPSPHProperties(LPUNKNOWN outer)
    : CLumoraPropertyPage(NAME("G726 RTP SPH Property Page"), outer, kDialog, kTitle) {
  RegisterResources();
}

STDMETHODIMP G726RTPSPHProperties::Activate(HWND parent, LPCRECT rect, BOOL modal) {
  // Registered ahead of the base call, so that the dialog's resources are in place when the page
  // is activated.
  RegisterResources();
  return CLumoraPropertyPage::Activate(parent, rect, modal);
}

HRESULT G726RTPSPHProperties::OnConnect(IUnknown* object) {
  if (object == nullptr) return E_POINTER;
  // A successful query adds the reference that OnDisconnect releases.
  if (FAILED(object->QueryInterface(IID_IG726RTPSPH, reinterpret_cast<void**>(&m_pPacketiser)))) {
    m_pPacketiser = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT G726RTPSPHProperties::OnDisconnect() {
  // Also the answer to a second disconnect, as the pointer is cleared after the release.
  if (m_pPacketiser == nullptr) return E_UNEXPECTED;
  m_pPacketiser->Release();
  m_pPacketiser = nullptr;
  return S_OK;
}

void G726RTPSPHProperties::ShowPayloadType(HWND hwnd) {
  LONG payloadType = 0;
  m_pPacketiser->get_PayloadType(&payloadType);
  SetDlgItemInt(hwnd, kPayloadTypeEdit, static_cast<UINT>(payloadType), FALSE);
}

void G726RTPSPHProperties::ShowPacketSize(HWND hwnd) {
  ULONG bytes = 0;
  m_pPacketiser->get_PacketSize(&bytes);
  SetDlgItemInt(hwnd, kPacketSizeEdit, bytes, FALSE);
}

// An edit that loses the focus writes its number and shows what the filter kept.
INT_PTR G726RTPSPHProperties::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Filling an edit sends change notifications back here as WM_COMMAND; they carry an edit's id
  // but not EN_KILLFOCUS, so they do not mark the page dirty.
  if (m_pPacketiser != nullptr && message == WM_INITDIALOG) {
    ShowPayloadType(hwnd);
    ShowPacketSize(hwnd);
  }
  if (m_pPacketiser != nullptr && message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int notification = HIWORD(wParam);
    if (id == kPayloadTypeEdit || id == kPacketSizeEdit) {
      if (notification == EN_KILLFOCUS) {
        // Empty or overflowing text gives 0. As a payload type that is refused and the old number
        // returns; as a packet size it is accepted, and Receive then sends each sample as its own
        // packet.
        const UINT number = GetDlgItemInt(hwnd, id, nullptr, FALSE);
        if (id == kPayloadTypeEdit) {
          m_pPacketiser->put_PayloadType(static_cast<LONG>(number));
          ShowPayloadType(hwnd);
        } else {
          // The result is not needed, because the read-back shows the outcome: with 200 in force,
          // 70000 exceeds 64000, is refused, and the edit shows 200 again.
          m_pPacketiser->put_PacketSize(number);
          ShowPacketSize(hwnd);
        }
        SetDirty();
      }
    } else {
      SetDirty();
    }
  }
  return CLumoraPropertyPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
