// The headless property frame and the dialog driver that tests and the host use in place of
// a user: the frame shows an object's property pages one by one in a parent window that is
// never drawn, and the driver types, clicks, picks, slides and moves the focus in a page's
// dialog, the way a user's keyboard and mouse would reach the controls, then reads every
// control back.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

enum class TypeMode { kReplace, kAppend };

// What a user would see of one control. A password edit shows one asterisk per character.
struct ControlState {
  int id = 0;
  std::string kind;  // "edit", "check box", "radio button", "button", "group box",
                     // "combo box", "list box", "static", "slider"
  std::string text;
  bool password = false;
  bool enabled = true;
  bool focused = false;
  int checked = BST_UNCHECKED;  // check boxes and radio buttons
  int selection = -1;           // combo and list boxes: the selected item, -1 for none
  std::vector<std::string> items;
  int position = 0;  // sliders
  int range_min = 0;
  int range_max = 0;
};

// One line for a control, e.g. `1004 combo box "VGA" selection=1 items=["QVGA", "VGA"]`.
std::string FormatControlState(const ControlState& state);

// Acts on the controls of one dialog. Every action reaches its control as a user's would:
// the control first takes the focus (so the control that had it hears WM_KILLFOCUS and its
// parent EN_KILLFOCUS, CBN_KILLFOCUS, ...), and a disabled control takes no action. Actions
// run on the thread that made the dialog, which owns its focus: directly when called there,
// otherwise through that thread's message loop (as a modal DialogBoxParamA runs). Each action
// writes one line to the debugger output; a password edit's text never appears there.
class DialogDriver {
 public:
  explicit DialogDriver(HWND dialog) : dialog_(dialog) {}

  HWND dialog() const { return dialog_; }

  // Types into an edit, or into the edit field of a combo box: kReplace selects all first,
  // kAppend types at the end. One EN_UPDATE and one EN_CHANGE (CBN_EDITUPDATE and
  // CBN_EDITCHANGE) for the change; the control's limit and ES_NUMBER hold as for keys.
  // False for a missing, disabled, read-only or non-text control.
  bool Type(int id, std::string_view text, TypeMode mode = TypeMode::kReplace);
  // Gives the focus to a control (a click into it or the tab key).
  bool Focus(int id);
  // Clicks a push button, check box or radio button: automatic ones change their check
  // (an automatic radio button unchecks the rest of its WS_GROUP run) before BN_CLICKED.
  bool Click(int id);
  // Picks an item of a combo or list box by index or by its exact text, as a user choosing
  // it: CBN_SELCHANGE (LBN_SELCHANGE for list boxes with LBS_NOTIFY).
  bool Pick(int id, int index);
  bool Pick(int id, std::string_view item);
  // Drags a slider's thumb to `position` (kept inside its range): WM_HSCROLL (WM_VSCROLL for
  // TBS_VERT) with TB_THUMBTRACK, TB_THUMBPOSITION and TB_ENDTRACK.
  bool Slide(int id, int position);

  // Whether the dialog's procedure called EndDialog, and with which result.
  bool Ended(INT_PTR* result = nullptr) const;

  std::vector<ControlState> ReadBack() const;
  std::optional<ControlState> ReadBack(int id) const;
  // One FormatControlState line per control, in the dialog's order, each ending in '\n'.
  std::string Dump() const;

 private:
  HWND Usable(int id) const;

  HWND dialog_;
};

// One page of a property frame, from its creation to its release.
class PropertyFramePage {
 public:
  PropertyFramePage(const CLSID& clsid, IPropertyPage* page, LCID locale);
  ~PropertyFramePage();
  PropertyFramePage(const PropertyFramePage&) = delete;
  PropertyFramePage& operator=(const PropertyFramePage&) = delete;

  const CLSID& clsid() const { return clsid_; }
  IPropertyPage* page() const { return page_; }
  // The title and size the page gave in GetPageInfo.
  const std::u16string& title() const { return title_; }
  SIZE size() const { return size_; }

  // The page site's record: how often the page called OnStatusChange with each flag.
  int dirty_count() const;
  int validate_count() const;
  int clean_count() const;

  // Activate into the frame's headless page area; the page's dialog is then `dialog()`.
  HRESULT Activate();
  // Apply as the frame's Apply button does: the button takes the focus first, so a
  // control that had it hears its kill-focus notification before the page applies.
  HRESULT Apply();
  HRESULT Deactivate();
  bool active() const { return frame_ != nullptr; }
  HWND dialog() const;
  DialogDriver Driver() const { return DialogDriver(dialog()); }

 private:
  class Site;
  friend class PropertyFrame;
  HRESULT Open(ULONG objects, IUnknown** unknowns);
  void ReadPageInfo();
  bool MakeFrameWindows();
  void DestroyFrameWindows();
  void Close();

  CLSID clsid_;
  IPropertyPage* page_;
  Site* site_;
  std::u16string title_;
  SIZE size_{};
  HWND frame_ = nullptr;  // the frame window while the page is active
  HWND area_ = nullptr;   // the frame's child the page's dialog is made in
  HWND apply_button_ = nullptr;
  bool objects_set_ = false;
};

// A property frame for a set of objects. Pages are created with CoCreateInstance; a page
// whose class cannot be created, or that refuses the objects, is left out with a line on the
// debugger output.
class PropertyFrame {
 public:
  explicit PropertyFrame(LCID locale = 0x0400);
  ~PropertyFrame();
  PropertyFrame(const PropertyFrame&) = delete;
  PropertyFrame& operator=(const PropertyFrame&) = delete;

  // The pages the object names through ISpecifyPropertyPages::GetPages.
  HRESULT OpenFor(IUnknown* object);
  HRESULT Open(ULONG objects, IUnknown** unknowns, ULONG pages, const CLSID* clsids);

  size_t page_count() const { return pages_.size(); }
  PropertyFramePage& page(size_t index) { return *pages_[index]; }

  // Shows each page in turn: Activate, the action, Apply, Deactivate.
  HRESULT ShowEach(const std::function<void(PropertyFramePage&)>& action);
  // Releases the pages: SetObjects(0, NULL), SetPageSite(NULL), Release. The destructor
  // closes too.
  void Close();

 private:
  LCID locale_;
  std::vector<std::unique_ptr<PropertyFramePage>> pages_;
};

// The action OleCreatePropertyFrame runs on each page between Activate and Apply (the host
// prints the page, a test types into it); none by default. Returns the previous action.
std::function<void(PropertyFramePage&)> SetPropertyFrameAction(
    std::function<void(PropertyFramePage&)> action);

}  // namespace lumora
