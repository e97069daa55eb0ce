#include "qmx/wzf_reader/pages/wzf_file_reader_properties.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "module/class_factories.h"
#include "qmx/wzf_reader/pages/wzf_page_resources.h"

namespace {

// Edit texts are read with at most 255 characters.
constexpr int kEditTextBytes = 256;

}  // namespace

CUnknown* CALLBACK CreateWzfFileReaderPropertyPage(LPUNKNOWN outer, HRESULT* phr) {
  return CWZfFileReaderProperties::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CWZfFileReaderProperties::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  CWZfFileReaderProperties* page = new (std::nothrow) CWZfFileReaderProperties(outer);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CWZfFileReaderProperties::CWZfFileReaderProperties(LPUNKNOWN outer)
    : CLumoraPropertyPage(NAME("WZF File Reader Property Page"), outer, kWzfReaderDialog, kWzfReaderTitle) {
  InitCommonControls();
  RegisterWzfReaderPageResources();
}

HRESULT CWZfFileReaderProperties::OnConnect(IUnknown* object) {
  if (object == nullptr) return E_POINTER;
  if (FAILED(object->QueryInterface(IID_IWZfFileReader, reinterpret_cast<void**>(&m_pReader)))) {
    m_pReader = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT CWZfFileReaderProperties::OnDisconnect() {
  if (m_pReader == nullptr) return E_UNEXPECTED;
  m_pReader->Release();
  m_pReader = nullptr;
  return S_OK;
}

void CWZfFileReaderProperties::InitialiseControls(HWND hwnd) {
  char text[kWzfTextBytes] = {};
  m_pReader->get_FileName(text);
  SetDlgItemTextA(hwnd, kFileNameEdit, text);
  double speed = 0;
  m_pReader->get_PlaySpeed(&speed);
  char speedText[32] = {};
  std::snprintf(speedText, sizeof speedText, "%1.1lf", speed);
  SetDlgItemTextA(hwnd, kSpeedEdit, speedText);
  m_pReader->get_RangeStart(text);
  SetDlgItemTextA(hwnd, kRangeStartEdit, text);
  SetDlgItemTextA(hwnd, kJumpTimeEdit, text);
  m_pReader->get_RangeEnd(text);
  SetDlgItemTextA(hwnd, kRangeEndEdit, text);
  LONG direction = 1;
  m_pReader->get_PlayDirection(&direction);
  const int directionButtons[3] = {kDirectionDefault, kDirectionForward, kDirectionReverse};
  if (direction >= 0 && direction <= 2) CheckRadioButton(hwnd, kDirectionDefault, kDirectionReverse, directionButtons[direction]);
  LONG mode = 0;
  m_pReader->get_ReadMode(&mode);
  if (mode == 0 || mode == 1) CheckRadioButton(hwnd, kReadModeZero, kReadModeOne, mode == 0 ? kReadModeZero : kReadModeOne);
}

// Each edit acts when it loses the focus; the results of the calls are not shown.
void CWZfFileReaderProperties::OnEditLeft(HWND hwnd, int id) {
  char text[kEditTextBytes] = {};
  GetDlgItemTextA(hwnd, id, text, sizeof text);
  switch (id) {
    case kFileNameEdit:
      m_pReader->OpenFile(text, 0);
      break;
    case kSpeedEdit:
      m_pReader->put_PlaySpeed(std::strtod(text, nullptr));
      break;
    case kRangeStartEdit:
      m_pReader->put_RangeStart(text, 0);
      break;
    case kRangeEndEdit:
      m_pReader->put_RangeEnd(text, 0);
      break;
    default:
      break;
  }
}

void CWZfFileReaderProperties::OnButton(HWND hwnd, int id) {
  char text[kEditTextBytes] = {};
  switch (id) {
    case kPlayButton:
      m_pReader->Play();
      break;
    case kJumpButton:
      GetDlgItemTextA(hwnd, kJumpTimeEdit, text, sizeof text);
      m_pReader->Jump(text);
      break;
    case kStopButton:
      m_pReader->Stop();
      break;
    case kPauseButton:
      m_pReader->Pause();
      break;
    case kStepForwardButton:
      m_pReader->StepForward();
      break;
    case kStepBackwardButton:
      m_pReader->StepBackward();
      break;
    case kExecuteStepButton:
      m_pReader->ExecuteStep();
      break;
    case kFlushQueueButton:
      m_pReader->FlushQueue();
      break;
    case kCloseFileButton:
      m_pReader->CloseFile();
      break;
    case kDirectionDefault:
    case kDirectionForward:
    case kDirectionReverse:
      CheckRadioButton(hwnd, kDirectionDefault, kDirectionReverse, id);
      m_pReader->put_PlayDirection(id == kDirectionDefault ? 0 : id == kDirectionForward ? 1 : 2);
      break;
    case kReadModeZero:
    case kReadModeOne:
      CheckRadioButton(hwnd, kReadModeZero, kReadModeOne, id);
      m_pReader->put_ReadMode(id == kReadModeZero ? 0 : 1);
      break;
    default:
      break;
  }
}

INT_PTR CWZfFileReaderProperties::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pReader != nullptr && message == WM_INITDIALOG) InitialiseControls(hwnd);
  if (m_pReader != nullptr && message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const bool isEdit = id == kFileNameEdit || id == kSpeedEdit || id == kRangeStartEdit || id == kRangeEndEdit ||
                        id == kJumpTimeEdit;
    if (!isEdit) {
      OnButton(hwnd, id);
    } else if (HIWORD(wParam) == EN_KILLFOCUS) {
      OnEditLeft(hwnd, id);
    }
    // Every command marks the page changed, edits only when they are left.
    if (!isEdit || HIWORD(wParam) == EN_KILLFOCUS) SetDirty();
  }
  return CLumoraPropertyPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
