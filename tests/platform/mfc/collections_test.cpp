/*
 * Checks the MFC array, list and map templates together with their typed pointer wrappers. Each
 * test drives one container through a sequence of edits, so an expected index or count depends on
 * the steps before it. The pointer containers hold addresses of locals in the test and do not own
 * them. Lists and maps are walked with a POSITION that the container advances and sets to null at
 * the end.
 */
#include <gtest/gtest.h>

#include <afxtempl.h>

#include <map>
#include <string>

namespace {

// The zero initialisers decide what a value-initialised element looks like after an array grows.
struct Point3 {
  int x = 0, y = 0, z = 0;
};

TEST(CArrayByValue, GrowsInsertsRemovesAndCopies) {
  CArray<Point3, const Point3&> a;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.Add(Point3{1, 2, 3}), 0);
  EXPECT_EQ(a.Add(Point3{4, 5, 6}), 1);
  // The second argument is the growth step, not a size: the array has 4 elements afterwards, and
  // the first two keep their values.
  a.SetSize(4, 16);
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a.GetUpperBound(), 3);
  EXPECT_EQ(a[3].x, 0);  // new elements are value-initialised
  // Two copies go in at index 1, so the element {4, 5, 6} moves from index 1 to 3 and the size
  // from 4 to 6.
  a.InsertAt(1, Point3{9, 9, 9}, 2);
  EXPECT_EQ(a.GetCount(), 6);
  EXPECT_EQ(a.GetAt(2).x, 9);
  EXPECT_EQ(a.GetAt(3).x, 4);
  a.RemoveAt(1, 2);
  EXPECT_EQ(a.GetAt(1).z, 6);
  a.ElementAt(0).y = 20;
  EXPECT_EQ(a.GetData()[0].y, 20);
  // The size is 4 here, so inserting at 8 first fills indexes 4 to 7 and ends with 9 elements.
  a.InsertAt(8, Point3{7, 7, 7});  // past the end: grows first
  EXPECT_EQ(a.GetSize(), 9);
  CArray<Point3, const Point3&> b;
  b.Copy(a);
  // Append returns the index of the first element added, which is the old size.
  EXPECT_EQ(b.Append(a), 9);
  EXPECT_EQ(b.GetSize(), 18);
  a.RemoveAll();
  EXPECT_EQ(a.GetSize(), 0);
  // RemoveAll gives up the storage too, so a pointer taken from GetData earlier must not be used
  // after it.
  EXPECT_EQ(a.GetData(), nullptr);
}

TEST(CStringArray, HoldsStringsAndNumbersArraysHoldNumbers) {
  CStringArray names;
  names.Add("alpha");
  names.Add(CString("beta"));
  // Only indexes 0 and 1 are in use, so growing to index 3 leaves an empty string at 2.
  names.SetAtGrow(3, "delta");
  EXPECT_EQ(names.GetSize(), 4);
  EXPECT_STREQ(names[1], "beta");
  EXPECT_TRUE(names[2].IsEmpty());
  CDWordArray words;
  words.Add(0xFFFFFFFFu);
  EXPECT_EQ(words[0], 0xFFFFFFFFu);
  CByteArray bytes;
  bytes.SetSize(3);
  EXPECT_EQ(bytes[2], 0);
}

TEST(CTypedPtrArray, CastsOnTheWayOutOfAPointerArray) {
  int values[3] = {10, 20, 30};
  CTypedPtrArray<CPtrArray, int*> a;
  for (int& v : values) a.Add(&v);
  EXPECT_EQ(*a[2], 30);
  *a.ElementAt(0) = 11;
  EXPECT_EQ(values[0], 11);
  CPtrArray& base = a;
  EXPECT_EQ(base.GetAt(1), &values[1]);
}

TEST(CList, KeepsOrderAndWalksBothWays) {
  CList<int, int> list;
  list.AddTail(2);
  list.AddTail(3);
  list.AddHead(1);
  // The position is used for two inserts, so it must stay valid while neighbours are added on
  // either side.
  POSITION three = list.Find(3);
  ASSERT_NE(three, nullptr);
  list.InsertBefore(three, 25);
  list.InsertAfter(three, 4);
  std::string forward;
  // GetNext returns the element at pos and then advances pos, so the loop has no step of its own.
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) forward += std::to_string(list.GetNext(pos)) + ",";
  EXPECT_EQ(forward, "1,2,25,3,4,");
  std::string backward;
  for (POSITION pos = list.GetTailPosition(); pos != nullptr;) backward += std::to_string(list.GetPrev(pos)) + ",";
  EXPECT_EQ(backward, "4,3,25,2,1,");
  EXPECT_EQ(list.GetAt(list.FindIndex(2)), 25);
  EXPECT_EQ(list.FindIndex(5), nullptr);
  // Index 2 holds 25; once it, the head and the tail are gone, 2 and 3 remain.
  list.RemoveAt(list.FindIndex(2));
  EXPECT_EQ(list.RemoveHead(), 1);
  EXPECT_EQ(list.RemoveTail(), 4);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetHead(), 2);
  EXPECT_EQ(list.Find(99), nullptr);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
}

TEST(CTypedPtrList, ListsTypedPointers) {
  CString a("a"), b("b");
  CTypedPtrList<CPtrList, CString*> list;
  list.AddTail(&a);
  list.AddHead(&b);
  EXPECT_EQ(list.GetHead(), &b);
  EXPECT_EQ(list.RemoveTail(), &a);
  EXPECT_NE(list.Find(&b), nullptr);
  EXPECT_EQ(list.GetCount(), 1);
}

TEST(CMap, LooksUpSetsRemovesAndIteratesEveryPair) {
  // The second and fourth parameters are the types keys and values are passed as; the map itself
  // stores CString values.
  CMap<int, int, CString, LPCTSTR> map;
  for (int i = 0; i < 100; ++i) {
    CString value;
    value.Format("v%d", i);
    map.SetAt(i * 7, value);
  }
  EXPECT_EQ(map.GetCount(), 100);
  CString found;
  EXPECT_TRUE(map.Lookup(21, found));
  EXPECT_STREQ(found, "v3");
  EXPECT_FALSE(map.Lookup(22, found));
  map[21] = "changed";
  EXPECT_STREQ(map[21], "changed");
  EXPECT_TRUE(map.RemoveKey(14));
  EXPECT_FALSE(map.RemoveKey(14));
  std::map<int, std::string> seen;
  // The order of a hash map is unspecified, so the pairs are collected in a std::map before they
  // are checked. One of the 100 keys was removed and assigning to key 21 added none, which leaves
  // 99.
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    int key = 0;
    CString value;
    map.GetNextAssoc(pos, key, value);
    seen[key] = static_cast<LPCTSTR>(value);
  }
  EXPECT_EQ(seen.size(), 99u);
  EXPECT_EQ(seen[21], "changed");
  EXPECT_EQ(seen.count(14), 0u);
  map.RemoveAll();
  EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CMap, StringKeysFindByText) {
  CMapStringToPtr map;
  int x = 1;
  map.SetAt("camera", &x);
  void* value = nullptr;
  // A separate array with the same text: a map that compared addresses instead of characters would
  // miss it.
  char key[] = "camera";
  EXPECT_TRUE(map.Lookup(key, value));
  EXPECT_EQ(value, &x);
  CTypedPtrMap<CMapStringToPtr, CString, int*> typed;
  typed.SetAt("n", &x);
  int* p = nullptr;
  EXPECT_TRUE(typed.Lookup("n", p));
  EXPECT_EQ(p, &x);
}

}  // namespace
