#include "common/queue_manage.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

bool EventSet(const CQueueManage& queue) { return WaitForSingleObject(queue.GetEvent(), 0) == WAIT_OBJECT_0; }

BYTE* Buffer(BYTE value) {
  BYTE* data = new BYTE[4];
  data[0] = value;
  return data;
}

}  // namespace

TEST(QueueManage, EmptyGetClearsDataAndLeavesOtherOutputs) {
  CQueueManage queue;
  BYTE* data = reinterpret_cast<BYTE*>(1);
  DWORD_PTR size = 7, extra = 9;
  EXPECT_EQ(queue.GetData(&data, &size, &extra), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(extra, 9u);
  EXPECT_FALSE(EventSet(queue));
}

TEST(QueueManage, EventIsSetExactlyWhileNotEmpty) {
  CQueueManage queue;
  queue.PutData(Buffer(1), 4, 10);
  EXPECT_TRUE(EventSet(queue));
  queue.PutData(Buffer(2), 4, 20);
  BYTE* data = nullptr;
  DWORD_PTR size = 0, extra = 0;
  queue.GetData(&data, &size, &extra);
  EXPECT_EQ(data[0], 1);
  EXPECT_EQ(extra, 10u);
  delete[] data;
  EXPECT_TRUE(EventSet(queue));
  EXPECT_EQ(queue.NumOfData(), 1);
  queue.GetData(&data, &size, &extra);
  EXPECT_EQ(data[0], 2);
  delete[] data;
  EXPECT_FALSE(EventSet(queue));
  EXPECT_EQ(queue.NumOfData(), 0);
}

TEST(QueueManage, PutManyAppendsInOrderBehindWhatIsQueued) {
  CQueueManage queue;
  queue.PutData(Buffer(1), 4, 1);
  const CQueueManage::Entry burst[3] = {{Buffer(2), 4, 2}, {Buffer(3), 4, 3}, {Buffer(4), 4, 4}};
  EXPECT_EQ(queue.PutMany(burst, 3), 0);
  EXPECT_EQ(queue.PutMany(burst, 0), 0);
  EXPECT_EQ(queue.NumOfData(), 4);
  for (BYTE expected = 1; expected <= 4; ++expected) {
    BYTE* data = nullptr;
    DWORD_PTR size = 0, extra = 0;
    EXPECT_TRUE(EventSet(queue));
    queue.GetData(&data, &size, &extra);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0], expected);
    EXPECT_EQ(extra, expected);
    delete[] data;
  }
  EXPECT_FALSE(EventSet(queue));
  // Into an empty queue the burst raises the event.
  const CQueueManage::Entry one[1] = {{Buffer(5), 4, 5}};
  queue.PutMany(one, 1);
  EXPECT_TRUE(EventSet(queue));
  BYTE* tail = nullptr;
  DWORD_PTR size = 0, extra = 0;
  queue.PeekTail(&tail, &size, &extra);
  EXPECT_EQ(tail[0], 5);
  queue.RemoveAll();
}

TEST(QueueManage, PeekHeadAndTail) {
  CQueueManage queue;
  BYTE* data = nullptr;
  DWORD_PTR size = 0, extra = 0;
  EXPECT_EQ(queue.PeekHead(&data, &size, &extra), -1);
  EXPECT_EQ(queue.PeekTail(&data, &size, &extra), -1);
  BYTE* only = Buffer(5);
  queue.PutData(only, 4, 55);
  BYTE* head = nullptr;
  BYTE* tail = nullptr;
  EXPECT_EQ(queue.PeekHead(&head, &size, &extra), 0);
  EXPECT_EQ(queue.PeekTail(&tail, &size, &extra), 0);
  EXPECT_EQ(head, only);
  EXPECT_EQ(tail, only);
  EXPECT_EQ(extra, 55u);
  queue.PutData(Buffer(6), 4, 66);
  queue.PeekTail(&tail, &size, &extra);
  EXPECT_EQ(tail[0], 6);
  EXPECT_EQ(queue.NumOfData(), 2);
}

