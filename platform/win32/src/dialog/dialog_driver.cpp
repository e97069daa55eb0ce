// The dialog driver of property_frame.h: user actions sent to the controls through the
// platform's input messages, and the read-back of every control through its own messages.
#include "control_kind.h"
#include "control_window.h"
#include "dialog_navigation.h"
#include "dialog_state.h"

#include <property_frame.h>
#include <window_internal.h>

#include <commctrl.h>

#include <functional>
#include <string>

namespace lumora {
namespace {

using dialog::ClassOf;
using dialog::ControlClass;

// The buffer has one character more than the text for the terminating null, which the copied count
// leaves out: "abc" takes a buffer of 4 and is cut back to 3.
std::string TextOf(HWND control) {
  int length = GetWindowTextLengthA(control);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int copied = GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

bool IsPassword(HWND control) {
  return ClassOf(control) == ControlClass::kEdit && (dialog::StyleOf(control) & ES_PASSWORD);
}

// A password edit is read back as a user sees it: one asterisk per character.
std::string ShownText(HWND control) {
  // Only the length is asked for, so the characters of the password are not fetched here.
  if (IsPassword(control))
    return std::string(static_cast<size_t>(GetWindowTextLengthA(control)), '*');
  return TextOf(control);
}

// Combo boxes and list boxes answer the same four questions under different message numbers, so
// the caller passes the numbers.
void ReadItems(HWND control, ControlState& state, UINT count_message, UINT length_message,
               UINT text_message, UINT selection_message) {
  LRESULT count = SendMessageA(control, count_message, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = SendMessageA(control, length_message, static_cast<WPARAM>(i), 0);
    std::string item(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    LRESULT copied = SendMessageA(control, text_message, static_cast<WPARAM>(i),
                                  reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    state.items.push_back(std::move(item));
  }
  LRESULT selection = SendMessageA(control, selection_message, 0, 0);
  // CB_ERR and LB_ERR are both negative, so no selection reads as -1 for either class.
  state.selection = selection < 0 ? -1 : static_cast<int>(selection);
}

// GetFocus only knows the focus of the calling thread, so this has to run on the dialog's thread;
// both ReadBack methods see to that.
ControlState StateOf(HWND control) {
  ControlState state;
  state.id = GetDlgCtrlID(control);
  state.kind = dialog::KindName(control);
  state.text = ShownText(control);
  state.password = IsPassword(control);
  state.enabled = IsWindowEnabled(control) != FALSE;
  state.focused = GetFocus() == control;
  switch (ClassOf(control)) {
    case ControlClass::kButton:
      // 0 is unchecked, 1 checked and 2 indeterminate.
      state.checked = static_cast<int>(SendMessageA(control, BM_GETCHECK, 0, 0));
      break;
    case ControlClass::kComboBox:
      ReadItems(control, state, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_GETCURSEL);
      break;
    case ControlClass::kListBox:
      ReadItems(control, state, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, LB_GETCURSEL);
      break;
    case ControlClass::kTrackbar:
      state.position = static_cast<int>(SendMessageA(control, TBM_GETPOS, 0, 0));
      state.range_min = static_cast<int>(SendMessageA(control, TBM_GETRANGEMIN, 0, 0));
      state.range_max = static_cast<int>(SendMessageA(control, TBM_GETRANGEMAX, 0, 0));
      break;
    default:
      break;
  }
  return state;
}

void Log(const std::string& action) {
  std::string line = "dialog driver: " + action;
  OutputDebugStringA(line.c_str());
}

std::string Named(int id) { return "control " + std::to_string(id); }

// A newline becomes a backslash and an n, which keeps it from splitting the line of its control in
// a dump. Quotes and backslashes get a backslash in front, so the end of the text stays
// recognisable.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\n') {
      quoted += "\\n";
    } else if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

bool TakesTyping(HWND control) {
  DWORD style = dialog::StyleOf(control);
  switch (ClassOf(control)) {
    case ControlClass::kEdit:
      return (style & ES_READONLY) == 0;
    case ControlClass::kComboBox:
      // The combo box type is a number in the low two bits, not a set of flags: CBS_DROPDOWNLIST
      // is 3 and CBS_DROPDOWN is 2, so testing for a shared bit would mix them up.
      return (style & 0x3) != CBS_DROPDOWNLIST;
    default:
      return false;
  }
}

// Runs a driver action on the thread that owns the dialog: directly there, and from any other
// thread through a message the dialog answers on its own thread (so its focus, which
// belongs to that thread, is the one that moves).
template <class Result, class Action>
Result OnDialogThread(HWND dialog, Result fallback, Action action) {
  if (platform::WindowOwnerThread(dialog) == GetCurrentThreadId()) return action();
  // The fallback stays the answer when the dialog never runs the call.
  Result result = fallback;
  std::function<void()> call = [&result, &action] { result = action(); };
  // SendMessageA returns only after the dialog has answered, so the call may hold references to
  // locals of this function. A posted message would outlive them.
  SendMessageA(dialog, dialog::kRunOnDialogThread, 0, reinterpret_cast<LPARAM>(&call));
  return result;
}

}  // namespace

// Gives for example: 7 check box "Wrap" checked=1 focused. The kinds compared here are the words
// KindName returns, so both must change together. The flags at the end appear only when they
// differ from the usual: no "disabled" means the control is enabled.
std::string FormatControlState(const ControlState& state) {
  std::string line = std::to_string(state.id) + " " + state.kind;
  if (state.kind != "slider" && state.kind != "list box") line += " " + Quoted(state.text);
  if (state.kind == "check box" || state.kind == "radio button") {
    line += " checked=" + std::to_string(state.checked);
  }
  if (state.kind == "combo box" || state.kind == "list box") {
    line += " selection=" + std::to_string(state.selection) + " items=[";
    for (size_t i = 0; i < state.items.size(); ++i)
      line += (i ? ", " : "") + Quoted(state.items[i]);
    line += "]";
  }
  if (state.kind == "slider") {
    line += " position=" + std::to_string(state.position) +
            " range=" + std::to_string(state.range_min) + ".." + std::to_string(state.range_max);
  }
  if (state.password) line += " password";
  if (!state.enabled) line += " disabled";
  if (state.focused) line += " focused";
  return line;
}

// The gate for every user action: a missing control and a disabled one both give null, and the
// action then fails without touching anything.
HWND DialogDriver::Usable(int id) const {
  HWND control = GetDlgItem(dialog_, id);
  return control != nullptr && IsWindowEnabled(control) ? control : nullptr;
}

// True means that the control takes typing and was sent the text, not that its text changed: the
// control's own answer is dropped.
bool DialogDriver::Type(int id, std::string_view text, TypeMode mode) {
  return OnDialogThread(dialog_, false, [&] {
    HWND control = Usable(id);
    if (control == nullptr || !TakesTyping(control)) return false;
    // A string_view need not end in a null, but the control reads a C string. This copy lives
    // until the send has returned.
    std::string typed(text);
    // The log gets asterisks in place of what is typed into a password edit.
    std::string shown = IsPassword(control) ? std::string(typed.size(), '*') : typed;
    Log("type " + Quoted(shown) + " into " + Named(id));
    // The focus moves before the text arrives, so focus notifications come ahead of those about
    // the change, as with a real user.
    SetFocus(control);
    WPARAM how = mode == TypeMode::kAppend ? dialog::kTypeAppend : dialog::kTypeReplace;
    SendMessageA(control, dialog::kUserType, how, reinterpret_cast<LPARAM>(typed.c_str()));
    return true;
  });
}

bool DialogDriver::Focus(int id) {
  return OnDialogThread(dialog_, false, [&] {
    HWND control = Usable(id);
    if (control == nullptr) return false;
    Log("focus " + Named(id));
    SetFocus(control);
    // A handler may move the focus on while it is being told of the change, so the outcome is read
    // back and not assumed.
    return GetFocus() == control;
  });
}

// Sets no focus itself, because the button does so when it handles BM_CLICK. True means the click
// was sent; a group box ignores it and still gives true.
bool DialogDriver::Click(int id) {
  return OnDialogThread(dialog_, false, [&] {
    HWND control = Usable(id);
    if (control == nullptr || ClassOf(control) != ControlClass::kButton) return false;
    Log("click " + Named(id));
    SendMessageA(control, BM_CLICK, 0, 0);
    return true;
  });
}

bool DialogDriver::Pick(int id, int index) {
  return OnDialogThread(dialog_, false, [&] {
    HWND control = Usable(id);
    // A null control counts as kOther, so the next test turns it away together with the wrong
    // classes.
    ControlClass kind = control ? ClassOf(control) : ControlClass::kOther;
    if (kind != ControlClass::kComboBox && kind != ControlClass::kListBox) return false;
    Log("pick item " + std::to_string(index) + " of " + Named(id));
    SetFocus(control);
    return SendMessageA(control, dialog::kUserPick, static_cast<WPARAM>(index), 0) != FALSE;
  });
}

bool DialogDriver::Pick(int id, std::string_view item) {
  return OnDialogThread(dialog_, false, [&] {
    HWND control = Usable(id);
    ControlClass kind = control ? ClassOf(control) : ControlClass::kOther;
    if (kind != ControlClass::kComboBox && kind != ControlClass::kListBox) return false;
    std::string text(item);
    UINT find = kind == ControlClass::kComboBox ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT;
    // Starting from -1 searches the list from its first item, so of several equal items the first
    // is picked.
    LRESULT index = SendMessageA(control, find, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(text.c_str()));
    // A negative index means no match. The inner Pick is already on the dialog's thread, so it
    // runs directly and does the logging and focusing.
    return index >= 0 && Pick(id, static_cast<int>(index));
  });
}

bool DialogDriver::Slide(int id, int position) {
  return OnDialogThread(dialog_, false, [&] {
    HWND control = Usable(id);
    if (control == nullptr || ClassOf(control) != ControlClass::kTrackbar) return false;
    Log("slide " + Named(id) + " to " + std::to_string(position));
    SetFocus(control);
    // The sign survives the way through WPARAM: -5 casts back to -5.
    return SendMessageA(control, dialog::kUserSlide,
                        static_cast<WPARAM>(static_cast<INT_PTR>(position)), 0) != FALSE;
  });
}

// The result is written only once the dialog has ended; before that the caller's variable keeps
// its value. A null pointer just asks whether it has ended.
bool DialogDriver::Ended(INT_PTR* result) const {
  dialog::DialogState* state = dialog::StateOf(dialog_);
  if (state == nullptr || !state->ended) return false;
  if (result != nullptr) *result = state->result;
  return true;
}

std::vector<ControlState> DialogDriver::ReadBack() const {
  // The whole walk happens in one call on the dialog's thread, not one call per control.
  return OnDialogThread(dialog_, std::vector<ControlState>{}, [&] {
    std::vector<ControlState> states;
    // A dialog that has been destroyed gives an empty list.
    if (!IsWindow(dialog_)) return states;
    for (HWND control : dialog::ChildrenOf(dialog_)) states.push_back(StateOf(control));
    return states;
  });
}

std::optional<ControlState> DialogDriver::ReadBack(int id) const {
  return OnDialogThread(dialog_, std::optional<ControlState>{},
                        [&]() -> std::optional<ControlState> {
                          // Looked up without Usable, so disabled controls can be read too.
                          HWND control = GetDlgItem(dialog_, id);
                          if (control == nullptr) return std::nullopt;
                          return StateOf(control);
                        });
}

// One line per control, each ended by a newline; an empty list gives an empty string.
std::string DialogDriver::Dump() const {
  std::string dump;
  for (const ControlState& state : ReadBack()) dump += FormatControlState(state) + "\n";
  return dump;
}

}  // namespace lumora
