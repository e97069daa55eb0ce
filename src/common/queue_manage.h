// CQueueManage: the locked first-in-first-out queue through which every filter hands data from
// the thread that produces it to the thread that consumes it.
#pragma once

#include <windows.h>

// Each entry owns one data buffer (allocated by the producer with new BYTE[]) and carries two
// words that belong to the owner: a size word and an extra word. Both are pointer-wide so that
// owners can keep a pointer or a 64-bit time in them.
class CQueueManage {
 public:
  CQueueManage();
  // `signalled` false: no event is kept (GetEvent gives null); the owner wakes its consumer
  // its own way (a consumer that takes packets at a high rate spares the event's system calls).
  explicit CQueueManage(bool signalled);
  virtual ~CQueueManage();

  CQueueManage(const CQueueManage&) = delete;
  CQueueManage& operator=(const CQueueManage&) = delete;

  // Appends at the tail; the queue owns `data` from now on. Returns 0.
  int PutData(BYTE* data, DWORD_PTR size, DWORD_PTR extra);
  // The values of one entry.
  struct Entry {
    BYTE* data;
    DWORD_PTR size;
    DWORD_PTR extra;
  };
  // Appends `count` entries in their order under one lock, raising the event at most once, for
  // a producer that reads in bursts and wakes its consumer once a burst. Returns 0.
  int PutMany(const Entry* entries, int count);
  // Removes the head and hands its values to the caller, who then owns the data. An empty queue
  // sets *data to NULL and leaves *size and *extra untouched. Returns 0 in both cases.
  int GetData(BYTE** data, DWORD_PTR* size, DWORD_PTR* extra);
  // Removes up to `count` entries from the head under one lock, for a consumer that takes
  // entries in bursts; the caller then owns their data. Returns how many (0 when empty).
  int GetMany(Entry* entries, int count);
  // Copy the head's or tail's values without removing the entry; -1 when empty.
  int PeekHead(BYTE** data, DWORD_PTR* size, DWORD_PTR* extra);
  int PeekTail(BYTE** data, DWORD_PTR* size, DWORD_PTR* extra);
  // Frees every queued buffer and resets the not-empty event. Returns 0.
  int RemoveAll();
  // The same, for callers that clear a queue as a command.
  int ClearQueue() { return RemoveAll(); }
  // Resets the not-empty event only while the queue is empty, under the queue's lock: a
  // consumer that woke to find nothing (or that set the event itself) calls this instead of
  // ResetEvent, so that an entry put meanwhile keeps its wake-up. TRUE when it was reset.
  BOOL ResetEventWhenEmpty();

  // The entry count, read without the lock: a concurrent change may make it one step stale,
  // which its users (thresholds, statistics) tolerate.
  LONG NumOfData() const { return __atomic_load_n(&m_count, __ATOMIC_RELAXED); }

  // Manual-reset event signalled while the queue is not empty (null for a queue made without
  // one). Consumers wait on it and then loop on GetData until it yields no data; some owners
  // set or reset it themselves.
  HANDLE GetEvent() const { return m_hEvent; }

 private:
  struct QueueNode {
    BYTE* data;
    DWORD_PTR size;
    DWORD_PTR extra;
    QueueNode* next;
  };

  // Sets or resets the event to match the count. Called after a step between empty and not
  // empty, outside the queue's lock, so that the event's system call never holds the other
  // side waiting for the lock; its own lock orders the calls, and each applies the count as
  // it is then, so the last one leaves the event right.
  void SyncEvent();
  bool TakeHeadLocked(BYTE** data, DWORD_PTR* size, DWORD_PTR* extra);

  CRITICAL_SECTION m_cs;
  CRITICAL_SECTION m_eventCs;
  LONG m_count = 0;
  HANDLE m_hEvent = nullptr;
  QueueNode* m_head = nullptr;
  QueueNode* m_tail = nullptr;
  // Nodes of taken entries, kept for the next PutData (under the lock): a producer and a
  // consumer on two threads would otherwise allocate and free one each per entry, and the
  // allocator's lock between them costs more than the queue itself.
  QueueNode* m_spare = nullptr;
  int m_spareCount = 0;
};

inline LONG NumOfData(const CQueueManage* queue) { return queue->NumOfData(); }
