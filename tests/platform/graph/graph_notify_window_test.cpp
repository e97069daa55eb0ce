// IMediaEventEx::SetNotifyWindow: each event queued for the host posts the host's message.
#include "graph_fixture.h"

#include <evcode.h>
#include <winuser.h>

namespace graphtest {
namespace {

// Creates a message-only window, which is never shown. Posted messages wait in the queue of the
// test's own thread until the test looks for them.
class GraphNotifyWindowTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    WNDCLASSA cls{};
    cls.lpfnWndProc = DefWindowProcA;
    cls.lpszClassName = kClass;
    RegisterClassA(&cls);
    window_ = CreateWindowExA(0, kClass, "graph events", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window_);
  }
  void TearDown() override {
    // The window has to go first, since a class cannot be unregistered while one of its windows
    // exists.
    if (window_ != nullptr) DestroyWindow(window_);
    UnregisterClassA(kClass, nullptr);
    GraphTest::TearDown();
  }

  static constexpr const char* kClass = "LumoraGraphEventTarget";
  static constexpr UINT kMessage = WM_APP + 7;
  HWND window_ = nullptr;
};

TEST_F(GraphNotifyWindowTest, EachEventPostsTheMessageWithTheInstanceData) {
  ComRef<IMediaEventEx> events = Events();
  ASSERT_EQ(S_OK, events->SetNotifyWindow(reinterpret_cast<OAHWND>(window_), kMessage, 0x5A5A));
  ComRef<IMediaEventSink> sink = lumora::dshow::QueryAs<IMediaEventSink>(graph_.Get(), IID_IMediaEventSink);
  ASSERT_EQ(S_OK, sink->Notify(EC_USER + 1, 10, 20));
  ASSERT_EQ(S_OK, sink->Notify(EC_USER + 2, 30, 40));

  MSG msg{};
  int posted = 0;
  // PeekMessageA does not block, so the loop ends once no matching message is left. Limiting it to
  // this window and kMessage keeps other messages out of the count.
  while (PeekMessageA(&msg, window_, kMessage, kMessage, PM_REMOVE)) {
    EXPECT_EQ(0x5A5A, msg.lParam);
    ++posted;
  }
  EXPECT_EQ(2, posted);

  // The message only says that events wait; the host takes them with GetEvent.
  LONG code = 0;
  LONG_PTR p1 = 0;
  LONG_PTR p2 = 0;
  // Both messages have been removed, yet the first event is still there with its parameters.
  ASSERT_EQ(S_OK, events->GetEvent(&code, &p1, &p2, 0));
  EXPECT_EQ(EC_USER + 1, code);
  EXPECT_EQ(10, p1);
  EXPECT_EQ(20, p2);

  // A zero window turns posting off, so the third event leaves no message behind.
  ASSERT_EQ(S_OK, events->SetNotifyWindow(0, 0, 0));
  sink->Notify(EC_USER + 3, 0, 0);
  EXPECT_FALSE(PeekMessageA(&msg, window_, kMessage, kMessage, PM_REMOVE));
}

}  // namespace
}  // namespace graphtest
