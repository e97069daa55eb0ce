// The packets a reorder-mode worker holds while it waits for the ones before them: a short
// list (a few packets, bounded by the reorder window) kept in sequence order with wrap-around
// arithmetic, so that 65534, 65535, 0, 1 come out in that order. No number is held twice.
#pragma once

#include <windows.h>


class CRphHoldList {
 public:
  CRphHoldList() = default;
  ~CRphHoldList() { Clear(); }
  CRphHoldList(const CRphHoldList&) = delete;
  CRphHoldList& operator=(const CRphHoldList&) = delete;

  // Takes over `packet` (allocated with new BYTE[]) in every case: a number already held is
  // refused (E_FAIL) and the packet freed.
  HRESULT Insert(WORD sequence, BYTE* packet, LONG length);
  // The first packet in sequence order; false when empty.
  bool Front(WORD* sequence) const;
  // Unlinks the first packet and hands it to the caller, who frees it with delete[]. E_FAIL
  // when empty.
  HRESULT PopFront(WORD* sequence, BYTE** packet, LONG* length);
  void Clear();
  bool Empty() const { return head_ == nullptr; }
  int Count() const { return count_; }

 private:
  struct Node {
    WORD sequence;
    BYTE* packet;
    LONG length;
    Node* next;
  };
  Node* head_ = nullptr;
  int count_ = 0;
};
