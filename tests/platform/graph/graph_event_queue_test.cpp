/*
 * Drives GraphEventQueue directly, without a graph or filters. Notify puts events in, Take brings
 * them out in order, and the handle stays signalled while any wait. BeginStreaming sets how many
 * renderers must finish before one EC_COMPLETE reaches the host, and SetDefaultHandling or the
 * notify flags change what is passed on. The last tests use threads to check that nothing is lost
 * and that a waiting Take wakes up.
 */
#include "graph/graph_events.h"

#include <control.h>
#include <evcode.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using lumora::dshow::GraphEventQueue;

// A zero timeout polls the handle and returns at once.
bool IsSignalled(HANDLE h) { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; }

struct Taken {
  HRESULT hr;
  LONG code;
  LONG_PTR p1;
  LONG_PTR p2;
};

Taken TakeOne(GraphEventQueue& q, LONG timeoutMs = 0) {
  Taken t{};
  t.hr = q.Take(&t.code, &t.p1, &t.p2, timeoutMs);
  return t;
}

TEST(GraphEventQueueTest, HandleIsSetWhileEventsWait) {
  GraphEventQueue q;
  ASSERT_NE(nullptr, q.Handle());
  EXPECT_FALSE(IsSignalled(q.Handle()));
  q.Notify(EC_USER + 1, 5, 6);
  q.Notify(EC_USER + 2, 7, 8);
  EXPECT_TRUE(IsSignalled(q.Handle()));
  Taken first = TakeOne(q);
  EXPECT_EQ(S_OK, first.hr);
  EXPECT_EQ(EC_USER + 1, first.code);
  EXPECT_EQ(5, first.p1);
  EXPECT_EQ(6, first.p2);
  EXPECT_TRUE(IsSignalled(q.Handle()));
  EXPECT_EQ(EC_USER + 2, TakeOne(q).code);
  EXPECT_FALSE(IsSignalled(q.Handle()));
  // With the queue empty, Take gives up after its timeout with E_ABORT.
  EXPECT_EQ(E_ABORT, TakeOne(q, 20).hr);
}

TEST(GraphEventQueueTest, CompleteReachesHostOnceEveryRendererFinished) {
  GraphEventQueue q;
  // Two renderers are expected, told apart by the second parameter. 0x1000 sent twice counts as
  // one, and 0x2000 brings the count to two.
  q.BeginStreaming(2);
  q.Notify(EC_COMPLETE, S_OK, 0x1000);
  q.Notify(EC_COMPLETE, S_OK, 0x1000);  // the same renderer twice counts once
  EXPECT_EQ(E_ABORT, TakeOne(q).hr);
  LONG code = 0;
  EXPECT_EQ(E_ABORT, q.WaitForCompletion(10, &code));
  q.Notify(EC_COMPLETE, S_OK, 0x2000);
  Taken done = TakeOne(q);
  EXPECT_EQ(S_OK, done.hr);
  EXPECT_EQ(EC_COMPLETE, done.code);
  // The single event stands for all renderers, so it names none of them.
  EXPECT_EQ(0, done.p2);
  EXPECT_EQ(E_ABORT, TakeOne(q).hr);
  // Completion is remembered apart from the queue, so the wait succeeds even though the event has
  // already been taken.
  EXPECT_EQ(S_OK, q.WaitForCompletion(0, &code));
  EXPECT_EQ(EC_COMPLETE, code);
}

TEST(GraphEventQueueTest, CancelledDefaultPassesEachRendererOn) {
  GraphEventQueue q;
  q.BeginStreaming(2);
  // With the default turned off there is no counting: the first of two renderers gets through at
  // once, with its own 0x1000.
  ASSERT_EQ(S_OK, q.SetDefaultHandling(EC_COMPLETE, false));
  q.Notify(EC_COMPLETE, S_OK, 0x1000);
  Taken t = TakeOne(q);
  EXPECT_EQ(EC_COMPLETE, t.code);
  EXPECT_EQ(0x1000, t.p2);
  ASSERT_EQ(S_OK, q.SetDefaultHandling(EC_COMPLETE, true));
  // A new streaming run starts the count afresh, so 0x1000 counts again and completes the set of
  // one.
  q.BeginStreaming(1);
  q.Notify(EC_COMPLETE, S_OK, 0x1000);
  EXPECT_EQ(0, TakeOne(q).p2);
}

TEST(GraphEventQueueTest, GraphHandledCodesStayInsideUnlessCancelled) {
  GraphEventQueue q;
  q.Notify(EC_REPAINT, 0, 0);
  EXPECT_EQ(E_ABORT, TakeOne(q).hr);
  ASSERT_EQ(S_OK, q.SetDefaultHandling(EC_REPAINT, false));
  q.Notify(EC_REPAINT, 0, 0);
  EXPECT_EQ(EC_REPAINT, TakeOne(q).code);
  // EC_USER has no default handling that could be switched.
  EXPECT_EQ(E_INVALIDARG, q.SetDefaultHandling(EC_USER, false));
}

TEST(GraphEventQueueTest, NoNotifyKeepsEventsOutButTracksCompletion) {
  GraphEventQueue q;
  q.Notify(EC_USER, 1, 1);
  // One event is already queued at this point, and setting the flag must also clear the handle.
  q.SetNotifyFlags(AM_MEDIAEVENT_NONOTIFY);
  EXPECT_EQ(AM_MEDIAEVENT_NONOTIFY, q.NotifyFlags());
  EXPECT_FALSE(IsSignalled(q.Handle()));
  q.BeginStreaming(0);
  // An abort ends the wait for completion just as EC_COMPLETE does, although Take shows the host
  // nothing.
  q.Notify(EC_ERRORABORT, E_FAIL, 0);
  EXPECT_EQ(E_ABORT, TakeOne(q).hr);
  LONG code = 0;
  EXPECT_EQ(S_OK, q.WaitForCompletion(0, &code));
  EXPECT_EQ(EC_ERRORABORT, code);
}

TEST(GraphEventQueueTest, NotifyFromManyThreadsLosesNothing) {
  GraphEventQueue q;
  constexpr int kThreads = 8;
  constexpr int kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&q, t] {
      for (int i = 0; i < kEach; ++i) q.Notify(EC_USER, t, i);
    });
  }
  // The events are taken while the threads still add them, 8 * 200 = 1600 in all. A lost event
  // makes Take time out after two seconds, so the test fails on the count and does not hang.
  int taken = 0;
  while (taken < kThreads * kEach && TakeOne(q, 2000).hr == S_OK) ++taken;
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(kThreads * kEach, taken);
}

TEST(GraphEventQueueTest, TakeWaitsForAnEventFromAnotherThread) {
  GraphEventQueue q;
  std::thread later([&q] {
    // The delay gives Take time to start waiting on an empty queue before the event arrives.
    Sleep(30);
    q.Notify(EC_USER + 9, 0, 0);
  });
  Taken t = TakeOne(q, 5000);
  later.join();
  EXPECT_EQ(S_OK, t.hr);
  EXPECT_EQ(EC_USER + 9, t.code);
}

}  // namespace
