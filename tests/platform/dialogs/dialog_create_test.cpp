/*
 * Checks the life of a dialog from template to destruction: creation and WM_INITDIALOG, the
 * controls made from the template, how the dialog procedure's answers are passed on, and closing,
 * ending and keyboard order. Most tests build a TestDialog, whose record counts messages and
 * collects notifications. Those that need their own procedure or template register it for a new
 * module instance and unregister it at the end.
 */
#include <windows.h>
#include <winresrc.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "test_dialog.h"
#include "test_module_instance.h"

namespace {

using lumora::DialogControlKind;
using lumora::testing::TestDialog;

// One control of each kind, in an order the tests rely on. 101 is the first tab stop because the
// label before it has no WS_TABSTOP. WS_GROUP on 103 and 105 makes 103 and 104 one radio group.
std::vector<lumora::DialogControlTemplate> EveryKind() {
  return {
      {100, DialogControlKind::kStatic, 0, "Name:", {5, 5, 40, 15}},
      {101, DialogControlKind::kEdit, WS_TABSTOP | ES_AUTOHSCROLL, "hello", {45, 5, 150, 17}},
      {102, DialogControlKind::kCheckBox, WS_TABSTOP, "Stretch", {5, 20, 80, 30}},
      {103, DialogControlKind::kRadioButton, WS_GROUP | WS_TABSTOP, "One", {5, 35, 50, 45}},
      {104, DialogControlKind::kRadioButton, 0, "Two", {55, 35, 100, 45}},
      {105, DialogControlKind::kGroupBox, WS_GROUP, "Output", {0, 50, 190, 90}},
      {106, DialogControlKind::kComboBox, WS_TABSTOP | CBS_DROPDOWN, "typed", {5, 60, 100, 120}},
      {107, DialogControlKind::kListBox, WS_TABSTOP | LBS_NOTIFY, "", {105, 60, 180, 100}},
      {108, DialogControlKind::kSlider, WS_TABSTOP, "", {5, 100, 100, 110}},
      {IDOK, DialogControlKind::kButton, WS_TABSTOP | BS_DEFPUSHBUTTON, "OK", {100, 120, 150, 135}},
  };
}

TEST(CreateDialogParam, SendsInitDialogWithTheParameterAndTheFirstTabStop) {
  TestDialog dialog(EveryKind());
  ASSERT_NE(dialog.hwnd(), nullptr);
  EXPECT_EQ(dialog.record().init_count, 1);
  // TestDialog passes the address of its record as the creation parameter, and it must arrive
  // unchanged.
  EXPECT_EQ(dialog.record().init_param, reinterpret_cast<LPARAM>(&dialog.record()));
  // WM_INITDIALOG names the control that would get the focus; the label 100 is passed over.
  EXPECT_EQ(dialog.record().init_focus, dialog.item(101));
  EXPECT_EQ(GetFocus(), nullptr) << "a procedure answering FALSE sets the focus itself";
}

TEST(CreateDialogParam, MakesEveryControlAChildWithItsIdentifierKindAndText) {
  TestDialog dialog(EveryKind());
  struct Expected {
    int id;
    const char* kind;
    const char* text;
  };
  const Expected expected[] = {
      {100, "static", "Name:"},     {101, "edit", "hello"},       {102, "check box", "Stretch"},
      {103, "radio button", "One"}, {104, "radio button", "Two"}, {105, "group box", "Output"},
      {106, "combo box", "typed"},  {107, "list box", ""},        {108, "slider", ""},
      {IDOK, "button", "OK"},
  };
  // The states come back in template order, so they can be compared by index.
  std::vector<lumora::ControlState> states = dialog.driver().ReadBack();
  // Stops here on a different count, since the loop indexes both lists.
  ASSERT_EQ(states.size(), std::size(expected));
  for (size_t i = 0; i < states.size(); ++i) {
    EXPECT_EQ(states[i].id, expected[i].id);
    EXPECT_EQ(states[i].kind, expected[i].kind) << expected[i].id;
    EXPECT_EQ(states[i].text, expected[i].text) << expected[i].id;
    HWND control = dialog.item(expected[i].id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), dialog.hwnd());
    EXPECT_EQ(GetDlgCtrlID(control), expected[i].id);
  }
  EXPECT_EQ(dialog.item(999), nullptr);
}

