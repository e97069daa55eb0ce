// "JPEG Decoder Property Page": shows the decoder's output size, stretch and row-order
// switches and log settings, and hands them to the decoder on Apply only.
#pragma once

#include <streams.h>

#include "lumora/jpeg_decoder.h"

class CJpegProperties : public CBasePropertyPage {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);

  // Control identifiers of the page's dialog.
  static constexpr int kStretchCheck = 1003;
  static constexpr int kSizeCombo = 1004;
  static constexpr int kFlipCheck = 1005;
  static constexpr int kLogCheck = 1007;
  static constexpr int kLogFileEdit = 1008;

  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  explicit CJpegProperties(LPUNKNOWN outer);
  void InitialiseControls(HWND hwnd);
  void ShowOutputSize(HWND hwnd);

  IJPEGDecoder* m_pDecoder = nullptr;
  IJPEGDecoderLog* m_pDecoderLog = nullptr;
  // Working copies of the decoder's values while the page is shown.
  LONG m_width = 0;
  LONG m_height = 0;
  LONG m_stretch = 0;
  LONG m_flipVertical = 0;
  LONG m_logMode = 0;
  char m_logFile[260] = {};
};
