// MFC's collection templates and the typed wrappers over the pointer collections.
#pragma once

#include <afxcoll.h>

// An array of TYPE pointers kept in a pointer array (CPtrArray or CObArray), so that it can be
// handed to code that expects the base array.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
 public:
  // The base hands back its untyped pointer and the cast restores TYPE without any run-time check.
  // It holds only while every element was stored as a TYPE, which the typed setters below see to.
  TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
  // Gives the slot itself, so assigning to the result changes the array. A TYPE& cannot bind to
  // the base's pointer type, hence the reinterpretation; it adjusts no address, so with CObArray
  // the CObject part has to lie at the very start of TYPE.
  TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
  void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
  void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
  INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
  // Accepting only the same typed array keeps pointers of another type out, which the base's own
  // Append could not do.
  INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
  void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
  // Puts the same pointer into nCount neighbouring slots: InsertAt(2, p, 3) fills 2, 3 and 4 and
  // moves the old element 2 to 5. Code that deletes the elements one by one must allow for such
  // repeats.
  void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) {
    BASE_CLASS::InsertAt(nIndex, newElement, nCount);
  }
  void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
  TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  // Chosen for a non-const array, so a[i] = p writes into the slot. The index must already exist;
  // SetAtGrow is the call that extends the array.
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
  TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE_CLASS::GetData()); }
  // TYPE is itself a pointer, so const protects the slots here, not the objects they point to.
  const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(BASE_CLASS::GetData()); }
};

// A list of TYPE pointers kept in a pointer list (CPtrList or CObList).
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
 public:
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  // The non-const form refers to the pointer inside the node, so the caller can replace it; the
  // const form returns a copy. The list must not be empty in either case.
  TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
  TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
  TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
  // Returned by value because the node is gone afterwards and a reference into it would dangle.
  // The object pointed to is not deleted; that stays with the caller.
  TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
  // Returns the element at rPosition and then moves rPosition on, to null after the last one. A
  // loop that may remove the element has to keep the old position before calling this.
  TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition)); }
  TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
  TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
  TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
  void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
  POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
  POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
  void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
  void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
  POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
  POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
  // Compares pointer values, not the objects behind them. The search begins after startAfter, so
  // passing the position of one match finds the next; null begins at the head.
  POSITION Find(TYPE searchValue, POSITION startAfter = nullptr) const {
    return BASE_CLASS::Find(searchValue, startAfter);
  }
};

// A map whose values are TYPE pointers, kept in a pointer map such as CMapStringToPtr.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
  using BaseKey = typename BASE_CLASS::BaseKey;
  using BaseValue = typename BASE_CLASS::BaseValue;
  using ArgKey = typename BASE_CLASS::BaseArgKey;

 public:
  BOOL Lookup(ArgKey key, VALUE& rValue) const {
    // The base writes through a reference to its own value type, to which a VALUE& cannot bind, so
    // the result passes through this local.
    BaseValue value = nullptr;
    BOOL found = BASE_CLASS::Lookup(key, value);
    // On a miss rValue keeps what the caller had in it, so the return value has to be tested
    // first.
    if (found) rValue = static_cast<VALUE>(value);
    return found;
  }
  // Refers to the value stored in the map, so an assignment through it changes the entry.
  VALUE& operator[](ArgKey key) { return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key)); }
  void SetAt(ArgKey key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
  void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
    // Key and value are fetched in the base's own types and converted afterwards, which lets KEY
    // be any type that can be assigned from the base's key.
    BaseKey key{};
    BaseValue value = nullptr;
    BASE_CLASS::GetNextAssoc(rPosition, key, value);
    rKey = key;
    rValue = static_cast<VALUE>(value);
  }
};
