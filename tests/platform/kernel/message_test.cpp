// Message queues: posting, sending across threads, retrieval filters, waits on messages.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>

#include "support/kernel_test_util.h"
#include "support/test_window.h"

using kernel_test::Handle;
using kernel_test::Log;
using kernel_test::Stopwatch;

namespace {

constexpr DWORD kTimeout = static_cast<DWORD>(WAIT_TIMEOUT);

// Runs a thread that owns a test window and pumps GetMessage until WM_QUIT.
class PumpThread {
 public:
  explicit PumpThread(std::function<HWND()> make_window = [] { return kernel_test::CreateTestWindow(); }) {
    ready_.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    thread_ = kernel_test::StartThread([this, make_window] {
      window_ = make_window();
      SetEvent(ready_.get());
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
      DestroyWindow(window_);
      return static_cast<DWORD>(msg.wParam);
    }, 0, &id_);
    WaitForSingleObject(ready_.get(), 10000);
  }
  ~PumpThread() { Stop(); }
  DWORD Stop() {
    if (!thread_) return 0;
    PostThreadMessageA(id_, WM_QUIT, 0, 0);
    return kernel_test::JoinThread(thread_);
  }
  HWND window() const { return window_; }
  DWORD id() const { return id_; }

 private:
  Handle ready_;
  Handle thread_;
  HWND window_ = nullptr;
  DWORD id_ = 0;
};

}  // namespace

