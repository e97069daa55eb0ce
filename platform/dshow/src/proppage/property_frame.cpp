// The headless property frame: the pages of a set of objects, created, given a site and the
// objects, shown one by one, applied and released.
#include "frame_internal.h"

#include <property_frame.h>
#include <objbase.h>

#include <mutex>
#include <utility>

namespace lumora {

PropertyFrame::PropertyFrame(LCID locale) : locale_(locale) {}

// Close may have run already; clearing an empty list does nothing.
PropertyFrame::~PropertyFrame() { Close(); }

HRESULT PropertyFrame::OpenFor(IUnknown* object) {
  if (object == nullptr) return E_POINTER;
  ISpecifyPropertyPages* specify = nullptr;
  HRESULT hr =
      object->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify));
  if (FAILED(hr)) return hr;
  CAUUID pages{};
  hr = specify->GetPages(&pages);
  specify->Release();
  if (FAILED(hr)) return hr;
  hr = Open(1, &object, pages.cElems, pages.pElems);
  // GetPages allocates the array as task memory and leaves it to the caller, so it is freed
  // whether or not Open succeeded.
  CoTaskMemFree(pages.pElems);
  return hr;
}

// A page that cannot be created or that refuses the objects is left out, and the frame goes
// on with the others, as hosts expect of a frame.
HRESULT PropertyFrame::Open(ULONG objects, IUnknown** unknowns, ULONG pages, const CLSID* clsids) {
  // A null array is accepted only together with a count of zero.
  if ((objects != 0 && unknowns == nullptr) || (pages != 0 && clsids == nullptr)) return E_POINTER;
  for (ULONG i = 0; i < pages; ++i) {
    IPropertyPage* page = nullptr;
    HRESULT hr = CoCreateInstance(clsids[i], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                  reinterpret_cast<void**>(&page));
    if (FAILED(hr) || page == nullptr) {
      LogFrameLine("page " + ClsidText(clsids[i]) + " cannot be created, left out (" +
                   HresultText(hr) + ")");
      continue;
    }
    auto framed = std::make_unique<PropertyFramePage>(clsids[i], page, locale_);
    hr = framed->Open(objects, unknowns);
    if (FAILED(hr)) {
      LogFrameLine("page " + ClsidText(clsids[i]) + " refused its objects, left out (" +
                   HresultText(hr) + ")");
      continue;
    }
    pages_.push_back(std::move(framed));
  }
  // Success even when every page was left out; the frame is then empty and ShowEach has nothing to
  // do.
  return S_OK;
}

// Runs each page through activate, action, apply and deactivate, and goes on to the next page
// after a failure. Only the first failure is returned: if page one fails to apply with E_FAIL and
// page two then fails to activate with another code, the result is E_FAIL.
HRESULT PropertyFrame::ShowEach(const std::function<void(PropertyFramePage&)>& action) {
  HRESULT first_failure = S_OK;
  auto note = [&first_failure](HRESULT hr) {
    if (FAILED(hr) && SUCCEEDED(first_failure)) first_failure = hr;
  };
  for (auto& page : pages_) {
    HRESULT hr = page->Activate();
    note(hr);
    // A page that did not activate gets no action, no Apply and no Deactivate.
    if (FAILED(hr)) continue;
    // The action may be empty; the page is then applied just as it came up.
    if (action) action(*page);
    hr = page->Apply();
    if (FAILED(hr))
      LogFrameLine("page " + ClsidText(page->clsid()) + " did not apply (" + HresultText(hr) + ")");
    note(hr);
    // Reached after a failed Apply too, so an activated page does not stay active.
    note(page->Deactivate());
  }
  return first_failure;
}

void PropertyFrame::Close() { pages_.clear(); }

namespace {

// A function-local static is built on first use, so the mutex and the action below are ready even
// for calls made during static initialisation.
std::mutex& ActionMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(PropertyFramePage&)>& Action() {
  static std::function<void(PropertyFramePage&)> action;
  return action;
}

}  // namespace

std::function<void(PropertyFramePage&)> SetPropertyFrameAction(
    std::function<void(PropertyFramePage&)> action) {
  std::lock_guard lock(ActionMutex());
  // Hands back the previous action, so a caller can put it back afterwards.
  return std::exchange(Action(), std::move(action));
}

std::function<void(PropertyFramePage&)> CurrentPropertyFrameAction() {
  std::lock_guard lock(ActionMutex());
  // Returns a copy made under the lock, and the lock is gone before the caller runs it. An action
  // may therefore set another one without deadlock, and a frame already being shown keeps the
  // action it started with.
  return Action();
}

}  // namespace lumora
