/*
 * Drives a dialog as a user would, by typing, clicking, picking and sliding, and checks the
 * notifications the dialog receives as well as the resulting control state. Page describes the
 * controls and Fill gives them items, a range and initial checks. Tests act through the dialog's
 * driver and then compare the recorded commands and scrolls, the controls themselves or the
 * driver's text dump. The last test checks that password text stays out of the dump and the debug
 * output.
 */
#include <windows.h>
#include <winresrc.h>
#include <commctrl.h>
#include <debugapi.h>

#include <gtest/gtest.h>

#include <functional>

#include "test_dialog.h"

namespace {

using lumora::DialogControlKind;
using lumora::DialogDriver;
using lumora::TypeMode;
using lumora::testing::Notification;
using lumora::testing::TestDialog;

// Named identifiers for the controls of Page, so the expected notifications can be read without a
// lookup.
enum : int {
  kName = 100,
  kHost = 101,
  kStretch = 102,
  kRadioA = 103,
  kRadioB = 104,
  kRadioC = 105,
  kFlip = 106,
  kSize = 107,
  kNotifying = 108,
  kQuiet = 109,
  kLevel = 110,
  kStart = 111,
  kPath = 112,
  kPassword = 113,
  kTriState = 114,
  kOtherA = 115,
  kOtherB = 116,
};

// The radio buttons form three groups, each opened by WS_GROUP: A to C, Flip alone, and Other A
// with Other B. The combo box after Flip also has WS_GROUP, which ends Flip's group. The two list
// boxes differ in LBS_NOTIFY, so only kNotifying reports a selection change.
std::vector<lumora::DialogControlTemplate> Page() {
  return {
      {kName, DialogControlKind::kEdit, WS_TABSTOP, "", {0, 0, 80, 12}},
      {kHost, DialogControlKind::kEdit, WS_TABSTOP, "", {0, 14, 80, 26}},
      {kStretch, DialogControlKind::kCheckBox, WS_TABSTOP, "Stretch", {0, 28, 80, 38}},
      {kRadioA, DialogControlKind::kRadioButton, WS_GROUP | WS_TABSTOP, "A", {0, 40, 30, 50}},
      {kRadioB, DialogControlKind::kRadioButton, 0, "B", {30, 40, 60, 50}},
      {kRadioC, DialogControlKind::kRadioButton, 0, "C", {60, 40, 90, 50}},
      {kFlip, DialogControlKind::kRadioButton, WS_GROUP, "Flip", {0, 52, 80, 62}},
      {kSize, DialogControlKind::kComboBox, WS_GROUP | CBS_DROPDOWNLIST, "", {0, 64, 80, 120}},
      {kNotifying, DialogControlKind::kListBox, LBS_NOTIFY, "", {90, 0, 150, 40}},
      {kQuiet, DialogControlKind::kListBox, 0, "", {90, 42, 150, 80}},
      {kLevel, DialogControlKind::kSlider, 0, "", {90, 82, 150, 92}},
      {kStart, DialogControlKind::kButton, WS_DISABLED, "Start", {90, 94, 150, 106}},
      {kPath, DialogControlKind::kComboBox, CBS_DROPDOWN, "", {90, 108, 150, 140}},
      {kPassword, DialogControlKind::kEdit, ES_PASSWORD, "", {0, 122, 80, 134}},
      {kTriState, DialogControlKind::kCheckBox, BS_AUTO3STATE, "Tri", {0, 136, 80, 146}},
      {kOtherA, DialogControlKind::kRadioButton, WS_GROUP, "Other A", {90, 142, 150, 150}},
      {kOtherB, DialogControlKind::kRadioButton, 0, "Other B", {90, 152, 150, 160}},
  };
}

// Gives both combo boxes and both list boxes the same three items, so "VGA" is index 1 and 2 is
// the last valid index. One button in each radio group starts checked, which shows whether a click
// clears buttons outside its own group.
void Fill(HWND dialog) {
  for (const char* size : {"QVGA", "VGA", "4VGA"}) {
    SendDlgItemMessageA(dialog, kSize, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
    SendDlgItemMessageA(dialog, kNotifying, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
    SendDlgItemMessageA(dialog, kQuiet, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
    SendDlgItemMessageA(dialog, kPath, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
  }
  // The range is packed as low and high word, here 0 to 10.
  SendDlgItemMessageA(dialog, kLevel, TBM_SETRANGE, TRUE, MAKELONG(0, 10));
  CheckRadioButton(dialog, kRadioA, kRadioC, kRadioA);
  CheckDlgButton(dialog, kFlip, BST_CHECKED);
  CheckDlgButton(dialog, kOtherA, BST_CHECKED);
}

// One driver action with its expected result. A refused action may still have moved the focus, so
// notifications are compared for failures too.
struct ActionStep {
  const char* what;
  std::function<bool(DialogDriver&)> act;
  bool accepted;
  std::vector<Notification> commands;
  std::vector<Notification> scrolls;
};

// Each action in turn, with the notifications Windows gives the dialog for it: the control
// that loses the focus reports first, the one that gains it next, then the action itself.
TEST(DialogDriver, EachActionGivesWindowsNotificationsInOrder) {
  TestDialog dialog(Page());
  Fill(dialog.hwnd());
  // Throws away whatever creating and filling the dialog reported, so the first step starts from
  // an empty record.
  dialog.TakeCommands();
  DialogDriver driver = dialog.driver();
  // The steps share one dialog and depend on their order, since each begins with the focus its
  // predecessor left. "append" has no EN_SETFOCUS because "type" already focused the field, and
  // the second slide has no focus change for the same reason. "pick past the end" moves the focus
  // from kPath to kSize before it fails, so the next failed pick on kSize reports nothing.
  const ActionStep steps[] = {
      {"type",
       [](DialogDriver& d) { return d.Type(kName, "cam"); },
       true,
       {{kName, EN_SETFOCUS}, {kName, EN_UPDATE}, {kName, EN_CHANGE}},
       {}},
      {"append",
       [](DialogDriver& d) { return d.Type(kName, "-7", TypeMode::kAppend); },
       true,
       {{kName, EN_UPDATE}, {kName, EN_CHANGE}},
       {}},
      {"focus",
       [](DialogDriver& d) { return d.Focus(kHost); },
       true,
       {{kName, EN_KILLFOCUS}, {kHost, EN_SETFOCUS}},
       {}},
      {"click check box",
       [](DialogDriver& d) { return d.Click(kStretch); },
       true,
       {{kHost, EN_KILLFOCUS}, {kStretch, BN_CLICKED}},
       {}},
      {"click radio",
       [](DialogDriver& d) { return d.Click(kRadioC); },
       true,
       {{kRadioC, BN_CLICKED}},
       {}},
      {"pick combo",
       [](DialogDriver& d) { return d.Pick(kSize, 2); },
       true,
       {{kSize, CBN_SETFOCUS}, {kSize, CBN_SELCHANGE}},
       {}},
      {"pick list",
       [](DialogDriver& d) { return d.Pick(kNotifying, std::string_view("VGA")); },
       true,
       {{kSize, CBN_KILLFOCUS}, {kNotifying, LBN_SETFOCUS}, {kNotifying, LBN_SELCHANGE}},
       {}},
      {"pick quiet list",
       [](DialogDriver& d) { return d.Pick(kQuiet, 0); },
       true,
       {{kNotifying, LBN_KILLFOCUS}, {kQuiet, LBN_SETFOCUS}},
       {}},
      {"slide",
       [](DialogDriver& d) { return d.Slide(kLevel, 7); },
       true,
       {{kQuiet, LBN_KILLFOCUS}},
       {{TB_THUMBTRACK, 7}, {TB_THUMBPOSITION, 7}, {TB_ENDTRACK, 0}}},
      {"slide past the end",
       [](DialogDriver& d) { return d.Slide(kLevel, 50); },
       true,
       {},
       {{TB_THUMBTRACK, 10}, {TB_THUMBPOSITION, 10}, {TB_ENDTRACK, 0}}},
      {"type into combo",
       [](DialogDriver& d) { return d.Type(kPath, "C:\\rec"); },
       true,
       {{kPath, CBN_SETFOCUS}, {kPath, CBN_EDITUPDATE}, {kPath, CBN_EDITCHANGE}},
       {}},
      {"click disabled", [](DialogDriver& d) { return d.Click(kStart); }, false, {}, {}},
      {"type into check box", [](DialogDriver& d) { return d.Type(kStretch, "x"); }, false, {}, {}},
      {"type into drop-down list",
       [](DialogDriver& d) { return d.Type(kSize, "x"); },
       false,
       {},
       {}},
      {"pick past the end",
       [](DialogDriver& d) { return d.Pick(kSize, 9); },
       false,
       {{kPath, CBN_KILLFOCUS}, {kSize, CBN_SETFOCUS}},
       {}},
      {"pick missing text",
       [](DialogDriver& d) { return d.Pick(kSize, std::string_view("XGA")); },
       false,
       {},
       {}},
      {"missing control", [](DialogDriver& d) { return d.Focus(999); }, false, {}, {}},
  };
  for (const ActionStep& step : steps) {
    EXPECT_EQ(step.act(driver), step.accepted) << step.what;
    // Taking the commands also clears them, so the next step is compared with its own
    // notifications alone.
    EXPECT_EQ(dialog.TakeCommands(), step.commands)
        << step.what << ": " << lumora::testing::Describe(dialog.record().commands);
    EXPECT_EQ(dialog.TakeScrolls(), step.scrolls) << step.what;
  }
  char name[16] = {};
  GetDlgItemTextA(dialog.hwnd(), kName, name, sizeof(name));
  // "cam" was typed first and "-7" was then appended to it.
  EXPECT_STREQ(name, "cam-7");
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), kStretch), 1u);
  // The pick of index 2 is still in place: the later picks of index 9 and of "XGA" were refused
  // and changed nothing.
  EXPECT_EQ(SendDlgItemMessageA(dialog.hwnd(), kSize, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendDlgItemMessageA(dialog.hwnd(), kPath, CB_GETCURSEL, 0, 0), CB_ERR)
      << "typing leaves no item selected";
  // The slide to 50 was accepted but held to the end of the range.
  EXPECT_EQ(SendDlgItemMessageA(dialog.hwnd(), kLevel, TBM_GETPOS, 0, 0), 10);
}

TEST(DialogDriver, AutomaticRadioButtonUnchecksOnlyItsOwnGroup) {
  TestDialog dialog(Page());
  Fill(dialog.hwnd());
  ASSERT_TRUE(dialog.driver().Click(kRadioB));
  // A was checked by Fill and loses its check when B is clicked.
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), kRadioA), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), kRadioB), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), kRadioC), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), kFlip), 1u)
      << "the next WS_GROUP starts another group";
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), kOtherA), 1u);
  ASSERT_TRUE(dialog.driver().Click(kOtherB));
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), kOtherA), 0u);
  // The click in the other group leaves B as it was.
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), kRadioB), 1u);
}

