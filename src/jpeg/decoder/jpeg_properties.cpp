/*
 * Shows the decoder's settings on a property page and writes them back. OnConnect obtains the two
 * interfaces, WM_INITDIALOG copies the settings into the members and controls, and OnApplyChanges
 * reads the controls and passes the values to the decoder. OnDisconnect gives the interfaces up.
 * Both pointers are tested before the controls are filled or applied, since the page works only
 * with the pair.
 */
#include "jpeg/decoder/jpeg_properties.h"

#include <commctrl.h>

#include <cstdio>
#include <new>

#include "jpeg/decoder/jpeg_properties_resources.h"
#include "module/class_factories.h"

namespace {

struct OutputSizeEntry {
  const char* text;
  LONG width;
  LONG height;
};

// The combo box has to keep this order, because its selection index is used directly as an index
// into this table. Each size also has to pass put_OutputSize, which takes multiples of 16 from 16
// to 4032.
const OutputSizeEntry kOutputSizes[] = {
    {"QVGA (320 x 240)", 320, 240},
    {"VGA (640 x 480)", 640, 480},
    {"4VGA (960 x 720)", 960, 720},
    {"QU-VGA (1280 x 960)", 1280, 960},
};
constexpr int kOutputSizeCount = sizeof(kOutputSizes) / sizeof(kOutputSizes[0]);

}  // namespace

CUnknown* CALLBACK CreateJpegDecoderPropertyPage(LPUNKNOWN outer, HRESULT* phr) {
  return CJpegProperties::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CJpegProperties::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  CJpegProperties* page = new (std::nothrow) CJpegProperties(outer);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CJpegProperties::CJpegProperties(LPUNKNOWN outer)
    : CBasePropertyPage(NAME("JPEG Decoder Property Page"), outer, kJpegDecoderDialog, kJpegDecoderTitle) {
  InitCommonControls();
  RegisterJpegDecoderPageResources(PageResourceInstance());
}

// The interfaces are held both or not at all: if only the second query fails, the first one is
// released again. Either failure is reported as E_NOINTERFACE.
HRESULT CJpegProperties::OnConnect(IUnknown* object) {
  if (object == nullptr) return E_POINTER;
  HRESULT hr = object->QueryInterface(IID_IJPEGDecoder, reinterpret_cast<void**>(&m_pDecoder));
  if (SUCCEEDED(hr)) hr = object->QueryInterface(IID_IJPEGDecoderLog, reinterpret_cast<void**>(&m_pDecoderLog));
  if (FAILED(hr)) {
    if (m_pDecoder != nullptr) m_pDecoder->Release();
    m_pDecoder = nullptr;
    m_pDecoderLog = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT CJpegProperties::OnDisconnect() {
  // Noted before the pointers are cleared; a second call finds nothing to release and returns
  // E_UNEXPECTED.
  const bool held = m_pDecoder != nullptr && m_pDecoderLog != nullptr;
  if (m_pDecoder != nullptr) m_pDecoder->Release();
  if (m_pDecoderLog != nullptr) m_pDecoderLog->Release();
  m_pDecoder = nullptr;
  m_pDecoderLog = nullptr;
  return held ? S_OK : E_UNEXPECTED;
}

// The entry with the same number of pixels is selected, so a 480 x 160 output shows QVGA; an
// output size of none of them is shown as its own text with no entry selected.
void CJpegProperties::ShowOutputSize(HWND hwnd) {
  m_pDecoder->get_OutputSize(&m_width, &m_height);
  const LONGLONG pixels = static_cast<LONGLONG>(m_width) * m_height;
  for (int index = 0; index < kOutputSizeCount; ++index) {
    if (static_cast<LONGLONG>(kOutputSizes[index].width) * kOutputSizes[index].height == pixels) {
      SendDlgItemMessageA(hwnd, kSizeCombo, CB_SETCURSEL, index, 0);
      return;
    }
  }
  // Two LONGs take at most 11 characters each, so with the separator and the terminator 26 bytes
  // are enough.
  char text[32];
  std::snprintf(text, sizeof(text), "%ld x %ld", static_cast<long>(m_width), static_cast<long>(m_height));
  SetDlgItemTextA(hwnd, kSizeCombo, text);
}

void CJpegProperties::InitialiseControls(HWND hwnd) {
  m_pDecoder->get_Stretch(&m_stretch);
  CheckDlgButton(hwnd, kStretchCheck, m_stretch != 0 ? BST_CHECKED : BST_UNCHECKED);
  // The entries go in before ShowOutputSize runs, as CB_SETCURSEL can only select an entry that
  // exists.
  for (const OutputSizeEntry& entry : kOutputSizes) {
    SendDlgItemMessageA(hwnd, kSizeCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text));
  }
  ShowOutputSize(hwnd);
  m_pDecoder->get_FlipVertical(&m_flipVertical);
  CheckDlgButton(hwnd, kFlipCheck, m_flipVertical != 0 ? BST_CHECKED : BST_UNCHECKED);
  m_pDecoderLog->get_LogMode(&m_logMode);
  CheckDlgButton(hwnd, kLogCheck, m_logMode == 1 ? BST_CHECKED : BST_UNCHECKED);
  // Emptied first, so that the edit field shows nothing rather than old text if the path cannot be
  // read.
  m_logFile[0] = '\0';
  m_pDecoderLog->get_LogFile(m_logFile);
  SetDlgItemTextA(hwnd, kLogFileEdit, m_logFile);
}

// Any command marks the page changed; nothing reaches the decoder before Apply.
INT_PTR CJpegProperties::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (m_pDecoder != nullptr && m_pDecoderLog != nullptr) InitialiseControls(hwnd);
      return 1;
    case WM_COMMAND:
      m_bDirty = TRUE;
      return 1;
    case WM_DESTROY:
      return 1;
    default:
      return 0;
  }
}

// Without a dialog there are no controls to read, so nothing is sent and the call still succeeds.
HRESULT CJpegProperties::OnApplyChanges() {
  if (m_pDecoder == nullptr || m_pDecoderLog == nullptr || m_Dlg == nullptr) return S_OK;
  m_stretch = IsDlgButtonChecked(m_Dlg, kStretchCheck) == BST_CHECKED ? 1 : 0;
  const LRESULT selected = SendDlgItemMessageA(m_Dlg, kSizeCombo, CB_GETCURSEL, 0, 0);
  // With no entry selected the index is CB_ERR, which is -1, and the members keep the size read
  // when the dialog was filled. An output of 800 x 608, which matches no entry, therefore goes
  // back unchanged.
  if (selected >= 0 && selected < kOutputSizeCount) {
    m_width = kOutputSizes[selected].width;
    m_height = kOutputSizes[selected].height;
  }
  m_flipVertical = IsDlgButtonChecked(m_Dlg, kFlipCheck) == BST_CHECKED ? 1 : 0;
  m_logMode = IsDlgButtonChecked(m_Dlg, kLogCheck) == BST_CHECKED ? 1 : 0;
  // Text longer than the buffer is cut to fit and still terminated, so put_LogFile receives a
  // complete string.
  GetDlgItemTextA(m_Dlg, kLogFileEdit, m_logFile, sizeof(m_logFile));
  m_pDecoder->put_OutputSize(m_width, m_height);
  m_pDecoder->put_Stretch(m_stretch);
  m_pDecoder->put_FlipVertical(m_flipVertical);
  m_pDecoderLog->put_LogMode(m_logMode);
  m_pDecoderLog->put_LogFile(m_logFile);
  return S_OK;
}
