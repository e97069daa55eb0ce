/*
 * Checks how buttons in a dialog store and report their check state. The tests build a fresh
 * dialog from the same list of buttons, change it through the dialog functions or button messages,
 * and read the state back. Setting a check from code must not send the dialog any WM_COMMAND, so
 * the recorded notifications are expected to stay empty.
 */
#include <windows.h>
#include <winresrc.h>

#include <gtest/gtest.h>

#include "test_dialog.h"

namespace {

using lumora::DialogControlKind;
using lumora::testing::TestDialog;

// Button 4 opens a group with WS_GROUP, and 5 and 6 belong to it. Button 7 is a manual check box
// that lies outside the radio range.
std::vector<lumora::DialogControlTemplate> Buttons() {
  return {
      {1, DialogControlKind::kCheckBox, BS_AUTOCHECKBOX, "two-state", {0, 0, 50, 10}},
      {2, DialogControlKind::kCheckBox, BS_AUTO3STATE, "three-state", {0, 12, 50, 22}},
      {3, DialogControlKind::kButton, 0, "Push", {0, 24, 50, 34}},
      {4, DialogControlKind::kRadioButton, WS_GROUP, "A", {0, 36, 50, 46}},
      {5, DialogControlKind::kRadioButton, 0, "B", {0, 48, 50, 58}},
      {6, DialogControlKind::kRadioButton, 0, "C", {0, 60, 50, 70}},
      {7, DialogControlKind::kCheckBox, BS_CHECKBOX, "manual", {0, 72, 50, 82}},
  };
}

// One value to set and the value expected back, which differs where the button type lacks that
// state.
struct CheckCase {
  int id;
  UINT set;
  UINT reads;
};

TEST(ButtonCheck, KeepsTheStatesTheButtonTypeHas) {
  const CheckCase cases[] = {
      {1, BST_CHECKED, BST_CHECKED},
      {1, BST_UNCHECKED, BST_UNCHECKED},
      {1, BST_INDETERMINATE, BST_CHECKED},  // a two-state box has no grey state
      {2, BST_INDETERMINATE, BST_INDETERMINATE},
      {3, BST_CHECKED, BST_UNCHECKED},  // push buttons keep no check
      {4, BST_CHECKED, BST_CHECKED},
  };
  TestDialog dialog(Buttons());
  // The cases share one dialog and run in order: box 1 is checked, cleared, then set to the grey
  // state, which it stores as checked.
  for (const CheckCase& c : cases) {
    EXPECT_TRUE(CheckDlgButton(dialog.hwnd(), c.id, c.set));
    EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), c.id), c.reads) << c.id << " set " << c.set;
  }
  // An unknown identifier makes the setter fail and the getter answer 0.
  EXPECT_FALSE(CheckDlgButton(dialog.hwnd(), 99, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), 99), 0u);
  EXPECT_TRUE(dialog.TakeCommands().empty()) << "setting a check notifies nobody";
}

TEST(ButtonCheck, CheckRadioButtonChecksOneOfTheRangeAndClearsTheRest) {
  TestDialog dialog(Buttons());
  CheckDlgButton(dialog.hwnd(), 7, BST_CHECKED);
  // Checks 4 first, so the call below has something in the range to clear.
  CheckDlgButton(dialog.hwnd(), 4, BST_CHECKED);
  EXPECT_TRUE(CheckRadioButton(dialog.hwnd(), 4, 6, 6));
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), 4), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), 5), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), 6), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), 7), 1u) << "outside the range";
  EXPECT_TRUE(dialog.TakeCommands().empty());
}

TEST(ButtonState, ReportsCheckFocusAndPushed) {
  TestDialog dialog(Buttons());
  HWND box = dialog.item(1);
  CheckDlgButton(dialog.hwnd(), 1, BST_CHECKED);
  EXPECT_EQ(SendMessageA(box, BM_GETSTATE, 0, 0), BST_CHECKED);
  SetFocus(box);
  SendMessageA(box, BM_SETSTATE, TRUE, 0);
  // The answer combines the check with the focus and pushed bits: 1 | 8 | 4 = 13.
  EXPECT_EQ(SendMessageA(box, BM_GETSTATE, 0, 0), BST_CHECKED | BST_FOCUS | BST_PUSHED);
}

TEST(ButtonStyle, BmSetStyleChangesTheButtonType) {
  TestDialog dialog(Buttons());
  // Turns the push button into an automatic check box while it exists; the click below then checks
  // it, which a push button would not do.
  SendDlgItemMessageA(dialog.hwnd(), 3, BM_SETSTYLE, BS_AUTOCHECKBOX, TRUE);
  EXPECT_EQ(dialog.driver().ReadBack(3)->kind, "check box");
  ASSERT_TRUE(dialog.driver().Click(3));
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), 3), 1u);
}

}  // namespace
