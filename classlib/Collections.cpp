/*
 * Implements a doubly linked list of untyped pointers, in which a POSITION is simply the address
 * of a node. The add and insert methods take their nodes from NewNode, and single removals go
 * through RemoveAt, so the count changes in step with the links. The head and tail pointers are
 * both null on an empty list and both set otherwise. The list owns its nodes but not what the data
 * pointers refer to, so callers free the elements themselves.
 */
#include "classlib/Collections.h"

CPtrList::CPtrList(int blockSize) : m_pNodeHead(NULL), m_pNodeTail(NULL), m_nCount(0), m_pScratch(NULL) {
  (void)blockSize;
}

CPtrList::~CPtrList() { RemoveAll(); }

// Sets only the new node's own links and raises the count. The caller must still point the
// neighbours, or the head or tail, at the node, or the count and the chain disagree.
CPtrList::Node* CPtrList::NewNode(Node* prev, Node* next, void* data) {
  Node* node = new Node;
  node->pPrev = prev;
  node->pNext = next;
  node->data = data;
  ++m_nCount;
  return node;
}

// The writable form returns a reference into the node, so assigning to it changes the list. On an
// empty list the reference is to the shared scratch slot, which is set back to null on each use.
void*& CPtrList::GetHead() { return m_pNodeHead != NULL ? m_pNodeHead->data : Scratch(); }
void* CPtrList::GetHead() const { return m_pNodeHead != NULL ? m_pNodeHead->data : NULL; }
void*& CPtrList::GetTail() { return m_pNodeTail != NULL ? m_pNodeTail->data : Scratch(); }
void* CPtrList::GetTail() const { return m_pNodeTail != NULL ? m_pNodeTail->data : NULL; }

void* CPtrList::RemoveHead() {
  if (m_pNodeHead == NULL) return NULL;
  // The data is copied out first because RemoveAt deletes the node that holds it.
  void* data = m_pNodeHead->data;
  RemoveAt(ToPos(m_pNodeHead));
  return data;
}

void* CPtrList::RemoveTail() {
  if (m_pNodeTail == NULL) return NULL;
  void* data = m_pNodeTail->data;
  RemoveAt(ToPos(m_pNodeTail));
  return data;
}

POSITION CPtrList::AddHead(void* newElement) {
  Node* node = NewNode(NULL, m_pNodeHead, newElement);
  if (m_pNodeHead != NULL) {
    m_pNodeHead->pPrev = node;
  } else {
    // In an empty list the first node is both head and tail.
    m_pNodeTail = node;
  }
  m_pNodeHead = node;
  return ToPos(node);
}

POSITION CPtrList::AddTail(void* newElement) {
  Node* node = NewNode(m_pNodeTail, NULL, newElement);
  if (m_pNodeTail != NULL) {
    m_pNodeTail->pNext = node;
  } else {
    m_pNodeHead = node;
  }
  m_pNodeTail = node;
  return ToPos(node);
}

void CPtrList::AddHead(const CPtrList* newList) {
  // Adding a list to itself is refused: each step would add a node ahead of the walk, which would
  // then never end.
  if (newList == NULL || newList == this) return;
  // Walk backwards so the elements keep their order at the head.
  for (Node* node = newList->m_pNodeTail; node != NULL; node = node->pPrev) AddHead(node->data);
}

void CPtrList::AddTail(const CPtrList* newList) {
  if (newList == NULL || newList == this) return;
  for (Node* node = newList->m_pNodeHead; node != NULL; node = node->pNext) AddTail(node->data);
}

void CPtrList::RemoveAll() {
  Node* node = m_pNodeHead;
  while (node != NULL) {
    // The link must be read before the delete, since the node's memory is gone afterwards.
    Node* next = node->pNext;
    delete node;
    node = next;
  }
  m_pNodeHead = m_pNodeTail = NULL;
  m_nCount = 0;
}

