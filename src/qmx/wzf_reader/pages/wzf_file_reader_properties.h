// "WZF File Reader Property Page": a test panel that shows the reader's file, speed and range,
// and calls its interface directly: edits apply when they lose the focus, buttons and radio
// buttons at once. Apply has nothing left to do.
#pragma once

#include <streams.h>

#include "common/property_page.h"
#include "lumora/wzf_file_reader.h"

class CWZfFileReaderProperties : public CLumoraPropertyPage {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);

  // Control identifiers of the page's dialog.
  static constexpr int kFileNameEdit = 1000;
  static constexpr int kSpeedEdit = 1001;
  static constexpr int kRangeStartEdit = 1002;
  static constexpr int kRangeEndEdit = 1003;
  static constexpr int kJumpTimeEdit = 1005;
  static constexpr int kPlayButton = 11003;
  static constexpr int kJumpButton = 11004;
  static constexpr int kStopButton = 11005;
  static constexpr int kPauseButton = 11008;
  static constexpr int kStepForwardButton = 11009;
  static constexpr int kStepBackwardButton = 11010;
  static constexpr int kExecuteStepButton = 11011;
  static constexpr int kFlushQueueButton = 11012;
  static constexpr int kCloseFileButton = 11013;
  static constexpr int kDirectionDefault = 11036;  // direction 0
  static constexpr int kDirectionForward = 11039;
  static constexpr int kDirectionReverse = 11040;
  static constexpr int kReadModeZero = 11041;
  static constexpr int kReadModeOne = 11042;

  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  explicit CWZfFileReaderProperties(LPUNKNOWN outer);
  void InitialiseControls(HWND hwnd);
  void OnEditLeft(HWND hwnd, int id);
  void OnButton(HWND hwnd, int id);

  IWZfFileReader* m_pReader = nullptr;
};