TEST(DialogDriver, ClickingCyclesCheckBoxes) {
  TestDialog dialog(Page());
  // The expected state after each click, starting from unchecked: on, off, on.
  const UINT two_state[] = {1, 0, 1};
  // The three-state box passes through the grey state 2 between checked and unchecked.
  const UINT three_state[] = {1, 2, 0, 1};
  for (UINT expected : two_state) {
    dialog.driver().Click(kStretch);
    EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), kStretch), expected);
  }
  for (UINT expected : three_state) {
    dialog.driver().Click(kTriState);
    EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), kTriState), expected);
  }
}

TEST(DialogDriver, DumpShowsEveryControlOnALine) {
  TestDialog dialog({
      {1, DialogControlKind::kEdit, 0, "cam-7", {0, 0, 10, 10}},
      {2, DialogControlKind::kCheckBox, 0, "Stretch", {0, 0, 10, 10}},
      {3, DialogControlKind::kComboBox, CBS_DROPDOWNLIST, "", {0, 0, 10, 10}},
      {4, DialogControlKind::kSlider, 0, "", {0, 0, 10, 10}},
      {5, DialogControlKind::kButton, WS_DISABLED, "Start", {0, 0, 10, 10}},
      {6, DialogControlKind::kEdit, ES_PASSWORD, "", {0, 0, 10, 10}},
      {7, DialogControlKind::kListBox, 0, "", {0, 0, 10, 10}},
  });
  HWND hwnd = dialog.hwnd();
  SendDlgItemMessageA(hwnd, 3, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("QVGA"));
  // The quotation marks in this item show that the dump escapes them, both in the current text and
  // in the item list.
  SendDlgItemMessageA(hwnd, 3, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("VGA \"wide\""));
  // Selects the second item, which also becomes the text shown for the combo box.
  SendDlgItemMessageA(hwnd, 3, CB_SETCURSEL, 1, 0);
  SendDlgItemMessageA(hwnd, 4, TBM_SETRANGE, TRUE, MAKELONG(0, 10));
  SendDlgItemMessageA(hwnd, 4, TBM_SETPOS, TRUE, 4);
  CheckDlgButton(hwnd, 2, BST_CHECKED);
  SetDlgItemTextA(hwnd, 6, "hunter2");
  // Puts the word "focused" on the line of control 1.
  dialog.driver().Focus(1);
  // A line holds the identifier, kind and text, followed by the properties that apply to the
  // control. The password appears as seven asterisks, one for each character, and the list box
  // without a selection reports -1.
  EXPECT_EQ(dialog.driver().Dump(),
            "1 edit \"cam-7\" focused\n"
            "2 check box \"Stretch\" checked=1\n"
            "3 combo box \"VGA \\\"wide\\\"\" selection=1 items=[\"QVGA\", \"VGA \\\"wide\\\"\"]\n"
            "4 slider position=4 range=0..10\n"
            "5 button \"Start\" disabled\n"
            "6 edit \"*******\" password\n"
            "7 list box selection=-1 items=[]\n");
}