TEST(QueueManage, RemoveAllFreesEveryBufferAndResetsEvent) {
  // AddressSanitizer's leak check fails this test if any of the buffers is not freed.
  CQueueManage queue;
  for (BYTE i = 0; i < 3; ++i) queue.PutData(Buffer(i), 4, i);
  queue.PutData(nullptr, 0, 0);  // an entry without data does not stop the clean-up
  queue.PutData(Buffer(9), 4, 9);
  EXPECT_EQ(queue.RemoveAll(), 0);
  EXPECT_EQ(queue.NumOfData(), 0);
  EXPECT_FALSE(EventSet(queue));
  BYTE* data = reinterpret_cast<BYTE*>(1);
  DWORD_PTR size = 0, extra = 0;
  queue.GetData(&data, &size, &extra);
  EXPECT_EQ(data, nullptr);
}

TEST(QueueManage, ProducersAndConsumerKeepEveryEntryInOrderPerProducer) {
  CQueueManage queue;
  constexpr int kPerProducer = 2000;
  std::vector<std::thread> producers;
  for (int p = 0; p < 3; ++p)
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) queue.PutData(Buffer(static_cast<BYTE>(p)), p, i);
    });
  int next[3] = {0, 0, 0};
  int received = 0;
  while (received < 3 * kPerProducer) {
    ASSERT_EQ(WaitForSingleObject(queue.GetEvent(), 5000), WAIT_OBJECT_0);
    BYTE* data = nullptr;
    DWORD_PTR producer = 0, index = 0;
    for (queue.GetData(&data, &producer, &index); data; queue.GetData(&data, &producer, &index)) {
      EXPECT_EQ(static_cast<int>(index), next[producer]++);
      delete[] data;
      ++received;
    }
  }
  for (auto& t : producers) t.join();
  EXPECT_EQ(queue.NumOfData(), 0);
}

TEST(QueueManage, GetManyTakesABurstInOrderAndClearsTheEventWhenItEmptiesTheQueue) {
  CQueueManage queue;
  for (BYTE i = 1; i <= 5; ++i) queue.PutData(Buffer(i), 4, i);
  CQueueManage::Entry burst[3];
  ASSERT_EQ(queue.GetMany(burst, 3), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(burst[i].data[0], i + 1);
    EXPECT_EQ(burst[i].extra, static_cast<DWORD_PTR>(i + 1));
    delete[] burst[i].data;
  }
  EXPECT_TRUE(EventSet(queue)) << "two still queued";
  ASSERT_EQ(queue.GetMany(burst, 3), 2);
  for (int i = 0; i < 2; ++i) delete[] burst[i].data;
  EXPECT_FALSE(EventSet(queue));
  EXPECT_EQ(queue.NumOfData(), 0);
  EXPECT_EQ(queue.GetMany(burst, 3), 0);
}

// A producer and a consumer at full speed: the event never stays down while entries wait,
// so a consumer that waits on it takes every entry, in order.
TEST(QueueManage, AConsumerWaitingOnTheEventTakesEveryEntryOfAFastProducer) {
  CQueueManage queue;
  constexpr int kEntries = 20000;
  std::thread producer([&] {
    for (int i = 0; i < kEntries; ++i) queue.PutData(Buffer(static_cast<BYTE>(i)), 4, static_cast<DWORD_PTR>(i));
  });
  int taken = 0;
  while (taken < kEntries) {
    ASSERT_EQ(WaitForSingleObject(queue.GetEvent(), 10000), WAIT_OBJECT_0) << "stuck after " << taken;
    CQueueManage::Entry burst[16];
    const int n = queue.GetMany(burst, 16);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(burst[i].extra, static_cast<DWORD_PTR>(taken++));
      delete[] burst[i].data;
    }
  }
  producer.join();
  EXPECT_FALSE(EventSet(queue));
}

TEST(QueueManage, AQueueMadeWithoutAnEventKeepsNone) {
  CQueueManage queue(false);
  EXPECT_EQ(queue.GetEvent(), nullptr);
  queue.PutData(Buffer(1), 4, 0);
  EXPECT_EQ(queue.NumOfData(), 1);
  queue.RemoveAll();
  EXPECT_EQ(queue.NumOfData(), 0);
}
