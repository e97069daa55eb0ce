#include "edit_control.h"

#include <algorithm>
#include <cctype>

namespace lumora::dialog {
namespace {

const char* OrEmpty(LPARAM text) { return text ? reinterpret_cast<const char*>(text) : ""; }

}  // namespace

std::optional<LRESULT> EditControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      return SetText(OrEmpty(lParam));
    case WM_SETFOCUS:
      Notify(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Notify(EN_KILLFOCUS);
      return 0;
    case EM_LIMITTEXT:
      // Zero asks for the largest limit the control supports.
      limit_ = wParam ? wParam : (Multiline() ? 0xFFFFFFFFu : 0x7FFFFFFEu);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(limit_);
    case EM_SETSEL:
      return SetSelection(static_cast<int>(wParam), static_cast<int>(lParam));
    case EM_GETSEL:
      return GetSelection(wParam, lParam);
    case EM_REPLACESEL:
      return ReplaceSelection(OrEmpty(lParam));
    case EM_GETMODIFY:
      return modified_ ? TRUE : FALSE;
    case EM_SETMODIFY:
      modified_ = wParam != 0;
      return 0;
    case EM_SETREADONLY:
      SetStyle(wParam ? (Style() | ES_READONLY) : (Style() & ~ES_READONLY));
      return TRUE;
    case EM_SETPASSWORDCHAR:
      return SetPasswordChar(wParam);
    case EM_GETPASSWORDCHAR:
      return (Style() & ES_PASSWORD) ? static_cast<unsigned char>(password_char_) : 0;
    case kUserType:
      return UserType(wParam, OrEmpty(lParam));
    default:
      return std::nullopt;
  }
}

// A program's WM_SETTEXT is not limited or filtered; a single-line edit reports it with
// EN_UPDATE and EN_CHANGE as a typed change, a multiline one does not.
LRESULT EditControl::SetText(const char* text) {
  StoreText(text);
  selection_start_ = selection_end_ = 0;
  modified_ = false;
  if (!Multiline()) {
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
  }
  return TRUE;
}

std::string EditControl::Accepted(std::string_view typed, size_t room, bool& truncated) const {
  DWORD style = Style();
  std::string accepted;
  for (char c : typed) {
    unsigned char u = static_cast<unsigned char>(c);
    if ((style & ES_NUMBER) && !std::isdigit(u)) continue;
    if (!Multiline() && (c == '\r' || c == '\n')) continue;
    if (style & ES_UPPERCASE) c = static_cast<char>(std::toupper(u));
    if (style & ES_LOWERCASE) c = static_cast<char>(std::tolower(u));
    accepted.push_back(c);
  }
  truncated = accepted.size() > room;
  if (truncated) accepted.resize(room);
  return accepted;
}

void EditControl::ChangedByInput(std::string text, size_t caret) {
  StoreText(text);
  selection_start_ = selection_end_ = caret;
  modified_ = true;
  Notify(EN_UPDATE);
  Notify(EN_CHANGE);
}

// Typing replaces the whole text (select all, then type) or adds to its end. Keys the style
// refuses (a letter in an ES_NUMBER edit) change nothing, not even the selection they would
// have replaced; text beyond the limit is cut and reported with EN_MAXTEXT.
LRESULT EditControl::UserType(WPARAM mode, const char* text) {
  if (Style() & ES_READONLY) return FALSE;
  std::string current = StoredText();
  std::string base = mode == kTypeAppend ? current : std::string();
  std::string_view typed(text);
  size_t room = limit_ > base.size() ? limit_ - base.size() : 0;
  bool truncated = false;
  std::string accepted = Accepted(typed, room, truncated);
  if (truncated) Notify(EN_MAXTEXT);
  if (accepted.empty() && !typed.empty()) return FALSE;
  std::string changed = base + accepted;
  if (changed == current) return FALSE;
  ChangedByInput(changed, changed.size());
  return TRUE;
}

LRESULT EditControl::ReplaceSelection(const char* text) {
  std::string current = StoredText();
  size_t start = std::min(selection_start_, current.size());
  size_t end = std::min(std::max(selection_end_, start), current.size());
  size_t room =
      limit_ > current.size() - (end - start) ? limit_ - (current.size() - (end - start)) : 0;
  std::string inserted(text);
  if (inserted.size() > room) {
    inserted.resize(room);
    Notify(EN_MAXTEXT);
  }
  current.replace(start, end - start, inserted);
  ChangedByInput(current, start + inserted.size());
  return 0;
}

// A start of -1 removes the selection (the caret stays); an end of -1 means the end of text.
LRESULT EditControl::SetSelection(int start, int end) {
  size_t length = StoredText().size();
  if (start == -1) {
    selection_start_ = selection_end_;
    return 0;
  }
  size_t from = std::min(static_cast<size_t>(std::max(start, 0)), length);
  size_t to = end < 0 ? length : std::min(static_cast<size_t>(end), length);
  selection_start_ = std::min(from, to);
  selection_end_ = std::max(from, to);
  return 0;
}

LRESULT EditControl::GetSelection(WPARAM start_out, LPARAM end_out) const {
  if (start_out) *reinterpret_cast<DWORD*>(start_out) = static_cast<DWORD>(selection_start_);
  if (end_out) *reinterpret_cast<DWORD*>(end_out) = static_cast<DWORD>(selection_end_);
  if (selection_start_ > 0xFFFF || selection_end_ > 0xFFFF) return -1;
  return MAKELRESULT(selection_start_, selection_end_);
}

// Zero shows the text as typed (the control drops ES_PASSWORD); any other character masks it.
LRESULT EditControl::SetPasswordChar(WPARAM character) {
  if (character == 0) {
    SetStyle(Style() & ~ES_PASSWORD);
    return 0;
  }
  password_char_ = static_cast<char>(character);
  SetStyle(Style() | ES_PASSWORD);
  return 0;
}

}  // namespace lumora::dialog
