// Collections of the class layer: the dynamic array template and its common
// instances, a doubly linked list of pointers and hash maps.
//
// CArray keeps its elements in one block from malloc and moves them with
// memmove when it grows, inserts or removes: element types must be movable
// bitwise (CString, CRect, pointers and plain structs are). Elements are
// constructed with placement new and destroyed explicitly.
//
// Indices out of range never crash: reads give a default element, writes
// through ElementAt / operator[] go to a scratch element of the array and
// are lost, and RemoveAt / InsertAt / SetSize with bad arguments do nothing.
#include "classlib/Core.h"

#ifndef CLASSLIB_COLLECTIONS_H
#define CLASSLIB_COLLECTIONS_H

#include <new>
#include <type_traits>

namespace classlib_detail {

// Reference returned for an element read out of range.
template <class TYPE>
const TYPE& DefaultElement() {
  static const TYPE value = TYPE();
  return value;
}

}  // namespace classlib_detail

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
 public:
  CArray() : m_pData(NULL), m_nSize(0), m_nMaxSize(0), m_nGrowBy(-1), m_pScratch(NULL) {}
  CArray(const CArray& other) : CArray() { Copy(other); }
  CArray& operator=(const CArray& other) {
    Copy(other);
    return *this;
  }
  ~CArray() {
    RemoveAll();
    delete m_pScratch;
  }

  int GetSize() const { return m_nSize; }
  int GetCount() const { return m_nSize; }
  BOOL IsEmpty() const { return m_nSize == 0; }
  int GetUpperBound() const { return m_nSize - 1; }

  // Changes the number of elements; new ones are default-constructed.
  // growBy >= 0 sets the growth step (0: automatic). A negative size or a
  // size that cannot be allocated leaves the array unchanged.
  void SetSize(int newSize, int growBy = -1) {
    if (growBy >= 0) m_nGrowBy = growBy;
    if (newSize < 0) return;
    if (newSize == 0) {
      RemoveAll();
      return;
    }
    if (newSize > m_nMaxSize && !Reserve(newSize, true)) return;
    if (newSize > m_nSize) {
      ConstructRange(m_nSize, newSize - m_nSize);
    } else {
      DestroyRange(newSize, m_nSize - newSize);
    }
    m_nSize = newSize;
  }

  void FreeExtra() {
    if (m_nSize == m_nMaxSize) return;
    if (m_nSize == 0) {
      RemoveAll();
      return;
    }
    void* p = realloc(m_pData, (size_t)m_nSize * sizeof(TYPE));
    if (p == NULL) return;
    m_pData = static_cast<TYPE*>(p);
    m_nMaxSize = m_nSize;
  }

  void RemoveAll() {
    DestroyRange(0, m_nSize);
    free(m_pData);
    m_pData = NULL;
    m_nSize = 0;
    m_nMaxSize = 0;
  }

  const TYPE& GetAt(int index) const {
    if (!InRange(index)) return classlib_detail::DefaultElement<TYPE>();
    return m_pData[index];
  }
  TYPE& GetAt(int index) { return ElementAt(index); }
  TYPE& ElementAt(int index) {
    if (!InRange(index)) return Scratch();
    return m_pData[index];
  }
  const TYPE& operator[](int index) const { return GetAt(index); }
  TYPE& operator[](int index) { return ElementAt(index); }

  void SetAt(int index, ARG_TYPE newElement) {
    if (InRange(index)) m_pData[index] = newElement;
  }

  const TYPE* GetData() const { return m_pData; }
  TYPE* GetData() { return m_pData; }

  // Sets the element, growing the array to index + 1 when needed.
  void SetAtGrow(int index, ARG_TYPE newElement) {
    if (index < 0 || index == INT_MAX) return;  // index + 1 must fit in an int
    if (index < m_nSize) {
      m_pData[index] = newElement;
      return;
    }
    TYPE value(newElement);  // the argument may live inside this array
    if (index >= m_nMaxSize && !Reserve(index + 1, false)) return;
    SetSize(index + 1);
    m_pData[index] = static_cast<TYPE&&>(value);
  }

  // Appends the element; returns its index, or -1 when out of memory.
  int Add(ARG_TYPE newElement) {
    int index = m_nSize;
    SetAtGrow(index, newElement);
    return m_nSize > index ? index : -1;
  }

  // Appends a copy of every element of src; returns the index of the first.
  int Append(const CArray& src) {
    int oldSize = m_nSize;
    if (&src == this) {
      CArray copy(src);
      return Append(copy);
    }
    if (src.m_nSize == 0) return oldSize;
    if (src.m_nSize > INT_MAX - m_nSize || !Reserve(m_nSize + src.m_nSize, false)) return oldSize;
    for (int i = 0; i < src.m_nSize; ++i) ::new (static_cast<void*>(m_pData + m_nSize + i)) TYPE(src.m_pData[i]);
    m_nSize += src.m_nSize;
    return oldSize;
  }

  void Copy(const CArray& src) {
    if (&src == this) return;
    SetSize(src.m_nSize);
    if (m_nSize != src.m_nSize) return;
    for (int i = 0; i < m_nSize; ++i) m_pData[i] = src.m_pData[i];
  }

  // Inserts count copies of the element before index. An index at or
  // beyond the end extends the array (default elements fill any gap).
  void InsertAt(int index, ARG_TYPE newElement, int count = 1) {
    if (index < 0 || count <= 0) return;
    int base = index > m_nSize ? index : m_nSize;
    if (count > INT_MAX - base) return;
    TYPE value(newElement);  // the argument may live inside this array
    if (index >= m_nSize) {
      int oldSize = m_nSize;
      SetSize(index + count);
      if (m_nSize == oldSize) return;
      for (int i = 0; i < count; ++i) m_pData[index + i] = value;
      return;
    }
    if (!Reserve(m_nSize + count, false)) return;
    memmove(static_cast<void*>(m_pData + index + count), static_cast<const void*>(m_pData + index),
            (size_t)(m_nSize - index) * sizeof(TYPE));
    for (int i = 0; i < count; ++i) ::new (static_cast<void*>(m_pData + index + i)) TYPE(value);
    m_nSize += count;
  }

  // Inserts a copy of every element of other before startIndex.
  void InsertAt(int startIndex, const CArray* other) {
    if (other == NULL || other->m_nSize == 0 || startIndex < 0) return;
    if (other == this) {
      CArray copy(*other);
      InsertAt(startIndex, &copy);
      return;
    }
    int oldSize = m_nSize;
    InsertAt(startIndex, other->m_pData[0], other->m_nSize);
    if (m_nSize == oldSize) return;  // insertion failed
    for (int i = 1; i < other->m_nSize; ++i) m_pData[startIndex + i] = other->m_pData[i];
  }

  // Removes count elements from index; the range is clamped to the array.
  void RemoveAt(int index, int count = 1) {
    if (index < 0 || count <= 0 || index >= m_nSize) return;
    if (count > m_nSize - index) count = m_nSize - index;
    DestroyRange(index, count);
    int moveCount = m_nSize - index - count;
    if (moveCount > 0) {
      memmove(static_cast<void*>(m_pData + index), static_cast<const void*>(m_pData + index + count),
              (size_t)moveCount * sizeof(TYPE));
    }
    m_nSize -= count;
  }

 private:
  bool InRange(int index) const { return index >= 0 && index < m_nSize; }

  // The element handed out for a writable access out of range, reset on
  // every use so that stray writes harm nothing.
  TYPE& Scratch() {
    if (m_pScratch == NULL) m_pScratch = new TYPE();
    *m_pScratch = TYPE();
    return *m_pScratch;
  }

  // Makes room for at least `capacity` elements without constructing them.
  bool Reserve(int capacity, bool exact) {
    if (capacity <= m_nMaxSize) return true;
    if ((size_t)capacity > (size_t)INT_MAX / sizeof(TYPE)) return false;
    int newMax = capacity;
    if (!exact || m_nGrowBy > 0) {
      int step = m_nGrowBy > 0 ? m_nGrowBy : (m_nSize / 2 < 4 ? 4 : m_nSize / 2);
      if (m_nMaxSize <= INT_MAX - step && m_nMaxSize + step > newMax) newMax = m_nMaxSize + step;
      if ((size_t)newMax > (size_t)INT_MAX / sizeof(TYPE)) newMax = capacity;
    }
    void* p = realloc(static_cast<void*>(m_pData), (size_t)newMax * sizeof(TYPE));
    if (p == NULL) return false;
    m_pData = static_cast<TYPE*>(p);
    m_nMaxSize = newMax;
    return true;
  }

  void ConstructRange(int first, int count) {
    memset(static_cast<void*>(m_pData + first), 0, (size_t)count * sizeof(TYPE));
    for (int i = 0; i < count; ++i) ::new (static_cast<void*>(m_pData + first + i)) TYPE();
  }

  void DestroyRange(int first, int count) {
    for (int i = 0; i < count; ++i) m_pData[first + i].~TYPE();
  }

  TYPE* m_pData;
  int m_nSize;
  int m_nMaxSize;
  int m_nGrowBy;
  TYPE* m_pScratch;
};

