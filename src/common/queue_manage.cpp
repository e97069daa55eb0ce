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

CQueueManage::CQueueManage() {
  InitializeCriticalSection(&m_cs);
  m_hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

CQueueManage::~CQueueManage() {
  RemoveAll();
  DeleteCriticalSection(&m_cs);
  if (m_hEvent) CloseHandle(m_hEvent);
}

int CQueueManage::PutData(BYTE* data, DWORD_PTR size, DWORD_PTR extra) {
  const Entry entry{data, size, extra};
  return PutMany(&entry, 1);
}

int CQueueManage::PutMany(const Entry* entries, int count) {
  if (count <= 0) return 0;
  // The nodes are linked outside the lock and hung on in one step.
  QueueNode* first = nullptr;
  QueueNode* last = nullptr;
  for (int i = 0; i < count; ++i) {
    QueueNode* node = new QueueNode{entries[i].data, entries[i].size, entries[i].extra, nullptr};
    if (last)
      last->next = node;
    else
      first = node;
    last = node;
  }
  QueueLock lock(&m_cs);
  if (m_tail)
    m_tail->next = first;
  else
    m_head = first;
  m_tail = last;
  // The event goes up only on the step from empty; it stays up until the queue is empty again.
  if (__atomic_add_fetch(&m_count, count, __ATOMIC_RELAXED) == count) SetEvent(m_hEvent);
  return 0;
}

int CQueueManage::GetData(BYTE** data, DWORD_PTR* size, DWORD_PTR* extra) {
  QueueNode* node = nullptr;
  {
    QueueLock lock(&m_cs);
    node = m_head;
    if (!node) {
      *data = nullptr;
      return 0;
    }
    m_head = node->next;
    if (!m_head) m_tail = nullptr;
    if (__atomic_sub_fetch(&m_count, 1, __ATOMIC_RELAXED) == 0) ResetEvent(m_hEvent);
  }
  *data = node->data;
  *size = node->size;
  *extra = node->extra;
  delete node;
  return 0;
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

void CQueueManage::ResetEventIfEmpty() {
  QueueLock lock(&m_cs);
  if (m_head == nullptr) ResetEvent(m_hEvent);
}

int CQueueManage::RemoveAll() {
  QueueLock lock(&m_cs);
  // Loop on the list rather than on the data pointer, so an entry queued without data does not
  // end the clean-up early. GetData takes the (recursive) lock again.
  while (m_head) {
    BYTE* data = nullptr;
    DWORD_PTR size = 0;
    DWORD_PTR extra = 0;
    GetData(&data, &size, &extra);
    delete[] data;
  }
  ResetEvent(m_hEvent);
  return 0;
}
