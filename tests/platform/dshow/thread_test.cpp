// CAMThread's request and reply protocol and the class library's small helpers.
#include <gtest/gtest.h>

#include <streams.h>

#include <atomic>
#include <vector>

namespace lumora::test {
namespace {

// Answers every request with its parameter times ten; 0 ends the thread.
class EchoThread : public CAMThread {
 public:
  // Waits for the thread here, while `seen` still exists; the base destructor would run too late.
  // Close sends no request, so a started thread must have been given 0 before.
  ~EchoThread() { Close(); }
  DWORD ThreadProc() override {
    for (;;) {
      const DWORD request = GetRequest();
      seen.push_back(request);
      Reply(request * 10);
      // Ends only after the reply, so the caller of CallWorker(0) gets its answer.
      if (request == 0) return 0;
    }
  }
  std::vector<DWORD> seen;
};

TEST(ThreadTest, CallWorkerReturnsTheReply) {
  EchoThread thread;
  // Without a thread the call fails at once instead of waiting for a reply.
  EXPECT_EQ(static_cast<DWORD>(E_FAIL), thread.CallWorker(1));
  ASSERT_TRUE(thread.Create());
  // A second Create is refused while the first thread is still there.
  EXPECT_FALSE(thread.Create());
  EXPECT_TRUE(thread.ThreadExists());
  EXPECT_EQ(30u, thread.CallWorker(3));
  EXPECT_EQ(70u, thread.CallWorker(7));
  EXPECT_EQ(0u, thread.CallWorker(0));
  thread.Close();
  EXPECT_FALSE(thread.ThreadExists());
  // `seen` has no lock; it is read after Close has waited for the thread to end.
  EXPECT_EQ((std::vector<DWORD>{3, 7, 0}), thread.seen);
}

// Watches for requests without taking them until told to.
class PeekThread : public CAMThread {
 public:
  ~PeekThread() { Close(); }
  DWORD ThreadProc() override {
    DWORD request = 0;
    while (!CheckRequest(&request)) Sleep(1);
    peeked = request;
    // CheckRequest only looks, so the request must still be there. Null is allowed when the value
    // is not wanted.
    stillPendingAfterCheck = CheckRequest(nullptr) != FALSE;
    const DWORD taken = GetRequest();
    Reply(taken + 1);
    // Reply clears the request, so nothing is pending even though the thread has not returned yet.
    afterReply = CheckRequest(nullptr) != FALSE;
    return 0;
  }
  // Each starting value is the opposite of, or differs from, what the test expects, so a thread
  // that never wrote them makes it fail.
  std::atomic<DWORD> peeked{0};
  std::atomic<bool> stillPendingAfterCheck{false};
  std::atomic<bool> afterReply{true};
};

TEST(ThreadTest, ARequestStaysPendingUntilItIsAnswered) {
  PeekThread thread;
  ASSERT_TRUE(thread.Create());
  EXPECT_EQ(6u, thread.CallWorker(5));
  thread.Close();
  EXPECT_EQ(5u, thread.peeked.load());
  EXPECT_TRUE(thread.stillPendingAfterCheck.load());
  EXPECT_FALSE(thread.afterReply.load());
}

// Ends on its first request without answering it.
class QuittingThread : public CAMThread {
 public:
  ~QuittingThread() { Close(); }
  DWORD ThreadProc() override {
    GetRequest();
    return 0;
  }
};

TEST(ThreadTest, ARequestToAThreadThatEndsUnansweredFails) {
  QuittingThread thread;
  ASSERT_TRUE(thread.Create());
  // CallWorker has to watch the thread as well as the reply, or it would wait forever here.
  EXPECT_EQ(static_cast<DWORD>(E_FAIL), thread.CallWorker(1));
  // And so does any later request, instead of waiting for a thread that is gone.
  EXPECT_EQ(static_cast<DWORD>(E_FAIL), thread.CallWorker(2));
  // The failed requests do not stay behind as pending.
  EXPECT_FALSE(thread.CheckRequest(nullptr));
}

TEST(ThreadTest, CritSecIsRecursiveAndKnowsItsOwner) {
  CCritSec lock;
  EXPECT_FALSE(CritCheckIn(&lock));
  {
    CAutoLock outer(&lock);
    // The same thread enters a second time; a lock that is not recursive would hang here.
    CAutoLock inner(&lock);
    EXPECT_TRUE(CritCheckIn(&lock));
  }
  EXPECT_FALSE(CritCheckIn(&lock));
}

TEST(ThreadTest, EventsAreWin32Events) {
  // TRUE asks for manual reset: the wait and the checks below leave the event set until Reset.
  CAMEvent manual(TRUE);
  EXPECT_FALSE(manual.Check());
  manual.Set();
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(manual, 0));
  EXPECT_TRUE(manual.Check());
  manual.Reset();
  EXPECT_FALSE(manual.Check());
  CAMEvent automatic;
  automatic.Set();
  EXPECT_TRUE(automatic.Check());
  // The default is automatic reset, so the check before this one used up the signal.
  EXPECT_FALSE(automatic.Check());
}

TEST(HelpersTest, MulDivUsesAWideIntermediate) {
  // The product is 2.4e19, more than 64 bits hold, while the result of 12e9 fits.
  EXPECT_EQ(3000000000LL * 4, llMulDiv(3000000000LL, 8000000000LL, 2000000000LL, 0));
  EXPECT_EQ(2, llMulDiv(5, 1, 2, 0));
  // The last argument is added before dividing: (5 + 1) / 2 is 3, where 5 / 2 was cut to 2.
  EXPECT_EQ(3, llMulDiv(5, 1, 2, 1));
  EXPECT_EQ(1000, ConvertToMilliseconds(10000000));
  // Milliseconds come as LONG (32-bit); a 64-bit value is already in 100 ns units.
  CRefTime t(static_cast<LONG>(250));
  // 250 ms times 10000 units of 100 ns.
  EXPECT_EQ(2500000, t.GetUnits());
  EXPECT_EQ(250, t.Millisecs());
  EXPECT_EQ(250, CRefTime(static_cast<REFERENCE_TIME>(250)).GetUnits());
}

TEST(HelpersTest, WideStringsGoToTaskMemory) {
  LPWSTR copy = nullptr;
  ASSERT_EQ(S_OK, AMGetWideString(u"Video Data", &copy));
  EXPECT_EQ(0, lumora::wtext::Compare(copy, u"Video Data"));
  // The copy belongs to the caller, who frees it with the COM task allocator.
  CoTaskMemFree(copy);
  EXPECT_EQ(E_POINTER, AMGetWideString(u"x", nullptr));
}

TEST(HelpersTest, ErrorTextForKnownCodes) {
  char text[MAX_ERROR_TEXT_LEN];
  EXPECT_GT(AMGetErrorTextA(VFW_E_NOT_CONNECTED, text, sizeof(text)), 0u);
  EXPECT_EQ(0u, AMGetErrorTextA(static_cast<HRESULT>(0x8004FFFF), text, sizeof(text)));
}

}  // namespace
}  // namespace lumora::test