TEST(DialogDriver, PasswordTextNeverReachesTheDebuggerOutputOrTheDump) {
  TestDialog dialog(Page());
  // Capturing must begin before the typing, so the log lines of both actions are included.
  lumora::platform::DebugOutputCapture capture;
  ASSERT_TRUE(dialog.driver().Type(kPassword, "hunter2"));
  ASSERT_TRUE(dialog.driver().Type(kName, "visible"));
  char owner_view[16] = {};
  // The program that owns the dialog still reads the real text; the masking applies to what the
  // driver reports.
  GetDlgItemTextA(dialog.hwnd(), kPassword, owner_view, sizeof(owner_view));
  EXPECT_STREQ(owner_view, "hunter2");
  std::optional<lumora::ControlState> state = dialog.driver().ReadBack(kPassword);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->text, "*******");
  EXPECT_TRUE(state->password);
  EXPECT_EQ(dialog.driver().Dump().find("hunter2"), std::string::npos);
  // Proves that the capture works; without it, the absence of the password below could simply mean
  // that nothing was logged.
  EXPECT_TRUE(capture.Contains("\"visible\"")) << "the driver does log its actions";
  EXPECT_TRUE(capture.Contains("\"*******\""));
  EXPECT_FALSE(capture.Contains("hunter2"));
}

}  // namespace
