#include <windows.h>
#include <winresrc.h>
#include <property_frame.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "dialog_recorder.h"
#include "test_module_instance.h"

namespace {

using lumora::DialogControlKind;
using lumora::testing::Notification;

constexpr int kEdit = 100;
constexpr UINT kActNow = WM_APP + 1;

// What the modal dialog's procedure saw: its window, the edit's text when OK was clicked, and
// its notifications.
struct ModalRecord {
  std::atomic<HWND> dialog{nullptr};
  bool act_on_own_thread = false;
  std::string text_at_ok;
  std::vector<Notification> commands;
};

INT_PTR CALLBACK ModalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
  auto* record = reinterpret_cast<ModalRecord*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  if (record == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      record->dialog = hwnd;
      if (record->act_on_own_thread) PostMessageA(hwnd, kActNow, 0, 0);
      return FALSE;
    case kActNow: {
      lumora::DialogDriver driver(hwnd);
      driver.Type(kEdit, "typed here");
      driver.Click(IDOK);
      return TRUE;
    }
    case WM_COMMAND:
      record->commands.push_back({LOWORD(wParam), HIWORD(wParam)});
      if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
        char text[64] = {};
        GetDlgItemTextA(hwnd, kEdit, text, sizeof(text));
        record->text_at_ok = text;
        EndDialog(hwnd, 7);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

class ModalDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    static const lumora::DialogControlTemplate controls[] = {
        {kEdit, DialogControlKind::kEdit, WS_TABSTOP, "", {5, 5, 100, 17}},
        {IDOK, DialogControlKind::kButton, WS_TABSTOP | BS_DEFPUSHBUTTON, "OK", {5, 20, 50, 32}},
    };
    lumora::DialogTemplate dialog = {"Modal", WS_POPUP, {0, 0, 120, 40}, controls, 2};
    ASSERT_TRUE(lumora::RegisterDialogTemplate(module_, MAKEINTRESOURCEA(1), dialog));
    InitCommonControls();
    owner_ = CreateWindowExA(0, "Static", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(owner_);
    lumora::UnregisterModuleResources(module_);
  }
  INT_PTR Run() {
    return DialogBoxParamA(module_, MAKEINTRESOURCEA(1), owner_, ModalProc,
                           reinterpret_cast<LPARAM>(&record_));
  }

  HINSTANCE module_ = lumora::testing::NewTestInstance();
  HWND owner_ = nullptr;
  ModalRecord record_;
};

TEST_F(ModalDialog, ReturnsTheResultOfEndDialogAndDestroysTheDialog) {
  record_.act_on_own_thread = true;
  EXPECT_EQ(Run(), 7);
  EXPECT_EQ(record_.text_at_ok, "typed here");
  EXPECT_FALSE(IsWindow(record_.dialog.load()));
  EXPECT_TRUE(IsWindowEnabled(owner_)) << "the owner is enabled again";
}

// A driver on another thread acts through the dialog's own loop: the focus notifications
// show that the focus moved among the dialog thread's windows.
TEST_F(ModalDialog, DriverOnAnotherThreadActsThroughTheModalLoop) {
  bool owner_disabled = false;
  std::thread user([this, &owner_disabled] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (record_.dialog.load() == nullptr && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    HWND dialog = record_.dialog.load();
    owner_disabled = !IsWindowEnabled(owner_);
    lumora::DialogDriver driver(dialog);
    driver.Type(kEdit, "from the test thread");
    driver.Click(IDOK);
  });
  EXPECT_EQ(Run(), 7);
  user.join();
  EXPECT_TRUE(owner_disabled) << "a modal dialog disables its owner";
  EXPECT_EQ(record_.text_at_ok, "from the test thread");
  std::vector<Notification> expected = {{kEdit, EN_SETFOCUS},
                                        {kEdit, EN_UPDATE},
                                        {kEdit, EN_CHANGE},
                                        {kEdit, EN_KILLFOCUS},
                                        {IDOK, BN_CLICKED}};
  EXPECT_EQ(record_.commands, expected) << lumora::testing::Describe(record_.commands);
}

TEST_F(ModalDialog, FailsWithoutTemplateOrWithABadOwner) {
  EXPECT_EQ(DialogBoxParamA(module_, MAKEINTRESOURCEA(9), owner_, ModalProc, 0), -1);
  EXPECT_EQ(
      DialogBoxParamA(module_, MAKEINTRESOURCEA(1), reinterpret_cast<HWND>(0x5), ModalProc, 0), 0);
}

}  // namespace
