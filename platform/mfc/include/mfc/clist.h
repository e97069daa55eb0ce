// CList<TYPE, ARG_TYPE>: a doubly linked list; a POSITION is a node.
#pragma once

#include <mfc/afxbase.h>

#include <type_traits>
#include <utility>

// How lists and maps compare elements; specialise for types without ==.
template <class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
  return *pElement1 == *pElement2;
}

// The list owns its nodes: Link adds a node, and Unlink takes it out and deletes it. A POSITION
// stays valid until its own element is removed, whatever happens to the others.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
  // Deriving from __POSITION lets a node pointer convert to a POSITION implicitly and lets Node
  // cast it back.
  struct CNode : __POSITION {
    CNode* pNext = nullptr;
    CNode* pPrev = nullptr;
    TYPE data;
    explicit CNode(ARG_TYPE value) : data(value) {}
  };

 public:
  using ArgValue = std::remove_cv_t<std::remove_reference_t<ARG_TYPE>>;

  // The block size is accepted but ignored, since nodes are allocated one at a time.
  explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  // A memberwise copy would share the nodes, and both destructors would delete them.
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // The list must not be empty here, because m_pHead is dereferenced without a test; the same
  // holds for GetTail, RemoveHead and RemoveTail.
  TYPE& GetHead() { return m_pHead->data; }
  const TYPE& GetHead() const { return m_pHead->data; }
  TYPE& GetTail() { return m_pTail->data; }
  const TYPE& GetTail() const { return m_pTail->data; }

  POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(m_pHead, newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(m_pTail, newElement); }
  void AddHead(CList* pNewList) {
    if (pNewList == nullptr) return;
    // Walks the source backwards so that its order survives: putting [1,2] before [3,4] adds 2,
    // then 1, and gives [1,2,3,4].
    for (POSITION pos = pNewList->GetTailPosition(); pos != nullptr;) AddHead(pNewList->GetPrev(pos));
  }
  void AddTail(CList* pNewList) {
    if (pNewList == nullptr) return;
    for (POSITION pos = pNewList->GetHeadPosition(); pos != nullptr;) AddTail(pNewList->GetNext(pos));
  }

  TYPE RemoveHead() { return Take(m_pHead); }
  TYPE RemoveTail() { return Take(m_pTail); }
  void RemoveAll() {
    while (m_pHead != nullptr) Unlink(m_pHead);
  }

  POSITION GetHeadPosition() const { return m_pHead; }
  POSITION GetTailPosition() const { return m_pTail; }
  // Returns the element at rPosition and moves rPosition on, to null after the last one. The
  // position passed in must not be null. As it has already moved on, the element just returned can
  // be removed during a walk.
  TYPE& GetNext(POSITION& rPosition) { return Step(rPosition, true)->data; }
  const TYPE& GetNext(POSITION& rPosition) const { return Step(rPosition, true)->data; }
  TYPE& GetPrev(POSITION& rPosition) { return Step(rPosition, false)->data; }
  const TYPE& GetPrev(POSITION& rPosition) const { return Step(rPosition, false)->data; }
  TYPE& GetAt(POSITION position) { return Node(position)->data; }
  const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
  void RemoveAt(POSITION position) { Unlink(Node(position)); }

  // A null position inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    CNode* next = position == nullptr ? m_pHead : Node(position);
    // The node copies its value before any link changes, so a throwing copy leaves the list as it
    // was. In an empty list next is null and the node becomes both head and tail.
    return Link(new CNode(newElement), next == nullptr ? nullptr : next->pPrev, next);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    CNode* prev = position == nullptr ? m_pTail : Node(position);
    return Link(new CNode(newElement), prev, prev == nullptr ? nullptr : prev->pNext);
  }

  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    // The search starts behind startAfter, so passing the last hit back in finds the next match.
    CNode* node = startAfter == nullptr ? m_pHead : Node(startAfter)->pNext;
    for (; node != nullptr; node = node->pNext) {
      if (CompareElements<TYPE, ArgValue>(&node->data, &searchValue)) return node;
    }
    return nullptr;
  }
  POSITION FindIndex(INT_PTR nIndex) const {
    // With the index in range, the walk below cannot run off the end; it takes nIndex steps from
    // the head.
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* node = m_pHead;
    while (nIndex-- > 0) node = node->pNext;
    return node;
  }

 private:
  static CNode* Node(POSITION pos) { return static_cast<CNode*>(pos); }
  static CNode* Step(POSITION& pos, bool forward) {
    CNode* node = Node(pos);
    pos = forward ? node->pNext : node->pPrev;
    return node;
  }
  // Puts node between two neighbours that must be adjacent. A null neighbour means that end of the
  // list, so the head or tail pointer is updated in its place.
  CNode* Link(CNode* node, CNode* prev, CNode* next) {
    node->pPrev = prev;
    node->pNext = next;
    (prev == nullptr ? m_pHead : prev->pNext) = node;
    (next == nullptr ? m_pTail : next->pPrev) = node;
    ++m_nCount;
    return node;
  }
  // The node's neighbours are joined before it is deleted, since both links are read from it.
  void Unlink(CNode* node) {
    (node->pPrev == nullptr ? m_pHead : node->pPrev->pNext) = node->pNext;
    (node->pNext == nullptr ? m_pTail : node->pNext->pPrev) = node->pPrev;
    --m_nCount;
    delete node;
  }
  TYPE Take(CNode* node) {
    // The value has to be moved out first, because Unlink deletes the node.
    TYPE value(std::move(node->data));
    Unlink(node);
    return value;
  }

  // Head and tail are both null exactly when the list is empty.
  CNode* m_pHead = nullptr;
  CNode* m_pTail = nullptr;
  INT_PTR m_nCount = 0;
};