POSITION CPtrList::GetHeadPosition() const { return ToPos(m_pNodeHead); }
POSITION CPtrList::GetTailPosition() const { return ToPos(m_pNodeTail); }

void*& CPtrList::GetNext(POSITION& pos) {
  Node* node = ToNode(pos);
  if (node == NULL) return Scratch();
  // The position moves on before the element is returned and becomes null after the tail, which
  // ends a caller's loop. A caller that kept the old position may remove that node without
  // disturbing the walk.
  pos = ToPos(node->pNext);
  return node->data;
}

void* CPtrList::GetNext(POSITION& pos) const {
  Node* node = ToNode(pos);
  if (node == NULL) return NULL;
  pos = ToPos(node->pNext);
  return node->data;
}

void*& CPtrList::GetPrev(POSITION& pos) {
  Node* node = ToNode(pos);
  if (node == NULL) return Scratch();
  pos = ToPos(node->pPrev);
  return node->data;
}

void* CPtrList::GetPrev(POSITION& pos) const {
  Node* node = ToNode(pos);
  if (node == NULL) return NULL;
  pos = ToPos(node->pPrev);
  return node->data;
}

void*& CPtrList::GetAt(POSITION pos) {
  Node* node = ToNode(pos);
  return node != NULL ? node->data : Scratch();
}

void* CPtrList::GetAt(POSITION pos) const {
  Node* node = ToNode(pos);
  return node != NULL ? node->data : NULL;
}

void CPtrList::SetAt(POSITION pos, void* newElement) {
  Node* node = ToNode(pos);
  if (node != NULL) node->data = newElement;
}

// Unlinks the node from both sides, with the head or tail taking the place of a missing neighbour.
// The position must belong to this list, which is not checked, and is invalid after the call.
void CPtrList::RemoveAt(POSITION pos) {
  Node* node = ToNode(pos);
  if (node == NULL) return;
  if (node->pPrev != NULL) {
    node->pPrev->pNext = node->pNext;
  } else {
    m_pNodeHead = node->pNext;
  }
  if (node->pNext != NULL) {
    node->pNext->pPrev = node->pPrev;
  } else {
    m_pNodeTail = node->pPrev;
  }
  delete node;
  --m_nCount;
}

POSITION CPtrList::InsertBefore(POSITION pos, void* newElement) {
  Node* old = ToNode(pos);
  if (old == NULL) return AddHead(newElement);
  // The new node takes over the old predecessor here, before the links around it are changed. A
  // null position has already been turned into an insertion at the head; InsertAfter turns it into
  // one at the tail.
  Node* node = NewNode(old->pPrev, old, newElement);
  if (old->pPrev != NULL) {
    old->pPrev->pNext = node;
  } else {
    m_pNodeHead = node;
  }
  old->pPrev = node;
  return ToPos(node);
}

POSITION CPtrList::InsertAfter(POSITION pos, void* newElement) {
  Node* old = ToNode(pos);
  if (old == NULL) return AddTail(newElement);
  Node* node = NewNode(old, old->pNext, newElement);
  if (old->pNext != NULL) {
    old->pNext->pPrev = node;
  } else {
    m_pNodeTail = node;
  }
  old->pNext = node;
  return ToPos(node);
}

POSITION CPtrList::Find(void* searchValue, POSITION startAfter) const {
  // Starting after a found position lets a caller step through duplicates: pass each result back
  // until null comes. Pointers are compared by address, not by what they refer to.
  Node* node = startAfter != NULL ? ToNode(startAfter)->pNext : m_pNodeHead;
  for (; node != NULL; node = node->pNext) {
    if (node->data == searchValue) return ToPos(node);
  }
  return NULL;
}

POSITION CPtrList::FindIndex(int index) const {
  // The range check guarantees that the walk below stays on existing nodes. With three elements,
  // index 2 takes two steps and gives the tail, while 3 gives null.
  if (index < 0 || index >= m_nCount) return NULL;
  Node* node = m_pNodeHead;
  while (index-- > 0) node = node->pNext;
  return ToPos(node);
}
