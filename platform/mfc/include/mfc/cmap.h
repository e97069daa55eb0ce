// CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>: a chained hash table; a POSITION is an association.
#pragma once

#include <mfc/afxbase.h>
#include <mfc/afxstr.h>
#include <mfc/clist.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// How maps hash keys; specialise (or overload) for other key types, as MFC code does.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key) {
  using K = std::decay_t<ARG_KEY>;
  // Stops a class type from reaching the integer mixing below; such a key needs its own HashKey.
  static_assert(std::is_integral_v<K> || std::is_pointer_v<K> || std::is_enum_v<K>,
                "HashKey needs a specialisation for this key type");
  uint64_t v;
  if constexpr (std::is_pointer_v<K>) {
    v = reinterpret_cast<uintptr_t>(key);
  } else {
    v = static_cast<uint64_t>(key);
  }
  // The shifts and the multiplication spread the high bits into the low 32, which are the ones
  // returned. Keys that differ only in their upper half, or aligned pointers with equal low bits,
  // thus still spread over the buckets.
  v ^= v >> 33;
  v *= 0xff51afd7ed558ccdULL;
  v ^= v >> 33;
  return static_cast<UINT>(v);
}

// Strings hash by their characters, so a LPCTSTR key finds a CString entry.
inline UINT AFXAPI HashString(LPCSTR key) {
  UINT h = 2166136261u;  // FNV-1a
  // A null key hashes like an empty string. The cast to unsigned char keeps bytes from 0x80 up
  // from being sign-extended, so the hash does not depend on whether char is signed.
  for (const char* p = key == nullptr ? "" : key; *p != 0; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
  return h;
}
template <>
inline UINT AFXAPI HashKey<LPCSTR>(LPCSTR key) {
  // Without this specialisation the general template would hash the address, and equal texts in
  // different buffers would get different hashes.
  return HashString(key);
}
template <>
inline UINT AFXAPI HashKey<LPSTR>(LPSTR key) {
  return HashString(key);
}
template <>
inline UINT AFXAPI HashKey<const CString&>(const CString& key) {
  // CString converts to LPCTSTR here, so hashing stops at the first NUL.
  return HashString(key);
}
template <>
inline UINT AFXAPI HashKey<CString>(CString key) {
  return HashString(key);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  // The part of an association that callers see. The key is const because the bucket was chosen
  // from its hash; the value may be changed in place.
  class CPair {
   public:
    const KEY key;
    VALUE value;

   protected:
    // value() zeroes numbers and pointers, which is what operator[] hands out for a new key.
    explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
  };

 private:
  // One node serves as the POSITION, the pair and the chain link. The full hash is kept so that
  // Rehash need not hash the key again and so that searches compare keys only when the hashes
  // match.
  struct CAssoc : __POSITION, CPair {
    CAssoc(ARG_KEY k, UINT h) : CPair(k), nHashValue(h) {}
    CAssoc* pNext = nullptr;
    UINT nHashValue;
  };

 public:
  using KeyArg = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
  using BaseKey = KEY;
  using BaseValue = VALUE;
  using BaseArgKey = ARG_KEY;

  explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;
  ~CMap() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }
  UINT GetHashTableSize() const { return static_cast<UINT>(m_buckets.size()); }

  // Takes effect on an empty map, as in MFC.
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
    (void)bAllocNow;
    if (m_nCount == 0 && hashSize > 0) m_buckets.assign(hashSize, nullptr);
  }

  // When the key is missing, rValue is left untouched and nothing is inserted.
  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    const CAssoc* assoc = Find(key);
    if (assoc == nullptr) return FALSE;
    rValue = assoc->value;
    return TRUE;
  }
  CPair* PLookup(ARG_KEY key) { return Find(key); }
  const CPair* PLookup(ARG_KEY key) const { return Find(key); }
  // Inserts a missing key with a value-initialised value, so use Lookup or PLookup merely to test
  // for one. The reference outlives later insertions, since Rehash relinks nodes without moving
  // them.
  VALUE& operator[](ARG_KEY key) {
    CAssoc* assoc = Find(key);
    return (assoc != nullptr ? assoc : Insert(key))->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

  BOOL RemoveKey(ARG_KEY key) {
    // Before the first insertion there may be no buckets, and the modulo below would divide by
    // zero.
    if (m_buckets.empty()) return FALSE;
    UINT h = HashKey<ARG_KEY>(key);
    // link points at the pointer that leads to the current node, be it the bucket or a pNext, so
    // removing the first node of a chain needs no special case.
    for (CAssoc** link = &m_buckets[h % m_buckets.size()]; *link != nullptr; link = &(*link)->pNext) {
      if ((*link)->nHashValue == h && CompareElements<KEY, KeyArg>(&(*link)->key, &key)) {
        CAssoc* dead = *link;
        *link = dead->pNext;
        delete dead;
        --m_nCount;
        return TRUE;
      }
    }
    return FALSE;
  }
  void RemoveAll() {
    // head is a reference to the bucket, so each bucket ends up null while the table keeps its
    // size.
    for (CAssoc*& head : m_buckets) {
      while (head != nullptr) {
        CAssoc* next = head->pNext;
        delete head;
        head = next;
      }
    }
    m_nCount = 0;
  }

  POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : FirstFrom(0); }
  // rNextPosition must not be null on entry and becomes null after the last association. The order
  // follows the buckets, not insertion, and an insertion during the walk can rehash and change it.
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    const CAssoc* assoc = static_cast<const CAssoc*>(rNextPosition);
    rKey = assoc->key;
    rValue = assoc->value;
    rNextPosition = After(assoc);
  }
  const CPair* PGetFirstAssoc() const { return static_cast<CAssoc*>(GetStartPosition()); }
  CPair* PGetFirstAssoc() { return static_cast<CAssoc*>(GetStartPosition()); }
  const CPair* PGetNextAssoc(const CPair* pAssoc) const {
    return static_cast<CAssoc*>(After(static_cast<const CAssoc*>(pAssoc)));
  }
  CPair* PGetNextAssoc(const CPair* pAssoc) { return static_cast<CAssoc*>(After(static_cast<const CAssoc*>(pAssoc))); }

 private:
  CAssoc* Find(ARG_KEY key) const {
    if (m_buckets.empty()) return nullptr;
    UINT h = HashKey<ARG_KEY>(key);
    for (CAssoc* a = m_buckets[h % m_buckets.size()]; a != nullptr; a = a->pNext) {
      if (a->nHashValue == h && CompareElements<KEY, KeyArg>(&a->key, &key)) return a;
    }
    return nullptr;
  }
  CAssoc* Insert(ARG_KEY key) {
    if (m_buckets.empty()) m_buckets.assign(17, nullptr);  // MFC's default table size
    // Grows once there are two entries per bucket on average: with 17 buckets, the insertion that
    // finds 34 entries first enlarges the table to 35. This must come before the bucket is picked,
    // as the index depends on the table size.
    if (static_cast<size_t>(m_nCount) >= 2 * m_buckets.size()) Rehash(2 * m_buckets.size() + 1);
    UINT h = HashKey<ARG_KEY>(key);
    CAssoc* assoc = new CAssoc(key, h);
    CAssoc*& head = m_buckets[h % m_buckets.size()];
    assoc->pNext = head;
    head = assoc;
    ++m_nCount;
    return assoc;
  }
  // Moves the existing nodes into new chains by their stored hash. Nothing is copied or freed, so
  // pointers to pairs stay valid, but the order within a chain may change.
  void Rehash(size_t size) {
    std::vector<CAssoc*> buckets(size, nullptr);
    for (CAssoc* head : m_buckets) {
      while (head != nullptr) {
        CAssoc* next = head->pNext;
        head->pNext = buckets[head->nHashValue % size];
        buckets[head->nHashValue % size] = head;
        head = next;
      }
    }
    m_buckets.swap(buckets);
  }
  CAssoc* FirstFrom(size_t bucket) const {
    for (; bucket < m_buckets.size(); ++bucket) {
      if (m_buckets[bucket] != nullptr) return m_buckets[bucket];
    }
    return nullptr;
  }
  CAssoc* After(const CAssoc* assoc) const {
    if (assoc->pNext != nullptr) return assoc->pNext;
    // At the end of a chain the search goes on with the next bucket: hash 40 in 17 buckets lies in
    // bucket 6, so it resumes at 7. The result is null when no later bucket is filled.
    return FirstFrom(assoc->nHashValue % m_buckets.size() + 1);
  }

  // Each bucket heads a null-terminated chain. A node must sit in bucket nHashValue % size, or
  // Find and After would miss it.
  std::vector<CAssoc*> m_buckets;
  INT_PTR m_nCount = 0;
};
