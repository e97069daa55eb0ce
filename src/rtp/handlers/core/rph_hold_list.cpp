/*
 * Keeps held packets in a singly linked list, sorted on insertion so that the front is the next to
 * deliver. The list owns each packet buffer from Insert until PopFront passes it on or Clear frees
 * it.
 */
#include "rtp/handlers/core/rph_hold_list.h"

#include <new>

#include "rtp/handlers/core/rph_sequence.h"

HRESULT CRphHoldList::Insert(WORD sequence, BYTE* packet, LONG length) {
  // Pointing at the link rather than the node makes inserting at the head, middle or end the same
  // step. With 65534 and 0 held, 65535 stops at the link to 0.
  Node** at = &head_;
  while (*at != nullptr && SequenceBefore((*at)->sequence, sequence)) at = &(*at)->next;
  if (*at != nullptr && (*at)->sequence == sequence) {
    delete[] packet;
    return E_FAIL;
  }
  Node* node = new (std::nothrow) Node{sequence, packet, length, *at};
  if (node == nullptr) {
    delete[] packet;
    return E_OUTOFMEMORY;
  }
  *at = node;
  ++count_;
  return S_OK;
}

bool CRphHoldList::Front(WORD* sequence) const {
  if (head_ == nullptr) return false;
  *sequence = head_->sequence;
  return true;
}

HRESULT CRphHoldList::PopFront(WORD* sequence, BYTE** packet, LONG* length) {
  Node* node = head_;
  if (node == nullptr) return E_FAIL;
  head_ = node->next;
  --count_;
  *sequence = node->sequence;
  *packet = node->packet;
  *length = node->length;
  delete node;
  return S_OK;
}

void CRphHoldList::Clear() {
  while (head_ != nullptr) {
    Node* node = head_;
    head_ = node->next;
    delete[] node->packet;
    delete node;
  }
  count_ = 0;
}