TEST(CreateDialogParam, AnInitDialogAnswerOfTrueFocusesTheFirstTabStop) {
  TestDialog dialog(EveryKind(), TRUE);
  EXPECT_EQ(GetFocus(), dialog.item(101));
  // Setting the focus after WM_INITDIALOG already notifies the dialog, so this one entry is
  // expected before a test does anything.
  std::vector<lumora::testing::Notification> expected = {{101, EN_SETFOCUS}};
  EXPECT_EQ(dialog.TakeCommands(), expected);
}

TEST(CreateDialogParam, FailsForAMissingTemplateOrAChildWithoutParent) {
  HINSTANCE module = lumora::testing::NewTestInstance();
  // Clears the error first, so the code checked below must come from this call.
  SetLastError(0);
  EXPECT_EQ(CreateDialogParamA(module, MAKEINTRESOURCEA(77), nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  // A child dialog needs a parent. Creation fails before WM_INITDIALOG, so the record stays at
  // zero.
  TestDialog child(EveryKind(), FALSE, WS_CHILD);
  EXPECT_EQ(child.hwnd(), nullptr);
  EXPECT_EQ(child.record().init_count, 0);
}

TEST(CreateDialogParam, ChildDialogLivesInsideItsParent) {
  TestDialog parent({});
  ASSERT_NE(parent.hwnd(), nullptr);
  HINSTANCE module = lumora::testing::NewTestInstance();
  const lumora::DialogControlTemplate controls[] = {
      {1, DialogControlKind::kEdit, 0, "", {0, 0, 10, 10}}};
  lumora::DialogTemplate page = {"", WS_CHILD | DS_CONTROL, {0, 0, 100, 50}, controls, 1};
  ASSERT_TRUE(lumora::RegisterDialogTemplate(module, MAKEINTRESOURCEA(2), page));
  // A null dialog procedure is allowed; the dialog then has default handling only.
  HWND child = CreateDialogParamA(module, MAKEINTRESOURCEA(2), parent.hwnd(), nullptr, 0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), parent.hwnd());
  // Destroying the parent takes the child dialog with it, so the child is not destroyed
  // separately.
  DestroyWindow(parent.hwnd());
  EXPECT_FALSE(IsWindow(child));
  lumora::UnregisterModuleResources(module);
}

TEST(DestroyWindow, SendsWmDestroyToTheProcedureAndTakesTheControls) {
  TestDialog dialog(EveryKind());
  // The handle is kept because the control can no longer be looked up once its dialog is gone.
  HWND edit = dialog.item(101);
  ASSERT_TRUE(IsWindow(edit));
  ASSERT_TRUE(DestroyWindow(dialog.hwnd()));
  EXPECT_EQ(dialog.record().destroy_count, 1);
  EXPECT_FALSE(IsWindow(edit));
}

// Handles WM_APP by leaving its real answer in DWLP_MSGRESULT and returning TRUE, which means no
// more than "handled". For WM_INITDIALOG the return value is itself the answer.
INT_PTR CALLBACK AnsweringProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) {
    SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 4242);
    return TRUE;
  }
  if (message == WM_INITDIALOG) return 77;
  return FALSE;
}

TEST(DefDlgProc, AnswersWithDwlpMsgResultForAHandledMessage) {
  HINSTANCE module = lumora::testing::NewTestInstance();
  lumora::DialogTemplate empty = {"", WS_POPUP, {0, 0, 10, 10}, nullptr, 0};
  ASSERT_TRUE(lumora::RegisterDialogTemplate(module, MAKEINTRESOURCEA(3), empty));
  HWND dialog = CreateDialogParamA(module, MAKEINTRESOURCEA(3), nullptr, AnsweringProc, 0);
  ASSERT_NE(dialog, nullptr);
  // The sender gets the stored 4242, not the TRUE that the procedure returned.
  EXPECT_EQ(SendMessageA(dialog, WM_APP, 0, 0), 4242);
  EXPECT_EQ(SendMessageA(dialog, WM_INITDIALOG, 0, 0), 77) << "WM_INITDIALOG answers directly";
  // The procedure returns FALSE here, so the earlier 4242 must not leak into this answer.
  EXPECT_EQ(SendMessageA(dialog, WM_APP + 1, 0, 0), 0);
  DestroyWindow(dialog);
  lumora::UnregisterModuleResources(module);
}

