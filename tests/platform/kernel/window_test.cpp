// Windows: classes, creation and destruction messages, parents and children, window data,
// default text handling, geometry, message boxes.
#include <gtest/gtest.h>
#include <window_internal.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/kernel_test_util.h"
#include "support/test_window.h"

using kernel_test::Log;

namespace {

// Drops the messages about position, size and visibility and keeps the order of the rest, so tests
// can compare the creation and destruction sequence exactly.
std::vector<UINT> WithoutNoise(const std::vector<UINT>& messages) {
  std::vector<UINT> kept;
  for (UINT message : messages) {
    if (message != WM_MOVE && message != WM_SIZE && message != WM_SHOWWINDOW) kept.push_back(message);
  }
  return kept;
}

struct CreateRecord {
  std::string text;
  void* param = nullptr;
  int cx = 0;
  HWND parent = nullptr;
};
// Holds the values from the latest WM_CREATE handled by KeepsCreateStruct. Each creation
// overwrites it, so a test must check it before creating another window of that class.
CreateRecord g_create;

// Window procedure that copies parts of the create structure during WM_CREATE, since the structure
// is only valid while that message is handled. The name becomes a std::string and must therefore
// not be null. A creation parameter of -1 makes the procedure return -1, which refuses the window;
// otherwise the message goes on to DefWindowProcA.
LRESULT CALLBACK KeepsCreateStruct(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    g_create = {create->lpszName, create->lpCreateParams, create->cx, create->hwndParent};
    if (create->lpCreateParams == reinterpret_cast<void*>(-1)) return -1;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

}  // namespace

TEST(WindowClass, RegisterTwiceAndUnregisterRules) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "KernelTestClassRules";
  const ATOM atom = RegisterClassExA(&wc);
  ASSERT_NE(atom, 0);
  wc.lpszClassName = "kerneltestclassrules";  // names compare without case
  SetLastError(0);
  EXPECT_EQ(RegisterClassExA(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

  WNDCLASSA info{};
  // Looks the class up by its atom instead of its name. The name reported is the spelling it was
  // registered with, not the lower-case one just refused.
  EXPECT_TRUE(GetClassInfoA(nullptr, MAKEINTATOM(atom), &info));
  EXPECT_STREQ(info.lpszClassName, "KernelTestClassRules");

  HWND window = CreateWindowExA(0, "KERNELTESTCLASSRULES", "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  SetLastError(0);
  // A class cannot be removed while one of its windows exists. The order below matters: destroying
  // the window allows the removal, and a second removal then finds no class.
  EXPECT_FALSE(UnregisterClassA("KernelTestClassRules", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(window);
  EXPECT_TRUE(UnregisterClassA("KernelTestClassRules", nullptr));
  SetLastError(0);
  EXPECT_FALSE(UnregisterClassA("KernelTestClassRules", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
  SetLastError(0);
  EXPECT_EQ(CreateWindowExA(0, "KernelTestClassRules", "", 0, 0, 0, 0, 0, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST(Window, CreationSendsNcCreateThenCreateWithTheCreateStruct) {
  // Empties the log, so messages from earlier windows do not count in the comparison below.
  Log().Take();
  HWND window = kernel_test::CreateTestWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(WithoutNoise(Log().Messages()), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
  EXPECT_TRUE(IsWindow(window));

  WNDCLASSA wc{};
  wc.lpfnWndProc = KeepsCreateStruct;
  wc.lpszClassName = "KernelTestCreateStruct";
  ASSERT_NE(RegisterClassA(&wc), 0);
  // Only its address matters: it must come back unchanged through lpCreateParams.
  int param = 0;
  HWND other = CreateWindowA("KernelTestCreateStruct", "title", WS_OVERLAPPEDWINDOW, 1, 2, 300, 200,
                             nullptr, nullptr, nullptr, &param);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(g_create.text, "title");
  EXPECT_EQ(g_create.param, &param);
  EXPECT_EQ(g_create.cx, 300);
  char text[16];
  EXPECT_EQ(SendMessageA(other, WM_GETTEXTLENGTH, 0, 0), 5);
  // The count returned leaves out the terminating null: 5 for "title", although 6 bytes are
  // written.
  EXPECT_EQ(SendMessageA(other, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 5);
  EXPECT_STREQ(text, "title");
  // This also overwrites g_create, which is why its fields are checked above.
  EXPECT_EQ(CreateWindowA("KernelTestCreateStruct", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                          reinterpret_cast<void*>(-1)),
            nullptr)
      << "WM_CREATE returning -1 fails the creation";
  DestroyWindow(other);
  DestroyWindow(window);
  // Succeeds only if no window of the class is left, so it also shows that the refused creation
  // left none behind.
  EXPECT_TRUE(UnregisterClassA("KernelTestCreateStruct", nullptr));
}

TEST(Window, DestroySendsDestroyThenChildrenThenNcDestroy) {
  HWND parent = kernel_test::CreateTestWindow();
  HWND child = kernel_test::CreateTestWindow(parent, WS_CHILD, 7);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_TRUE(IsChild(parent, child));
  EXPECT_EQ(GetWindow(parent, GW_CHILD), child);
  Log().Take();
  ASSERT_TRUE(DestroyWindow(parent));
  // Read in pairs from the outside in: the parent's WM_DESTROY, the child's WM_DESTROY and
  // WM_NCDESTROY, then the parent's WM_NCDESTROY. The log is compared by message number alone.
  EXPECT_EQ(WithoutNoise(Log().Messages()),
            (std::vector<UINT>{WM_DESTROY, WM_DESTROY, WM_NCDESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  SetLastError(0);
  EXPECT_FALSE(DestroyWindow(parent));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(Window, ChildNeedsAParentAndOnlyTheOwnerThreadDestroys) {
  SetLastError(0);
  EXPECT_EQ(kernel_test::CreateTestWindow(nullptr, WS_CHILD), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
  HWND window = kernel_test::CreateTestWindow();
  // The last error belongs to the thread that made the call, so it is read there and returned as
  // the exit code. A result of 0 would mean that the foreign thread had destroyed the window.
  kernel_test::Handle other = kernel_test::StartThread([window] {
    SetLastError(0);
    return DestroyWindow(window) ? 0u : GetLastError();
  });
  EXPECT_EQ(kernel_test::JoinThread(other), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(DestroyWindow(window));
}

TEST(Window, MessageOnlyWindowHasNoParentAndReceivesMessages) {
  HWND window = kernel_test::CreateTestWindow(HWND_MESSAGE);
  ASSERT_NE(window, nullptr);
  // HWND_MESSAGE marks the kind of window and is not a real parent, so it must not be reported as
  // one.
  EXPECT_EQ(GetParent(window), nullptr);
  EXPECT_EQ(SendMessageA(window, WM_USER + 1, 1, 2), 3);
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(window, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, GetCurrentProcessId());
  DestroyWindow(window);
}

TEST(Window, WindowLongsAndExtraBytes) {
  HWND window = kernel_test::CreateTestWindow();
  // The set call returns the previous value, which is 0 for a new window.
  EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 1234);
  // An index of zero or more is a byte offset into the window's extra bytes, so this value fills
  // bytes 8 to 15, the last eight.
  EXPECT_EQ(SetWindowLongPtrA(window, 8, 0x1122334455667788LL), 0);  // cbWndExtra is 16
  EXPECT_EQ(GetWindowLongPtrA(window, 8), 0x1122334455667788LL);
  // The 32-bit read at the same offset sees the low half of the value, because the bytes are
  // stored in little-endian order.
  EXPECT_EQ(GetWindowLongA(window, 8), 0x55667788);
  SetLastError(0);
  // Eight bytes from offset 9 would end at byte 16, one past the last valid byte, so the read is
  // refused. The returned 0 could also be a stored value; the last error tells them apart.
  EXPECT_EQ(GetWindowLongPtrA(window, 9), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  SetWindowLongA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_VISIBLE));
  HWND child = kernel_test::CreateTestWindow(window, WS_CHILD, 33);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_ID), 33);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_HWNDPARENT), reinterpret_cast<LONG_PTR>(window));
  DestroyWindow(window);
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(Window, DialogExtraBytesHoldMsgResultAndUser) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  // Reserves the extra bytes that the DWLP_ offsets index into. Without them, those offsets would
  // lie outside the window's data.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = "KernelTestDialogLike";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND dialog = CreateWindowA("KernelTestDialogLike", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 5);
  SetWindowLongPtrA(dialog, DWLP_USER, 6);
  // Both values are read back only after both are written, so overlapping slots would show up as a
  // wrong first value.
  EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_MSGRESULT), 5);
  EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_USER), 6);
  DestroyWindow(dialog);
  UnregisterClassA("KernelTestDialogLike", nullptr);
}

// Answers one message itself and passes the others to the procedure it replaced, whose address it
// reads from the window's user data. That slot must be filled before any other message arrives, or
// the forwarded call would have no procedure to go to.
LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER + 1) return 1000;
  const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  return CallWindowProcA(previous, hwnd, message, wparam, lparam);
}

TEST(Window, SubclassingThroughGwlpWndproc) {
  HWND window = kernel_test::CreateTestWindow();
  const LONG_PTR previous = SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass));
  ASSERT_NE(previous, 0);
  // No message is sent between replacing the procedure and this line, so Subclass never runs with
  // an empty slot.
  SetWindowLongPtrA(window, GWLP_USERDATA, previous);
  EXPECT_EQ(SendMessageA(window, WM_USER + 1, 1, 1), 1000);
  SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("passed on"));
  std::string text;
  // Reads the text straight from the window's stored state. Finding it there shows that the
  // forwarded WM_SETTEXT reached the default handling.
  EXPECT_TRUE(lumora::platform::GetStoredWindowText(window, &text));
  EXPECT_EQ(text, "passed on");
  DestroyWindow(window);
}

TEST(Window, DefWindowProcTextRoundTripAndTruncation) {
  HWND window = kernel_test::CreateTestWindow();
  EXPECT_TRUE(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abcdef")));
  EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 6);
  // Filled with a visible character, so a missing terminator cannot pass as a zero that was
  // already there.
  char small[4] = {'x', 'x', 'x', 'x'};
  // The size given includes the terminator: 4 bytes hold three characters and the null, so
  // "abcdef" is cut to "abc" and 3 is returned.
  EXPECT_EQ(SendMessageA(window, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 3);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(SendMessageA(window, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(small)), 0);
  // A null text pointer clears the text, so the length drops to 0.
  SendMessageA(window, WM_SETTEXT, 0, 0);
  EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 0);
  SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window)) << "WM_CLOSE destroys by default";
}

TEST(Window, GeometryIsKeptAndReported) {
  HWND parent = kernel_test::CreateTestWindow();
  HWND child = kernel_test::CreateTestWindow(parent, WS_CHILD, 1);
  ASSERT_TRUE(MoveWindow(parent, 100, 50, 400, 300, TRUE));
  ASSERT_TRUE(SetWindowPos(child, nullptr, 10, 20, 30, 40, SWP_NOZORDER));
  RECT rect;
  // The child is placed relative to its parent but reported in screen coordinates: left 100 + 10 =
  // 110, top 50 + 20 = 70, right 110 + 30 = 140, bottom 70 + 40 = 110.
  ASSERT_TRUE(GetWindowRect(child, &rect));
  EXPECT_EQ(rect.left, 110);
  EXPECT_EQ(rect.top, 70);
  EXPECT_EQ(rect.right, 140);
  EXPECT_EQ(rect.bottom, 110);
  // The client area is as large as the window set above, 400 by 300, so no frame or caption is
  // subtracted.
  ASSERT_TRUE(GetClientRect(parent, &rect));
  EXPECT_EQ(rect.right, 400);
  EXPECT_EQ(rect.bottom, 300);
  Log().Take();
  // The no-move and no-size flags make the zero coordinates irrelevant, so showing the window is
  // the one change and the one message logged.
  ASSERT_TRUE(SetWindowPos(parent, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW));
  EXPECT_EQ(Log().Messages(), std::vector<UINT>{WM_SHOWWINDOW});
  // The child was created without WS_VISIBLE, and showing its parent does not set it.
  EXPECT_FALSE(IsWindowVisible(child));
  // ShowWindow returns whether the window was visible before the call, not whether it worked:
  // false here, and true for the parent below.
  EXPECT_FALSE(ShowWindow(child, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(parent, SW_HIDE));
  // The child still has its own visible style, but a window counts as visible only if its
  // ancestors are visible too.
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_TRUE(InvalidateRect(parent, nullptr, TRUE));
  EXPECT_TRUE(UpdateWindow(parent));
  DestroyWindow(parent);
  EXPECT_FALSE(UpdateWindow(parent));
}

TEST(Window, EnumChildWindowsVisitsDescendantsInOrder) {
  HWND parent = kernel_test::CreateTestWindow();
  HWND a = kernel_test::CreateTestWindow(parent, WS_CHILD, 1);
  HWND a1 = kernel_test::CreateTestWindow(a, WS_CHILD, 11);
  HWND b = kernel_test::CreateTestWindow(parent, WS_CHILD, 2);
  std::vector<HWND> seen;
  // The lambda captures nothing, so it can serve as a plain callback; the vector travels through
  // the LPARAM instead. Returning TRUE keeps the enumeration going.
  EnumChildWindows(parent, [](HWND hwnd, LPARAM out) {
    reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&seen));
  // A child is followed by its own descendants before its next sibling, so a1 comes between a and
  // b. ChildWindows lists direct children only and leaves a1 out.
  EXPECT_EQ(seen, (std::vector<HWND>{a, a1, b}));
  EXPECT_EQ(lumora::platform::ChildWindows(parent), (std::vector<HWND>{a, b}));
  EXPECT_EQ(lumora::platform::FindChildWindow(parent, 2), b);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  char name[64];
  EXPECT_GT(GetClassNameA(b, name, sizeof name), 0);
  EXPECT_STREQ(name, kernel_test::TestWindowClass());
  DestroyWindow(parent);
}

TEST(Window, InternalChildCreationForDialogs) {
  HWND parent = kernel_test::CreateTestWindow();
  // WS_TABSTOP is the only style passed, yet the check below also finds WS_CHILD: the function
  // adds it.
  HWND child = lumora::platform::CreateChildWindow(parent, kernel_test::TestWindowClass(), 1001,
                                                   WS_TABSTOP, 0, RECT{1, 2, 11, 22}, "ok", nullptr);
  ASSERT_NE(child, nullptr);
  int id = 0;
  EXPECT_TRUE(lumora::platform::GetWindowId(child, &id));
  EXPECT_EQ(id, 1001);
  DWORD style = 0;
  EXPECT_TRUE(lumora::platform::GetWindowStyle(child, &style));
  EXPECT_EQ(style & (WS_CHILD | WS_TABSTOP), static_cast<DWORD>(WS_CHILD | WS_TABSTOP));
  // The first mask is removed and the second added, so of the two bits tested below only
  // WS_DISABLED remains.
  EXPECT_TRUE(lumora::platform::ChangeWindowStyle(child, WS_TABSTOP, WS_DISABLED));
  EXPECT_TRUE(lumora::platform::GetWindowStyle(child, &style));
  EXPECT_EQ(style & (WS_TABSTOP | WS_DISABLED), static_cast<DWORD>(WS_DISABLED));
  std::string text;
  EXPECT_TRUE(lumora::platform::GetStoredWindowText(child, &text));
  EXPECT_EQ(text, "ok");
  EXPECT_EQ(lumora::platform::WindowClassName(child), kernel_test::TestWindowClass());
  EXPECT_EQ(lumora::platform::WindowOwnerThread(child), GetCurrentThreadId());
  DestroyWindow(parent);
  // Destroying the parent took the child with it, and a window that no longer exists has owner
  // thread 0.
  EXPECT_EQ(lumora::platform::WindowOwnerThread(child), 0u);
}

TEST(HeadlessMessageBox, WritesToTheDebuggerOutputAndAnswersTheDefaultButton) {
  lumora::platform::DebugOutputCapture capture;
  EXPECT_EQ(MessageBoxA(nullptr, "disk full", "Recorder", MB_OK | MB_ICONERROR), IDOK);
  EXPECT_TRUE(capture.Contains("Recorder"));
  EXPECT_TRUE(capture.Contains("disk full"));
  // No user is there to answer, so the result is the default button: the first one, or the second
  // with MB_DEFBUTTON2, which turns Yes into No. The last call also shows that a null caption is
  // accepted.
  EXPECT_EQ(MessageBoxA(nullptr, "retry?", "Q", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "retry?", "Q", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "x", nullptr, MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
}
