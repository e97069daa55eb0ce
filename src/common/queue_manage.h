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
  virtual ~CQueueManage();

  CQueueManage(const CQueueManage&) = delete;
  CQueueManage& operator=(const CQueueManage&) = delete;

  // Appends at the tail; the queue owns `data` from now on. Returns 0.
  int PutData(BYTE* data, DWORD_PTR size, DWORD_PTR extra);
  // One entry for PutMany.
  struct Entry {
    BYTE* data;
    DWORD_PTR size;
    DWORD_PTR extra;
  };
  // Appends `count` entries in their order under one lock, raising the event at most once, so
  // that a producer reading in bursts wakes its consumer once a burst. Returns 0.
  int PutMany(const Entry* entries, int count);
  // Removes the head and hands its values to the caller, who then owns the data. An empty queue
  // sets *data to NULL and leaves *size and *extra untouched. Returns 0 in both cases.
  int GetData(BYTE** data, DWORD_PTR* size, DWORD_PTR* extra);
  // Copy the head's or tail's values without removing the entry; -1 when empty.
  int PeekHead(BYTE** data, DWORD_PTR* size, DWORD_PTR* extra);
  int PeekTail(BYTE** data, DWORD_PTR* size, DWORD_PTR* extra);
  // Frees every queued buffer and resets the not-empty event. Returns 0.
  int RemoveAll();
  // Resets the not-empty event under the queue's lock, and only while the queue is empty, so
  // that a consumer that woke for nothing can never swallow the signal of a put.
  void ResetEventIfEmpty();
  // The same, for callers that clear a queue as a command.
  int ClearQueue() { return RemoveAll(); }

  // The entry count, read without the lock: a concurrent change may make it one step stale,
  // which its users (thresholds, statistics) tolerate.
  LONG NumOfData() const { return __atomic_load_n(&m_count, __ATOMIC_RELAXED); }

  // Manual-reset event signalled while the queue is not empty. Consumers wait on it and then
  // loop on GetData until it yields no data; some owners set or reset it themselves.
  HANDLE GetEvent() const { return m_hEvent; }

 private:
  struct QueueNode {
    BYTE* data;
    DWORD_PTR size;
    DWORD_PTR extra;
    QueueNode* next;
  };

  CRITICAL_SECTION m_cs;
  LONG m_count = 0;
  HANDLE m_hEvent = nullptr;
  QueueNode* m_head = nullptr;
  QueueNode* m_tail = nullptr;
};

inline LONG NumOfData(const CQueueManage* queue) { return queue->NumOfData(); }
