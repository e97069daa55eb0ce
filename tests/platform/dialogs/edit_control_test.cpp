#include <windows.h>
#include <winresrc.h>

#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "test_dialog.h"

namespace {

using lumora::DialogControlKind;
using lumora::TypeMode;
using lumora::testing::Notification;
using lumora::testing::TestDialog;

constexpr int kEdit = 10;
constexpr int kNumber = 11;
constexpr int kPassword = 12;
constexpr int kMultiline = 13;
constexpr int kReadOnly = 14;

std::vector<lumora::DialogControlTemplate> Edits() {
  return {
      {kEdit, DialogControlKind::kEdit, WS_TABSTOP | ES_AUTOHSCROLL, "", {0, 0, 80, 12}},
      {kNumber, DialogControlKind::kEdit, WS_TABSTOP | ES_NUMBER, "", {0, 14, 80, 26}},
      {kPassword, DialogControlKind::kEdit, WS_TABSTOP | ES_PASSWORD, "", {0, 28, 80, 40}},
      {kMultiline, DialogControlKind::kEdit, ES_MULTILINE, "", {0, 42, 80, 80}},
      {kReadOnly, DialogControlKind::kEdit, ES_READONLY, "fixed", {0, 82, 80, 94}},
  };
}

std::string Text(HWND dialog, int id) {
  char text[128] = {};
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}

TEST(EditControl, SetTextReportsUpdateAndChangeButNotOnMultilineEdits) {
  TestDialog dialog(Edits());
  EXPECT_TRUE(SetDlgItemTextA(dialog.hwnd(), kEdit, "abc"));
  EXPECT_TRUE(SetDlgItemTextA(dialog.hwnd(), kMultiline, "line"));
  std::vector<Notification> expected = {{kEdit, EN_UPDATE}, {kEdit, EN_CHANGE}};
  EXPECT_EQ(dialog.TakeCommands(), expected);
  EXPECT_EQ(Text(dialog.hwnd(), kMultiline), "line");
  EXPECT_FALSE(SetDlgItemTextA(dialog.hwnd(), 99, "x"));
}

TEST(EditControl, NotificationsCarryTheControlWindow) {
  TestDialog dialog(Edits());
  SetDlgItemTextA(dialog.hwnd(), kEdit, "abc");
  ASSERT_EQ(dialog.record().command_windows.size(), 2u);
  EXPECT_EQ(dialog.record().command_windows[0], dialog.item(kEdit));
}

TEST(EditControl, LimitHoldsForTypingOnly) {
  TestDialog dialog(Edits());
  HWND edit = dialog.item(kEdit);
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 32767);
  SendMessageA(edit, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 5);
  SetDlgItemTextA(dialog.hwnd(), kEdit, "longer than five");
  EXPECT_EQ(Text(dialog.hwnd(), kEdit), "longer than five") << "WM_SETTEXT is not limited";
  dialog.TakeCommands();
  ASSERT_TRUE(dialog.driver().Type(kEdit, "abcdefgh"));
  EXPECT_EQ(Text(dialog.hwnd(), kEdit), "abcde");
  std::vector<Notification> expected = {
      {kEdit, EN_SETFOCUS}, {kEdit, EN_MAXTEXT}, {kEdit, EN_UPDATE}, {kEdit, EN_CHANGE}};
  EXPECT_EQ(dialog.TakeCommands(), expected);
  ASSERT_TRUE(dialog.driver().Type(kEdit, "xyz", TypeMode::kAppend));
  EXPECT_EQ(Text(dialog.hwnd(), kEdit), "abcde");
  expected = {{kEdit, EN_MAXTEXT}};
  EXPECT_EQ(dialog.TakeCommands(), expected) << "a full edit takes no more keys";
  SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

struct TypingCase {
  const char* before;
  const char* typed;
  TypeMode mode;
  const char* after;
  bool changed;
};

TEST(EditControl, NumberEditTakesDigitsOnly) {
  const TypingCase cases[] = {
      {"", "12a3", TypeMode::kReplace, "123", true},
      {"554", "abc", TypeMode::kReplace, "554", false},  // refused keys leave the selection
      {"554", "", TypeMode::kReplace, "", true},         // select all, delete
      {"55", "4x", TypeMode::kAppend, "554", true},
      {"554", "-1", TypeMode::kReplace, "1", true},
  };
  for (const TypingCase& c : cases) {
    TestDialog dialog(Edits());
    SetDlgItemTextA(dialog.hwnd(), kNumber, c.before);
    dialog.driver().Focus(kNumber);
    dialog.TakeCommands();
    ASSERT_TRUE(dialog.driver().Type(kNumber, c.typed, c.mode));
    EXPECT_EQ(Text(dialog.hwnd(), kNumber), c.after) << c.before << " + " << c.typed;
    std::vector<Notification> changes = {{kNumber, EN_UPDATE}, {kNumber, EN_CHANGE}};
    EXPECT_EQ(dialog.TakeCommands(), c.changed ? changes : std::vector<Notification>{}) << c.typed;
  }
}

TEST(EditControl, ReadOnlyEditTakesNoTyping) {
  TestDialog dialog(Edits());
  EXPECT_FALSE(dialog.driver().Type(kReadOnly, "new"));
  EXPECT_EQ(Text(dialog.hwnd(), kReadOnly), "fixed");
  SendDlgItemMessageA(dialog.hwnd(), kReadOnly, EM_SETREADONLY, FALSE, 0);
  EXPECT_TRUE(dialog.driver().Type(kReadOnly, "new"));
  EXPECT_EQ(Text(dialog.hwnd(), kReadOnly), "new");
}

TEST(EditControl, ReplaceSelectionAndModifiedFlag) {
  TestDialog dialog(Edits());
  HWND edit = dialog.item(kEdit);
  SetDlgItemTextA(dialog.hwnd(), kEdit, "hello world");
  EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  SendMessageA(edit, EM_SETSEL, 0, 5);
  DWORD start = 0, end = 0;
  EXPECT_EQ(SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end)),
            MAKELRESULT(0, 5));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 5u);
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("HELLO"));
  EXPECT_EQ(Text(dialog.hwnd(), kEdit), "HELLO world");
  EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELRESULT(5, 5));
  SendMessageA(edit, EM_SETSEL, 6, -1);
  EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELRESULT(6, 11));
  EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  SetDlgItemTextA(dialog.hwnd(), kEdit, "reset");
  EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
}

