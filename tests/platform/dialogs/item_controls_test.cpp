// The item messages of combo boxes and list boxes: one script of messages and Windows'
// answers, run against both controls with their own message numbers.
#include <windows.h>
#include <winresrc.h>

#include <gtest/gtest.h>

#include "test_dialog.h"

namespace {

using lumora::DialogControlKind;
using lumora::testing::TestDialog;

enum class Op {
  kAdd,
  kInsert,
  kDelete,
  kReset,
  kCount,
  kTextLength,
  kSetSel,
  kGetSel,
  kFindExact,
  kFind,
  kSelectString,
  kSetData,
  kGetData
};

struct Step {
  Op op;
  WPARAM wparam;
  const char* text;  // or the item data for kSetData
  LRESULT answer;
};

struct Messages {
  const char* name;
  DialogControlKind kind;
  DWORD style;
  UINT codes[13];
  LRESULT error;
};

const Messages kCombo = {
    "combo box",
    DialogControlKind::kComboBox,
    CBS_DROPDOWN,
    {CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCOUNT, CB_GETLBTEXTLEN,
     CB_SETCURSEL, CB_GETCURSEL, CB_FINDSTRINGEXACT, CB_FINDSTRING, CB_SELECTSTRING, CB_SETITEMDATA,
     CB_GETITEMDATA},
    CB_ERR};
const Messages kList = {"list box",
                        DialogControlKind::kListBox,
                        LBS_NOTIFY,
                        {LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,
                         LB_GETCOUNT, LB_GETTEXTLEN, LB_SETCURSEL, LB_GETCURSEL, LB_FINDSTRINGEXACT,
                         LB_FINDSTRING, LB_SELECTSTRING, LB_SETITEMDATA, LB_GETITEMDATA},
                        LB_ERR};

constexpr LRESULT kErr = -1;  // CB_ERR and LB_ERR
constexpr WPARAM kAll = static_cast<WPARAM>(-1);

const Step kScript[] = {
    {Op::kCount, 0, nullptr, 0},
    {Op::kGetSel, 0, nullptr, kErr},
    {Op::kAdd, 0, "beta", 0},
    {Op::kAdd, 0, "alpha", 1},  // unsorted: at the end
    {Op::kInsert, 0, "zero", 0},
    {Op::kInsert, kAll, "end", 3},  // -1: at the end
    {Op::kInsert, 9, "far", kErr},  // past the end
    {Op::kCount, 0, nullptr, 4},
    {Op::kFindExact, kAll, "ALPHA", 2},  // without regard to case
    {Op::kFindExact, 2, "alpha", 2},     // starts after 2 and wraps back to it
    {Op::kFindExact, kAll, "alp", kErr},
    {Op::kFind, kAll, "AL", 2},  // prefix
    {Op::kFind, 2, "e", 3},
    {Op::kSetSel, 2, nullptr, 2},
    {Op::kGetSel, 0, nullptr, 2},
    {Op::kTextLength, 2, nullptr, 5},
    {Op::kTextLength, 7, nullptr, kErr},
    {Op::kDelete, 0, nullptr, 3},  // answers the items left; the selection follows
    {Op::kGetSel, 0, nullptr, 1},
    {Op::kDelete, 1, nullptr, 2},  // the selected item goes: nothing selected
    {Op::kGetSel, 0, nullptr, kErr},
    {Op::kSelectString, kAll, "en", 1},
    {Op::kGetSel, 0, nullptr, 1},
    {Op::kSelectString, kAll, "zz", kErr},
    {Op::kGetSel, 0, nullptr, 1},     // a failed search keeps the selection
    {Op::kSetSel, 5, nullptr, kErr},  // out of range clears the selection
    {Op::kGetSel, 0, nullptr, kErr},
    {Op::kSetSel, kAll, nullptr, kErr},  // -1 clears and answers the error value too
    {Op::kSetData, 1, reinterpret_cast<const char*>(1234), TRUE},
    {Op::kGetData, 1, nullptr, 1234},
    {Op::kGetData, 0, nullptr, 0},
    {Op::kGetData, 9, nullptr, kErr},
    {Op::kSetData, 9, nullptr, kErr},
    {Op::kDelete, 9, nullptr, kErr},
    {Op::kReset, 0, nullptr, 0},
    {Op::kCount, 0, nullptr, 0},
};

class ItemMessages : public ::testing::TestWithParam<Messages> {};

TEST_P(ItemMessages, AnswerAsWindows) {
  const Messages& m = GetParam();
  TestDialog dialog({{10, m.kind, m.style, "", {0, 0, 100, 80}}});
  HWND control = dialog.item(10);
  ASSERT_NE(control, nullptr);
  int line = 0;
  for (const Step& step : kScript) {
    ++line;
    UINT message = m.codes[static_cast<int>(step.op)];
    LRESULT answer =
        SendMessageA(control, message, step.wparam, reinterpret_cast<LPARAM>(step.text));
    EXPECT_EQ(answer, step.answer) << m.name << " step " << line;
  }
  EXPECT_TRUE(dialog.TakeCommands().empty()) << "programs' changes send no notification";
}

TEST_P(ItemMessages, SortedControlsInsertAddedItemsInPlace) {
  const Messages& m = GetParam();
  DWORD sort = m.kind == DialogControlKind::kComboBox ? CBS_SORT : LBS_SORT;
  TestDialog dialog({{10, m.kind, m.style | sort, "", {0, 0, 100, 80}}});
  HWND control = dialog.item(10);
  const char* const added[] = {"beta", "alpha", "Gamma", "delta", "Beta"};
  const LRESULT places[] = {0, 0, 2, 2, 2};
  for (size_t i = 0; i < std::size(added); ++i) {
    EXPECT_EQ(SendMessageA(control, m.codes[0], 0, reinterpret_cast<LPARAM>(added[i])), places[i])
        << added[i];
  }
  EXPECT_EQ(SendMessageA(control, m.codes[1], 0, reinterpret_cast<LPARAM>("zulu")), 0)
      << "insert never sorts";
  std::optional<lumora::ControlState> state = dialog.driver().ReadBack(10);
  ASSERT_TRUE(state);
  std::vector<std::string> expected = {"zulu", "alpha", "beta", "Beta", "delta", "Gamma"};
  EXPECT_EQ(state->items, expected);
}

INSTANTIATE_TEST_SUITE_P(ComboAndList, ItemMessages, ::testing::Values(kCombo, kList),
                         [](const auto& info) {
                           return info.param.kind == DialogControlKind::kComboBox ? "Combo"
                                                                                  : "List";
                         });

TEST(ItemText, CopiesIntoTheCallersBufferAndRefusesNone) {
  TestDialog dialog({{10, DialogControlKind::kComboBox, CBS_DROPDOWNLIST, "", {0, 0, 100, 80}},
                     {11, DialogControlKind::kListBox, 0, "", {0, 0, 100, 80}}});
  SendDlgItemMessageA(dialog.hwnd(), 10, CB_ADDSTRING, 0,
                      reinterpret_cast<LPARAM>("VGA (640 x 480)"));
  SendDlgItemMessageA(dialog.hwnd(), 11, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("SSRC 1234"));
  char buffer[32] = {};
  EXPECT_EQ(
      SendDlgItemMessageA(dialog.hwnd(), 10, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buffer)),
      15);
  EXPECT_STREQ(buffer, "VGA (640 x 480)");
  EXPECT_EQ(SendDlgItemMessageA(dialog.hwnd(), 11, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)),
            9);
  EXPECT_STREQ(buffer, "SSRC 1234");
  EXPECT_EQ(SendDlgItemMessageA(dialog.hwnd(), 10, CB_GETLBTEXT, 0, 0), CB_ERR);
  EXPECT_EQ(SendDlgItemMessageA(dialog.hwnd(), 11, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer)),
            LB_ERR);
}