class CStringArray : public CArray<CString, const CString&> {};
class CPtrArray : public CArray<void*, void*> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};

// ---------------------------------------------------------------------------
// CPtrList: a doubly linked list of pointers addressed by POSITION.

class CPtrList {
 public:
  explicit CPtrList(int blockSize = 10);
  ~CPtrList();
  CPtrList(const CPtrList&) = delete;
  CPtrList& operator=(const CPtrList&) = delete;

  int GetCount() const { return m_nCount; }
  int GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // On an empty list these give null (and a scratch slot for writes).
  void*& GetHead();
  void* GetHead() const;
  void*& GetTail();
  void* GetTail() const;
  void* RemoveHead();
  void* RemoveTail();

  POSITION AddHead(void* newElement);
  POSITION AddTail(void* newElement);
  void AddHead(const CPtrList* newList);
  void AddTail(const CPtrList* newList);
  void RemoveAll();

  POSITION GetHeadPosition() const;
  POSITION GetTailPosition() const;
  // Return the element at pos and advance pos; a null pos gives null.
  void*& GetNext(POSITION& pos);
  void* GetNext(POSITION& pos) const;
  void*& GetPrev(POSITION& pos);
  void* GetPrev(POSITION& pos) const;
  void*& GetAt(POSITION pos);
  void* GetAt(POSITION pos) const;
  void SetAt(POSITION pos, void* newElement);
  void RemoveAt(POSITION pos);
  POSITION InsertBefore(POSITION pos, void* newElement);
  POSITION InsertAfter(POSITION pos, void* newElement);

