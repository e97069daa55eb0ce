// "RawData Receiver Property Page": shows the last frame's information, sets the stream mode,
// notification window and information delay, and can run the test feeder.
#pragma once

#include <streams.h>

#include "jpeg/adapters/raw_data/raw_data_test_feeder.h"
#include "lumora/raw_data_receiver.h"

class CRawDataReceiverProperties : public CBasePropertyPage {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  ~CRawDataReceiverProperties() override;

  // Control identifiers of the page's dialog.
  static constexpr int kFeedButton = 1000;
  static constexpr int kApplyButton = 1001;
  static constexpr int kRefreshButton = 1002;
  static constexpr int kStreamModeEdit = 1007;
  static constexpr int kNotifyWindowEdit = 1008;
  static constexpr int kFrameTimeEdit = 1009;
  static constexpr int kTimeZoneEdit = 1010;
  static constexpr int kSummerTimeEdit = 1011;
  static constexpr int kHundredthsEdit = 1012;
  static constexpr int kInfoDelayEdit = 1016;

  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  explicit CRawDataReceiverProperties(LPUNKNOWN outer);
  void ShowReceiverState(HWND hwnd);
  void ApplySettings(HWND hwnd);
  void OnCommand(HWND hwnd, int id, int code);

  IRawDataReceiver* m_pReceiver = nullptr;
  CRawDataTestFeeder m_feeder;
};