TEST(ComboText, DropDownShowsTheSelectionInItsEditField) {
  TestDialog dialog({{10, DialogControlKind::kComboBox, CBS_DROPDOWN, "typed", {0, 0, 100, 80}}});
  HWND combo = dialog.item(10);
  char text[32];
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("QVGA"));
  GetWindowTextA(combo, text, sizeof(text));
  EXPECT_STREQ(text, "typed");
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  GetWindowTextA(combo, text, sizeof(text));
  EXPECT_STREQ(text, "QVGA");
  EXPECT_TRUE(SetWindowTextA(combo, "960 x 720"));
  GetWindowTextA(combo, text, sizeof(text));
  EXPECT_STREQ(text, "960 x 720");
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(GetWindowTextLengthA(combo), 0);
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(GetWindowTextLengthA(combo), 0) << "CB_RESETCONTENT empties the edit field too";
  EXPECT_TRUE(dialog.TakeCommands().empty());
}

TEST(ComboText, DropDownListHasNoTextOfItsOwn) {
  TestDialog dialog(
      {{10, DialogControlKind::kComboBox, CBS_DROPDOWNLIST, "ignored", {0, 0, 100, 80}}});
  HWND combo = dialog.item(10);
  EXPECT_EQ(SendMessageA(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), CB_ERR);
  EXPECT_EQ(GetWindowTextLengthA(combo), 0);
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("QVGA"));
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("VGA"));
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  char text[16];
  GetWindowTextA(combo, text, sizeof(text));
  EXPECT_STREQ(text, "VGA");
  SendMessageA(combo, CB_DELETESTRING, 1, 0);
  EXPECT_EQ(GetWindowTextLengthA(combo), 0);
}

}  // namespace
