// "QMX Decoder Property Page": the decoder's stretch switch, output size (one of the eight
// picture sizes of the two video standards) and row order, handed over on Apply; and a button
// that empties the decoder's picture queue at once.
#pragma once

#include "common/property_page.h"
#include "lumora/qmx_decoder.h"

class CQmxDecoderProperties : public CLumoraPropertyPage {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);

  // Control identifiers of the page's dialog.
  static constexpr int kStretchCheck = 1003;
  static constexpr int kSizeList = 1004;
  static constexpr int kBottomUpCheck = 1005;
  static constexpr int kFlushButton = 1009;

  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override { return S_OK; }
  HRESULT OnDeactivate() override { return S_OK; }
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  explicit CQmxDecoderProperties(LPUNKNOWN outer);
  void InitialiseControls(HWND hwnd);

  IQmxDecoder* m_pDecoder = nullptr;
  LONG m_width = 0;  // the chosen output size
  LONG m_height = 0;
  LONG m_stretch = 0;
  LONG m_bottomUp = 0;
};