  // Search from the head (or after startAfter); null when not found.
  POSITION Find(void* searchValue, POSITION startAfter = NULL) const;
  POSITION FindIndex(int index) const;

 private:
  struct Node {
    Node* pNext;
    Node* pPrev;
    void* data;
  };
  static Node* ToNode(POSITION pos) { return reinterpret_cast<Node*>(pos); }
  static POSITION ToPos(Node* node) { return reinterpret_cast<POSITION>(node); }
  Node* NewNode(Node* prev, Node* next, void* data);

  void*& Scratch() {
    m_pScratch = NULL;
    return m_pScratch;
  }

  Node* m_pNodeHead;
  Node* m_pNodeTail;
  int m_nCount;
  void* m_pScratch;  // slot for writable access to a missing element
};

// ---------------------------------------------------------------------------
// Hash maps.

inline UINT HashKey(const char* key) {
  UINT hash = 0;
  if (key == NULL) return 0;
  while (*key) hash = (hash << 5) + hash + (unsigned char)*key++;
  return hash;
}

inline UINT HashKey(const CString& key) { return HashKey(static_cast<const char*>(key)); }

// Integers, enumerations and pointers.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
  uintptr_t v;
  if constexpr (std::is_pointer<ARG_KEY>::value) {
    v = reinterpret_cast<uintptr_t>(key) >> 4;
  } else {
    v = static_cast<uintptr_t>(key);
  }
  v ^= v >> 16;
  return (UINT)(v * 0x45D9F3Bu);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
 public:
  explicit CMap(int blockSize = 10) : m_pHashTable(NULL), m_nHashTableSize(17), m_nCount(0) {
    (void)blockSize;
  }
  ~CMap() { RemoveAll(); }
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;

  int GetCount() const { return m_nCount; }
  int GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    Assoc* assoc = Find(key, HashKey(key));
    if (assoc == NULL) return FALSE;
    rValue = assoc->value;
    return TRUE;
  }

  // The value for key, inserted default-constructed when missing.
  VALUE& operator[](ARG_KEY key) {
    UINT hash = HashKey(key);
    Assoc* assoc = Find(key, hash);
    if (assoc != NULL) return assoc->value;
    if (m_pHashTable == NULL) InitHashTable(m_nHashTableSize);
    if ((UINT)m_nCount >= m_nHashTableSize * 2) Rehash(m_nHashTableSize * 2 + 1);
    assoc = new Assoc(key, hash);
    UINT bucket = hash % m_nHashTableSize;
    assoc->pNext = m_pHashTable[bucket];
    m_pHashTable[bucket] = assoc;
    ++m_nCount;
    return assoc->value;
  }

  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

  BOOL RemoveKey(ARG_KEY key) {
    if (m_pHashTable == NULL) return FALSE;
    UINT hash = HashKey(key);
    Assoc** link = &m_pHashTable[hash % m_nHashTableSize];
    for (; *link != NULL; link = &(*link)->pNext) {
      Assoc* assoc = *link;
      if (assoc->nHashValue == hash && assoc->key == key) {
        *link = assoc->pNext;
        delete assoc;
        --m_nCount;
        return TRUE;
      }
    }
    return FALSE;
  }

  void RemoveAll() {
    if (m_pHashTable != NULL) {
      for (UINT i = 0; i < m_nHashTableSize; ++i) {
        Assoc* assoc = m_pHashTable[i];
        while (assoc != NULL) {
          Assoc* next = assoc->pNext;
          delete assoc;
          assoc = next;
        }
      }
      delete[] m_pHashTable;
    }
    m_pHashTable = NULL;
    m_nCount = 0;
  }

  // Iteration: GetStartPosition, then GetNextAssoc until the position is
  // null. The entry just returned may be removed during the iteration.
  POSITION GetStartPosition() const {
    if (m_nCount == 0) return NULL;
    return ToPos(FirstFrom(0));
  }

  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    Assoc* assoc = reinterpret_cast<Assoc*>(rNextPosition);
    if (assoc == NULL) return;
    rKey = assoc->key;
    rValue = assoc->value;
    Assoc* next = assoc->pNext;
    if (next == NULL) next = FirstFrom(assoc->nHashValue % m_nHashTableSize + 1);
    rNextPosition = ToPos(next);
  }

  UINT GetHashTableSize() const { return m_nHashTableSize; }

  // Sets the number of buckets; entries already present are redistributed.
  void InitHashTable(UINT hashSize, BOOL allocNow = TRUE) {
    if (hashSize == 0) hashSize = 17;
    if (m_pHashTable != NULL) {
      Rehash(hashSize);
      return;
    }
    m_nHashTableSize = hashSize;
    if (allocNow) m_pHashTable = NewTable(hashSize);
  }

 private:
  struct Assoc {
    Assoc(ARG_KEY k, UINT hash) : pNext(NULL), nHashValue(hash), key(k), value() {}
    Assoc* pNext;
    UINT nHashValue;
    KEY key;
    VALUE value;
  };

  static POSITION ToPos(Assoc* assoc) { return reinterpret_cast<POSITION>(assoc); }

  static Assoc** NewTable(UINT size) {
    Assoc** table = new Assoc*[size];
    for (UINT i = 0; i < size; ++i) table[i] = NULL;
    return table;
  }

  Assoc* Find(ARG_KEY key, UINT hash) const {
    if (m_pHashTable == NULL) return NULL;
    for (Assoc* assoc = m_pHashTable[hash % m_nHashTableSize]; assoc != NULL; assoc = assoc->pNext) {
      if (assoc->nHashValue == hash && assoc->key == key) return assoc;
    }
    return NULL;
  }

  Assoc* FirstFrom(UINT bucket) const {
    if (m_pHashTable == NULL) return NULL;
    for (; bucket < m_nHashTableSize; ++bucket) {
      if (m_pHashTable[bucket] != NULL) return m_pHashTable[bucket];
    }
    return NULL;
  }

  void Rehash(UINT newSize) {
    Assoc** table = NewTable(newSize);
    if (m_pHashTable != NULL) {
      for (UINT i = 0; i < m_nHashTableSize; ++i) {
        Assoc* assoc = m_pHashTable[i];
        while (assoc != NULL) {
          Assoc* next = assoc->pNext;
          UINT bucket = assoc->nHashValue % newSize;
          assoc->pNext = table[bucket];
          table[bucket] = assoc;
          assoc = next;
        }
      }
      delete[] m_pHashTable;
    }
    m_pHashTable = table;
    m_nHashTableSize = newSize;
  }

  Assoc** m_pHashTable;
  UINT m_nHashTableSize;
  int m_nCount;
};

class CMapStringToPtr : public CMap<CString, const char*, void*, void*> {
 public:
  explicit CMapStringToPtr(int blockSize = 10) : CMap(blockSize) {}
};

class CMapStringToString : public CMap<CString, const char*, CString, const char*> {
 public:
  explicit CMapStringToString(int blockSize = 10) : CMap(blockSize) {}
};

#endif  // CLASSLIB_COLLECTIONS_H
