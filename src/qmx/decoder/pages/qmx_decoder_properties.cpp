/*
 * Connects the page's controls to a decoder through IQmxDecoder. The interface is held from
 * OnConnect to OnDisconnect; in between, WM_INITDIALOG loads the decoder's settings into the
 * controls and members, and OnApplyChanges reads the controls and sends the settings back. The
 * size list relies on its entries standing in the order of kPictureSizes, since a selection is
 * used directly as an index into that table.
 */
#include "qmx/decoder/pages/qmx_decoder_properties.h"

#include <commctrl.h>

#include <new>

#include "module/class_factories.h"
#include "qmx/decoder/pages/qmx_decoder_page_resources.h"

namespace {

struct PictureSizeEntry {
  const char* text;
  LONG width;
  LONG height;
};

// By video standard x 4 + size index.
const PictureSizeEntry kPictureSizes[] = {
    {"NTSC ( 720 x 480 )", 720, 480}, {"NTSC ( 360 x 240 )", 360, 240}, {"NTSC ( 240 x 160 )", 240, 160},
    {"NTSC ( 180 x 120 )", 180, 120}, {"PAL ( 720 x 576 )", 720, 576},  {"PAL ( 360 x 288 )", 360, 288},
    {"PAL ( 240 x 192 )", 240, 192},  {"PAL ( 180 x 144 )", 180, 144},
};
constexpr int kPictureSizeCount = sizeof(kPictureSizes) / sizeof(kPictureSizes[0]);

}  // namespace

CUnknown* CALLBACK CreateQmxDecoderProperties(LPUNKNOWN outer, HRESULT* phr) {
  return CQmxDecoderProperties::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CQmxDecoderProperties::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  CQmxDecoderProperties* page = new (std::nothrow) CQmxDecoderProperties(outer);
  // The constructor reports no error of its own, so a failed allocation is the only failure passed
  // on here.
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CQmxDecoderProperties::CQmxDecoderProperties(LPUNKNOWN outer)
    : CLumoraPropertyPage(NAME("QMX Decoder Property Page"), outer, kQmxDecoderDialog, kQmxDecoderTitle) {
  InitCommonControls();
  // The base class was given only the identifiers, so the template must be registered before the
  // dialog is created from it.
  RegisterQmxDecoderPageResources();
}

HRESULT CQmxDecoderProperties::OnConnect(IUnknown* object) {
  if (object == nullptr) return E_POINTER;
  // On success this reference belongs to the page until OnDisconnect releases it.
  if (FAILED(object->QueryInterface(IID_IQmxDecoder, reinterpret_cast<void**>(&m_pDecoder)))) {
    m_pDecoder = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT CQmxDecoderProperties::OnDisconnect() {
  // A second disconnect, or one after a failed connect, ends here and releases nothing.
  if (m_pDecoder == nullptr) return E_UNEXPECTED;
  m_pDecoder->Release();
  m_pDecoder = nullptr;
  return S_OK;
}

// The caller must have checked that a decoder is connected.
void CQmxDecoderProperties::InitialiseControls(HWND hwnd) {
  m_pDecoder->get_Stretch(&m_stretch);
  CheckDlgButton(hwnd, kStretchCheck, m_stretch != 0 ? BST_CHECKED : BST_UNCHECKED);
  for (const PictureSizeEntry& entry : kPictureSizes) {
    SendDlgItemMessageA(hwnd, kSizeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text));
  }
  // Kept in the members as the size to send back if Apply finds no entry selected.
  m_pDecoder->get_OutputSize(&m_width, &m_height);
  LONG standard = 0;
  LONG sizeIndex = 0;
  m_pDecoder->get_VideoSize(&standard, &sizeIndex);
  // Standard 1 with size index 2 selects entry 6, 240 x 192. The remainder brings larger sums back
  // into the eight entries.
  SendDlgItemMessageA(hwnd, kSizeList, CB_SETCURSEL, static_cast<WPARAM>((sizeIndex + 4 * standard) % 8), 0);
  m_pDecoder->get_BottomUp(&m_bottomUp);
  CheckDlgButton(hwnd, kBottomUpCheck, m_bottomUp != 0 ? BST_CHECKED : BST_UNCHECKED);
}

// The flush button acts at once; every command marks the page changed.
INT_PTR CQmxDecoderProperties::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (m_pDecoder != nullptr) InitialiseControls(hwnd);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kFlushButton && m_pDecoder != nullptr) m_pDecoder->FlushQueue(0);
      SetDirty();
      return TRUE;
    case WM_DESTROY:
      return TRUE;
    default:
      return FALSE;
  }
}

// Stretch, then the size (the standard and size index of the entry, then the output size),
// then the row order; S_OK whatever the decoder answers.
HRESULT CQmxDecoderProperties::OnApplyChanges() {
  // Without a dialog window there is no control to read, so nothing is sent and Apply still
  // succeeds.
  if (m_pDecoder == nullptr || m_Dlg == nullptr) return S_OK;
  m_stretch = IsDlgButtonChecked(m_Dlg, kStretchCheck) == BST_CHECKED ? 1 : 0;
  m_pDecoder->put_Stretch(m_stretch);
  const LRESULT selected = SendDlgItemMessageA(m_Dlg, kSizeList, CB_GETCURSEL, 0, 0);
  // With no selection the list answers CB_ERR, which is -1, and the lower bound keeps it from
  // being used as an index.
  if (selected >= 0 && selected < kPictureSizeCount) {
    m_width = kPictureSizes[selected].width;
    m_height = kPictureSizes[selected].height;
    // Entry 5 is sent as standard 1 and size index 1, with an output size of 360 x 288.
    m_pDecoder->put_VideoSize(static_cast<LONG>(selected / 4), static_cast<LONG>(selected % 4));
  } else {
    char text[64];
    GetDlgItemTextA(m_Dlg, kSizeList, text, sizeof text);  // read, not used: the chosen size stays
  }
  m_pDecoder->put_OutputSize(m_width, m_height);
  m_bottomUp = IsDlgButtonChecked(m_Dlg, kBottomUpCheck) == BST_CHECKED ? 1 : 0;
  m_pDecoder->put_BottomUp(m_bottomUp);
  return S_OK;
}