TEST(Posting, NullWindowPostsToThePostersOwnQueue) {
  ASSERT_TRUE(PostMessageA(nullptr, WM_APP + 3, 11, 22));
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 3));
  EXPECT_EQ(msg.wParam, 11u);
  EXPECT_EQ(msg.lParam, 22);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(Posting, DestroyedOrUnknownWindowRefusesPosts) {
  HWND window = kernel_test::CreateTestWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PostMessageA(window, WM_USER, 0, 0));
  ASSERT_TRUE(DestroyWindow(window));
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the window's messages went with it";
  for (HWND bad : {window, reinterpret_cast<HWND>(0x777)}) {
    SetLastError(0);
    EXPECT_FALSE(PostMessageA(bad, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  }
}

TEST(Posting, PostThreadMessageReachesAFreshThreadAtOnce) {
  Handle thread = kernel_test::StartThread([] {
    MSG msg;
    return GetMessageA(&msg, nullptr, 0, 0) > 0 ? static_cast<DWORD>(msg.wParam) : 0u;
  });
  // No handshake: the queue of a CreateThread thread exists from its start.
  ASSERT_TRUE(PostThreadMessageA(GetThreadId(thread.get()), WM_APP, 77, 0));
  EXPECT_EQ(kernel_test::JoinThread(thread), 77u);
  SetLastError(0);
  EXPECT_FALSE(PostThreadMessageA(0xFFFFFF00, WM_APP, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

TEST(Posting, QueueRefusesPostsBeyondItsQuota) {
  int posted = 0;
  while (posted < 20000 && PostMessageA(nullptr, WM_APP, posted, 0)) ++posted;
  EXPECT_EQ(posted, 10000);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
  MSG msg;
  int taken = 0;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ++taken;
  EXPECT_EQ(taken, 10000);
}

struct FilterCase {
  const char* name;
  bool use_window;  // filter by the test window (else by hwnd below)
  HWND hwnd;
  UINT first;
  UINT last;
  UINT expected;  // the message found first, 0 for none
};

class PeekFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(PeekFilter, FindsTheFirstMessageTheFilterAccepts) {
  const FilterCase& c = GetParam();
  HWND window = kernel_test::CreateTestWindow();
  PostMessageA(nullptr, WM_APP + 1, 0, 0);
  PostMessageA(window, WM_USER + 5, 0, 0);
  PostMessageA(window, WM_APP + 2, 0, 0);
  MSG msg{};
  const BOOL found = PeekMessageA(&msg, c.use_window ? window : c.hwnd, c.first, c.last, PM_NOREMOVE);
  EXPECT_EQ(found != FALSE, c.expected != 0) << c.name;
  if (found) {
    EXPECT_EQ(msg.message, c.expected) << c.name;
  }
  // PM_NOREMOVE left all three in place.
  int left = 0;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ++left;
  EXPECT_EQ(left, 3) << c.name;
  DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, PeekFilter,
    testing::Values(FilterCase{"all", false, nullptr, 0, 0, WM_APP + 1},
                    FilterCase{"range", false, nullptr, WM_USER, WM_USER + 10, WM_USER + 5},
                    FilterCase{"window", true, nullptr, 0, 0, WM_USER + 5},
                    FilterCase{"window and range", true, nullptr, WM_APP, WM_APP + 5, WM_APP + 2},
                    FilterCase{"thread messages only", false, reinterpret_cast<HWND>(-1), 0, 0, WM_APP + 1},
                    FilterCase{"empty range", false, nullptr, WM_TIMER, WM_TIMER, 0}),
    [](const testing::TestParamInfo<FilterCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST(Retrieving, QuitComesAfterThePostedMessages) {
  PostQuitMessage(3);
  PostMessageA(nullptr, WM_APP, 0, 0);
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(Retrieving, ForeignWindowFilterFails) {
  PumpThread pump;
  MSG msg;
  SetLastError(0);
  EXPECT_EQ(GetMessageA(&msg, pump.window(), 0, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(Sending, SameThreadCallsTheProcedureDirectly) {
  HWND window = kernel_test::CreateTestWindow();
  Log().Take();
  EXPECT_EQ(SendMessageA(window, WM_USER + 1, 40, 2), 42);
  auto received = Log().Take();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].thread, GetCurrentThreadId());
  DestroyWindow(window);
}

TEST(Sending, AcrossThreadsRunsOnTheOwnerAndReturnsItsResult) {
  PumpThread pump;
  Log().Take();
  EXPECT_EQ(SendMessageA(pump.window(), WM_USER + 1, 5, 6), 11);
  auto received = Log().Take();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].thread, pump.id());
  EXPECT_EQ(received[0].message, static_cast<UINT>(WM_USER + 1));
  EXPECT_EQ(GetWindowThreadProcessId(pump.window(), nullptr), pump.id());
}

TEST(Sending, SenderFailsInsteadOfHangingWhenTheOwnerEnds) {
  Handle created(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  Handle go(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  HWND window = nullptr;
  Handle owner = kernel_test::StartThread([&] {
    window = kernel_test::CreateTestWindow();
    SetEvent(created.get());
    WaitForSingleObject(go.get(), 10000);  // never pumps
    return 0u;
  });
  ASSERT_EQ(WaitForSingleObject(created.get(), 10000), WAIT_OBJECT_0);
  Handle releaser = kernel_test::StartThread([&] {
    Sleep(50);
    SetEvent(go.get());
    return 0u;
  });
  Stopwatch watch;
  SetLastError(0);
  EXPECT_EQ(SendMessageA(window, WM_USER + 1, 1, 1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_LT(watch.ElapsedMs(), 5000.0);
  kernel_test::JoinThread(owner);
  kernel_test::JoinThread(releaser);
  EXPECT_FALSE(IsWindow(window)) << "a thread's windows end with it";
  EXPECT_EQ(SendMessageA(window, WM_USER + 1, 1, 1), 0);
}

TEST(Sending, TimeoutWhenTheOwnerDoesNotAnswer) {
  Handle created(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  Handle go(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  HWND window = nullptr;
  Handle owner = kernel_test::StartThread([&] {
    window = kernel_test::CreateTestWindow();
    SetEvent(created.get());
    WaitForSingleObject(go.get(), 10000);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);  // answers late
    DestroyWindow(window);
    return 0u;
  });
  ASSERT_EQ(WaitForSingleObject(created.get(), 10000), WAIT_OBJECT_0);
  DWORD_PTR result = 1;
  SetLastError(0);
  EXPECT_EQ(SendMessageTimeoutA(window, WM_USER + 1, 2, 3, SMTO_NORMAL, 30, &result), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  SetEvent(go.get());
  kernel_test::JoinThread(owner);
}

// Answers WM_USER + 2 by sending WM_USER + 1 to the window in lParam (on another thread)
// and adding one to its answer.
LRESULT CALLBACK SendsBack(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_USER + 2) return DefWindowProcA(hwnd, message, wparam, lparam);
  return SendMessageA(reinterpret_cast<HWND>(lparam), WM_USER + 1, wparam, 1) + 1;
}

TEST(Sending, TwoThreadsSendingToEachOtherDoNotDeadlock) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = SendsBack;
  wc.lpszClassName = "KernelTestSendsBack";
  ASSERT_NE(RegisterClassA(&wc), 0);
  PumpThread pump([] {
    return CreateWindowExA(0, "KernelTestSendsBack", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           nullptr, nullptr);
  });
  HWND mine = kernel_test::CreateTestWindow();
  // While waiting for the pump's answer this thread answers the pump's message to `mine`:
  // 10 + 1 from here, + 1 there.
  EXPECT_EQ(SendMessageA(pump.window(), WM_USER + 2, 10, reinterpret_cast<LPARAM>(mine)), 12);
  pump.Stop();
  DestroyWindow(mine);
  EXPECT_TRUE(UnregisterClassA("KernelTestSendsBack", nullptr));
}

TEST(MsgWait, WakesWhenAMessageIsPostedToTheThread) {
  Handle never(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  Handle started(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  DWORD id = 0;
  Handle waiter = kernel_test::StartThread([&] {
    SetEvent(started.get());
    HANDLE handles[] = {never.get()};
    return MsgWaitForMultipleObjects(1, handles, FALSE, 5000, QS_ALLINPUT);
  }, 0, &id);
  WaitForSingleObject(started.get(), 10000);
  Sleep(20);
  Stopwatch watch;
  ASSERT_TRUE(PostThreadMessageA(id, WM_APP, 0, 0));
  EXPECT_EQ(kernel_test::JoinThread(waiter), WAIT_OBJECT_0 + 1);
  EXPECT_LT(watch.ElapsedMs(), 2500.0);
}

TEST(MsgWait, ObjectsStillWinBeforeInput) {
  Handle set(CreateEventA(nullptr, TRUE, TRUE, nullptr));
  PostMessageA(nullptr, WM_APP, 0, 0);
  HANDLE handles[] = {set.get()};
  EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_POSTMESSAGE), WAIT_OBJECT_0);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST(MsgWait, OnlyNewInputWakesUnlessInputAvailableIsAsked) {
  PostMessageA(nullptr, WM_APP, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));  // seen, left in the queue
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_POSTMESSAGE), kTimeout);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_POSTMESSAGE, MWMO_INPUTAVAILABLE), WAIT_OBJECT_0);
  // A mask without posted messages ignores them either way.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_TIMER, MWMO_INPUTAVAILABLE), kTimeout);
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST(MsgWait, AnswersSentMessagesWhileWaiting) {
  HWND window = kernel_test::CreateTestWindow();
  Handle done(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  Handle sender = kernel_test::StartThread([&] {
    const LRESULT result = SendMessageA(window, WM_USER + 1, 20, 1);
    SetEvent(done.get());
    return static_cast<DWORD>(result);
  });
  HANDLE handles[] = {done.get()};
  // QS_POSTMESSAGE only: the sent message is answered inside the wait, which ends on `done`.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 5000, QS_POSTMESSAGE), WAIT_OBJECT_0);
  EXPECT_EQ(kernel_test::JoinThread(sender), 21u);
  DestroyWindow(window);
}

TEST(MsgWait, RefusesTooManyHandles) {
  std::vector<HANDLE> handles(MAXIMUM_WAIT_OBJECTS, GetCurrentProcess());
  SetLastError(0);
  EXPECT_EQ(MsgWaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, handles.data(), FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(WindowTimer, PostsWmTimerToTheWindow) {
  HWND window = kernel_test::CreateTestWindow();
  Log().Take();
  ASSERT_EQ(SetTimer(window, 9, 15, nullptr), 9u);
  Stopwatch watch;
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, window, 0, 0), TRUE);
  EXPECT_GE(watch.ElapsedMs(), 14.0);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.wParam, 9u);
  DispatchMessageA(&msg);
  EXPECT_EQ(Log().Messages(), std::vector<UINT>{WM_TIMER});
  EXPECT_TRUE(KillTimer(window, 9));
  EXPECT_FALSE(KillTimer(window, 9));
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 40, QS_TIMER), kTimeout);
  DestroyWindow(window);
}

TEST(WindowTimer, ThreadTimerCallsItsProcedureOnDispatch) {
  static std::atomic<int> calls{0};
  calls = 0;
  const UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT message, UINT_PTR, DWORD) {
    if (message == WM_TIMER) calls++;
  });
  ASSERT_NE(id, 0u);
  HANDLE none[1] = {};
  EXPECT_EQ(MsgWaitForMultipleObjects(0, none, FALSE, 2000, QS_TIMER), WAIT_OBJECT_0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.wParam, id);
  DispatchMessageA(&msg);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST(QueueStatus, ReportsWhatWaitsAndWhatIsNew) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
  PostMessageA(nullptr, WM_APP, 0, 0);
  const DWORD status = GetQueueStatus(QS_POSTMESSAGE);
  EXPECT_EQ(HIWORD(status), QS_POSTMESSAGE);
  EXPECT_EQ(LOWORD(status), QS_POSTMESSAGE);
  EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE), static_cast<DWORD>(QS_POSTMESSAGE << 16));  // no longer new
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST(TranslateMessage, KeyDownOfAPrintableKeyPostsWmChar) {
  HWND window = kernel_test::CreateTestWindow();
  const MSG key{window, WM_KEYDOWN, 'A', 1, 0, {0, 0}};
  EXPECT_TRUE(TranslateMessage(&key));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
  const MSG other{window, WM_APP, 0, 0, 0, {0, 0}};
  EXPECT_FALSE(TranslateMessage(&other));
  EXPECT_FALSE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
  DestroyWindow(window);
}