TEST(DefDlgProc, CloseClicksCancel) {
  TestDialog dialog({{IDCANCEL, DialogControlKind::kButton, 0, "Cancel", {0, 0, 40, 12}}});
  SendMessageA(dialog.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(dialog.hwnd())) << "a dialog is not destroyed by WM_CLOSE";
  // The cancel click reaches the dialog through the message queue, so the queue is emptied before
  // the notifications are checked.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  std::vector<lumora::testing::Notification> expected = {{IDCANCEL, BN_CLICKED}};
  EXPECT_EQ(dialog.TakeCommands(), expected);
}

TEST(EndDialog, MarksTheDialogEndedWithItsResult) {
  TestDialog dialog(EveryKind());
  INT_PTR result = 0;
  // Before EndDialog the driver reports the dialog as still running.
  EXPECT_FALSE(dialog.driver().Ended(&result));
  EXPECT_TRUE(EndDialog(dialog.hwnd(), IDOK));
  // EndDialog marks the dialog and keeps the result; this test has no modal loop that would pick
  // it up.
  EXPECT_TRUE(dialog.driver().Ended(&result));
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(EndDialog(dialog.item(101), IDOK)) << "a control is no dialog";
}

TEST(GetNextDlgTabItem, WalksTheReachableTabStopsInTemplateOrderAndWraps) {
  TestDialog dialog(EveryKind());
  EnableWindow(dialog.item(106), FALSE);
  // Starting from null gives the first tab stop. The walk skips 104 and 105, which lack
  // WS_TABSTOP, and the disabled 106, and after IDOK it returns to 101.
  const int forward[] = {101, 102, 103, 107, 108, IDOK, 101};
  HWND at = nullptr;
  for (int id : forward) {
    at = GetNextDlgTabItem(dialog.hwnd(), at, FALSE);
    EXPECT_EQ(at, dialog.item(id)) << id;
  }
  // Walking backwards from the first stop wraps to the last.
  EXPECT_EQ(GetNextDlgTabItem(dialog.hwnd(), dialog.item(101), TRUE), dialog.item(IDOK));
  // The group runs from 103 up to the next WS_GROUP at 105, so the two radio buttons lead to each
  // other. Tab stops play no part: 104 has none.
  EXPECT_EQ(GetNextDlgGroupItem(dialog.hwnd(), dialog.item(103), FALSE), dialog.item(104));
  EXPECT_EQ(GetNextDlgGroupItem(dialog.hwnd(), dialog.item(104), FALSE), dialog.item(103));
}

TEST(EnableWindow, ReportsThePreviousStateAndDisablesTheControl) {
  TestDialog dialog(EveryKind());
  HWND edit = dialog.item(101);
  EXPECT_TRUE(IsWindowEnabled(edit));
  // EnableWindow returns whether the window was disabled before, not whether the call worked, so
  // FALSE is the right answer for an enabled control.
  EXPECT_FALSE(EnableWindow(edit, FALSE)) << "was enabled";
  EXPECT_FALSE(IsWindowEnabled(edit));
  EXPECT_TRUE(EnableWindow(edit, FALSE)) << "was disabled";
  EXPECT_TRUE(EnableWindow(edit, TRUE));
  EXPECT_TRUE(IsWindowEnabled(edit));
  TestDialog disabled({{5, DialogControlKind::kEdit, WS_DISABLED, "", {0, 0, 10, 10}}});
  EXPECT_FALSE(IsWindowEnabled(disabled.item(5)));
}

TEST(CommonControls, InitCommonControlsExChecksTheStructureSize) {
  INITCOMMONCONTROLSEX good = {sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  // The size field does not match the structure, so the call is refused although the class flags
  // are valid.
  INITCOMMONCONTROLSEX bad = {3, ICC_BAR_CLASSES};
  EXPECT_TRUE(InitCommonControlsEx(&good));
  EXPECT_FALSE(InitCommonControlsEx(&bad));
  EXPECT_FALSE(InitCommonControlsEx(nullptr));
  InitCommonControls();
  HWND slider = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(slider, nullptr);
  // A new slider has the range 0 to 100 until TBM_SETRANGE changes it.
  EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), 100);
  DestroyWindow(slider);
}

}  // namespace
