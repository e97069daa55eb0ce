// The packetiser's two property pages: "G726 RTP SPH Property Page" (payload type and packet
// size, each written when its edit loses the focus and shown again as the filter took it) and
// "G726 RTP SPH Property Page Log" (the RTP family's log page over IG726RTPSPHLog, made by
// the class table's creation function).
#pragma once

#include "common/property_page.h"
#include "lumora/g726_rtp_sph.h"

class G726RTPSPHProperties : public CLumoraPropertyPage {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);

  static constexpr int kDialog = 101;
  static constexpr int kTitle = 306;
  static constexpr int kPayloadTypeEdit = 1026;
  static constexpr int kPacketSizeEdit = 1028;

  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;

 private:
  explicit G726RTPSPHProperties(LPUNKNOWN outer);
  void ShowPayloadType(HWND hwnd);
  void ShowPacketSize(HWND hwnd);

  IG726RTPSPH* m_pPacketiser = nullptr;
};
