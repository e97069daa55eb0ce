// One page of the headless property frame: its site, its objects, and the frame window with
// the page area and the Apply button that it is activated into.
#include "frame_page_site.h"
#include "frame_internal.h"

#include <commctrl.h>
#include <objbase.h>

#include <mutex>

namespace lumora {
namespace {

constexpr char kFrameClass[] = "LumoraPropertyFrame";
// The control identifier of a property sheet's Apply button.
constexpr int kApplyNowId = 0x3021;
constexpr int kPageAreaId = 0x3020;

void EnsureFrameClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    InitCommonControls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kFrameClass;
    RegisterClassA(&wc);
  });
}

}  // namespace

PropertyFramePage::PropertyFramePage(const CLSID& clsid, IPropertyPage* page, LCID locale)
    : clsid_(clsid), page_(page), site_(new Site(locale)) {}

PropertyFramePage::~PropertyFramePage() { Close(); }

int PropertyFramePage::dirty_count() const { return site_ ? site_->dirty() : 0; }

int PropertyFramePage::validate_count() const { return site_ ? site_->validate() : 0; }

int PropertyFramePage::clean_count() const { return site_ ? site_->clean() : 0; }

HRESULT PropertyFramePage::Open(ULONG objects, IUnknown** unknowns) {
  HRESULT hr = page_->SetPageSite(site_);
  if (FAILED(hr)) return hr;
  hr = page_->SetObjects(objects, unknowns);
  if (FAILED(hr)) return hr;
  objects_set_ = true;
  ReadPageInfo();
  return S_OK;
}

void PropertyFramePage::ReadPageInfo() {
  PROPPAGEINFO info{};
  info.cb = sizeof(info);
  if (FAILED(page_->GetPageInfo(&info))) return;
  if (info.pszTitle != nullptr) title_ = info.pszTitle;
  size_ = info.size;
  CoTaskMemFree(info.pszTitle);
  CoTaskMemFree(info.pszDocString);
  CoTaskMemFree(info.pszHelpFile);
}

bool PropertyFramePage::MakeFrameWindows() {
  EnsureFrameClass();
  int width = static_cast<int>(size_.cx);
  int height = static_cast<int>(size_.cy);
  frame_ = CreateWindowExA(0, kFrameClass, "Properties", WS_POPUP, 0, 0, width, height + 30,
                           nullptr, nullptr, nullptr, nullptr);
  if (frame_ == nullptr) return false;
  area_ =
      CreateWindowExA(0, kFrameClass, "", WS_CHILD | WS_VISIBLE, 0, 0, width, height, frame_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPageAreaId)), nullptr, nullptr);
  apply_button_ =
      CreateWindowExA(0, "Button", "&Apply", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                      width - 75, height + 4, 75, 23, frame_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kApplyNowId)), nullptr, nullptr);
  if (area_ != nullptr && apply_button_ != nullptr) return true;
  DestroyFrameWindows();
  return false;
}

void PropertyFramePage::DestroyFrameWindows() {
  if (frame_ != nullptr) DestroyWindow(frame_);
  frame_ = area_ = apply_button_ = nullptr;
}

HRESULT PropertyFramePage::Activate() {
  if (page_ == nullptr || active()) return E_UNEXPECTED;
  if (!MakeFrameWindows()) return E_OUTOFMEMORY;
  RECT rect{0, 0, size_.cx, size_.cy};
  HRESULT hr = page_->Activate(area_, &rect, FALSE);
  if (FAILED(hr)) {
    LogFrameLine("page " + ClsidText(clsid_) + " cannot be activated (" + HresultText(hr) + ")");
    DestroyFrameWindows();
  }
  return hr;
}

HWND PropertyFramePage::dialog() const { return area_ ? GetWindow(area_, GW_CHILD) : nullptr; }

HRESULT PropertyFramePage::Apply() {
  if (page_ == nullptr) return E_UNEXPECTED;
  if (apply_button_ != nullptr) SetFocus(apply_button_);
  return page_->Apply();
}

HRESULT PropertyFramePage::Deactivate() {
  if (page_ == nullptr || !active()) return E_UNEXPECTED;
  HRESULT hr = page_->Deactivate();
  DestroyFrameWindows();
  return hr;
}

void PropertyFramePage::Close() {
  if (page_ == nullptr) return;
  if (active()) Deactivate();
  if (objects_set_) page_->SetObjects(0, nullptr);
  objects_set_ = false;
  page_->SetPageSite(nullptr);
  page_->Release();
  page_ = nullptr;
  site_->Release();
  site_ = nullptr;
}

}  // namespace lumora