TEST(EditControl, PasswordEditKeepsItsTextFromOtherThreads) {
  TestDialog dialog(Edits());
  SetDlgItemTextA(dialog.hwnd(), kPassword, "hunter2");
  EXPECT_EQ(Text(dialog.hwnd(), kPassword), "hunter2") << "the owner reads it";
  EXPECT_EQ(SendDlgItemMessageA(dialog.hwnd(), kPassword, EM_GETPASSWORDCHAR, 0, 0), '*');
  std::string seen = "unset";
  UINT copied = 99;
  std::thread other([&] {
    char text[32] = "junk";
    copied = GetDlgItemTextA(dialog.hwnd(), kPassword, text, sizeof(text));
    seen = text;
  });
  other.join();
  EXPECT_EQ(copied, 0u);
  EXPECT_EQ(seen, "");
  SendDlgItemMessageA(dialog.hwnd(), kPassword, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_EQ(SendDlgItemMessageA(dialog.hwnd(), kPassword, EM_GETPASSWORDCHAR, 0, 0), 0);
  EXPECT_FALSE(dialog.driver().ReadBack(kPassword)->password);
}

struct IntCase {
  const char* text;
  UINT signed_value;
  bool signed_ok;
  UINT unsigned_value;
  bool unsigned_ok;
};

TEST(DialogItemInt, ReadsSignedAndUnsignedNumbersAsWindows) {
  const IntCase cases[] = {
      {"42", 42, true, 42, true},
      {"  -17", static_cast<UINT>(-17), true, 0, false},
      {" 7 ", 7, true, 7, true},
      {"12abc", 0, false, 0, false},
      {"", 0, false, 0, false},
      {"-", 0, false, 0, false},
      {"+5", 0, false, 0, false},
      {"2147483647", 2147483647u, true, 2147483647u, true},
      {"2147483648", 0, false, 2147483648u, true},
      {"-2147483648", static_cast<UINT>(INT_MIN), true, 0, false},
      {"-2147483649", 0, false, 0, false},
      {"4294967295", 0, false, 4294967295u, true},
      {"4294967296", 0, false, 0, false},
      {"99999999999999999999", 0, false, 0, false},
  };
  TestDialog dialog(Edits());
  for (const IntCase& c : cases) {
    SetDlgItemTextA(dialog.hwnd(), kEdit, c.text);
    BOOL translated = 2;
    EXPECT_EQ(GetDlgItemInt(dialog.hwnd(), kEdit, &translated, TRUE), c.signed_value) << c.text;
    EXPECT_EQ(translated, c.signed_ok ? TRUE : FALSE) << c.text;
    translated = 2;
    EXPECT_EQ(GetDlgItemInt(dialog.hwnd(), kEdit, &translated, FALSE), c.unsigned_value) << c.text;
    EXPECT_EQ(translated, c.unsigned_ok ? TRUE : FALSE) << c.text;
  }
  EXPECT_EQ(GetDlgItemInt(dialog.hwnd(), kEdit, nullptr, TRUE), 0u);
  BOOL translated = TRUE;
  EXPECT_EQ(GetDlgItemInt(dialog.hwnd(), 99, &translated, TRUE), 0u);
  EXPECT_FALSE(translated);
}

TEST(DialogItemInt, WritesSignedOrUnsignedText) {
  TestDialog dialog(Edits());
  EXPECT_TRUE(SetDlgItemInt(dialog.hwnd(), kEdit, static_cast<UINT>(-5), TRUE));
  EXPECT_EQ(Text(dialog.hwnd(), kEdit), "-5");
  EXPECT_TRUE(SetDlgItemInt(dialog.hwnd(), kEdit, static_cast<UINT>(-5), FALSE));
  EXPECT_EQ(Text(dialog.hwnd(), kEdit), "4294967291");
  EXPECT_TRUE(SetDlgItemInt(dialog.hwnd(), kEdit, 554, FALSE));
  EXPECT_EQ(Text(dialog.hwnd(), kEdit), "554");
  std::vector<Notification> expected = {{kEdit, EN_UPDATE}, {kEdit, EN_CHANGE}, {kEdit, EN_UPDATE},
                                        {kEdit, EN_CHANGE}, {kEdit, EN_UPDATE}, {kEdit, EN_CHANGE}};
  EXPECT_EQ(dialog.TakeCommands(), expected);
}

TEST(DialogItemText, TruncatesToTheBufferAndEmptiesItForAMissingControl) {
  TestDialog dialog(Edits());
  SetDlgItemTextA(dialog.hwnd(), kEdit, "abcdef");
  char text[4] = "xyz";
  EXPECT_EQ(GetDlgItemTextA(dialog.hwnd(), kEdit, text, sizeof(text)), 3u);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(GetDlgItemTextA(dialog.hwnd(), 99, text, sizeof(text)), 0u);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(GetWindowTextLengthA(dialog.item(kEdit)), 6);
}

}  // namespace
