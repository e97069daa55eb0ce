#include "common/queue_manage.h"

namespace {

class QueueLock {
 public:
  explicit QueueLock(CRITICAL_SECTION* cs) : cs_(cs) { EnterCriticalSection(cs_); }
  ~QueueLock() { LeaveCriticalSection(cs_); }
  QueueLock(const QueueLock&) = delete;
  QueueLock& operator=(const QueueLock&) = delete;

 private:
  CRITICAL_SECTION* cs_;
};

}  // namespace

CQueueManage::CQueueManage() : CQueueManage(true) {}

CQueueManage::CQueueManage(bool signalled) {
  // Producer and consumer hold the lock for a few instructions each: spinning a little
  // spares the other side a sleep and a wake on it (as Windows spins on such sections).
  InitializeCriticalSectionAndSpinCount(&m_cs, 1000);
  InitializeCriticalSection(&m_eventCs);
  if (signalled) m_hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

namespace {

constexpr int kMostSpareNodes = 256;

}  // namespace

CQueueManage::~CQueueManage() {
  RemoveAll();
  while (m_spare) {
    QueueNode* node = m_spare;
    m_spare = node->next;
    delete node;
  }
  DeleteCriticalSection(&m_cs);
  DeleteCriticalSection(&m_eventCs);
  if (m_hEvent) CloseHandle(m_hEvent);
}

void CQueueManage::SyncEvent() {
  if (!m_hEvent) return;
  EnterCriticalSection(&m_eventCs);
  if (NumOfData() > 0) {
    SetEvent(m_hEvent);
  } else {
    ResetEvent(m_hEvent);
  }
  LeaveCriticalSection(&m_eventCs);
}

int CQueueManage::PutData(BYTE* data, DWORD_PTR size, DWORD_PTR extra) {
  const Entry entry{data, size, extra};
  return PutMany(&entry, 1);
}

int CQueueManage::PutMany(const Entry* entries, int count) {
  if (count <= 0) return 0;
  bool becameNonEmpty = false;
  {
    QueueLock lock(&m_cs);
    for (int i = 0; i < count; ++i) {
      QueueNode* node = m_spare;
      if (node) {
        m_spare = node->next;
        --m_spareCount;
        *node = QueueNode{entries[i].data, entries[i].size, entries[i].extra, nullptr};
      } else {
        node = new QueueNode{entries[i].data, entries[i].size, entries[i].extra, nullptr};
      }
      if (m_tail)
        m_tail->next = node;
      else
        m_head = node;
      m_tail = node;
    }
    becameNonEmpty = __atomic_add_fetch(&m_count, count, __ATOMIC_RELAXED) == count;
  }
  // The event goes up on the step from empty; it stays up until the queue is empty again.
  if (becameNonEmpty) SyncEvent();
  return 0;
}

// Takes the head; true when that emptied the queue. The lock is held.
bool CQueueManage::TakeHeadLocked(BYTE** data, DWORD_PTR* size, DWORD_PTR* extra) {
  QueueNode* node = m_head;
  m_head = node->next;
  if (!m_head) m_tail = nullptr;
  *data = node->data;
  *size = node->size;
  *extra = node->extra;
  if (m_spareCount < kMostSpareNodes) {
    node->next = m_spare;
    m_spare = node;
    ++m_spareCount;
  } else {
    delete node;
  }
  return __atomic_sub_fetch(&m_count, 1, __ATOMIC_RELAXED) == 0;
}

int CQueueManage::GetData(BYTE** data, DWORD_PTR* size, DWORD_PTR* extra) {
  bool becameEmpty = false;
  {
    QueueLock lock(&m_cs);
    if (!m_head) {
      *data = nullptr;
      return 0;
    }
    becameEmpty = TakeHeadLocked(data, size, extra);
  }
  if (becameEmpty) SyncEvent();
  return 0;
}

int CQueueManage::GetMany(Entry* entries, int count) {
  int taken = 0;
  bool becameEmpty = false;
  {
    QueueLock lock(&m_cs);
    while (taken < count && m_head) {
      becameEmpty = TakeHeadLocked(&entries[taken].data, &entries[taken].size, &entries[taken].extra);
      ++taken;
    }
  }
  if (becameEmpty) SyncEvent();
  return taken;
}

int CQueueManage::PeekHead(BYTE** data, DWORD_PTR* size, DWORD_PTR* extra) {
  QueueLock lock(&m_cs);
  if (!m_head) return -1;
  *data = m_head->data;
  *size = m_head->size;
  *extra = m_head->extra;
  return 0;
}

int CQueueManage::PeekTail(BYTE** data, DWORD_PTR* size, DWORD_PTR* extra) {
  QueueLock lock(&m_cs);
  if (!m_tail) return -1;
  *data = m_tail->data;
  *size = m_tail->size;
  *extra = m_tail->extra;
  return 0;
}

int CQueueManage::RemoveAll() {
  {
    QueueLock lock(&m_cs);
    // Loop on the list rather than on the data pointer, so an entry queued without data does
    // not end the clean-up early.
    while (m_head) {
      BYTE* data = nullptr;
      DWORD_PTR size = 0;
      DWORD_PTR extra = 0;
      TakeHeadLocked(&data, &size, &extra);
      delete[] data;
    }
  }
  SyncEvent();
  return 0;
}

BOOL CQueueManage::ResetEventWhenEmpty() {
  QueueLock lock(&m_cs);
  if (m_head != nullptr) return FALSE;
  ResetEvent(m_hEvent);
  return TRUE;
}
