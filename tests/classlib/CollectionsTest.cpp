/*
 * Exercises the array, pointer-list and hash-map classes through their public calls, using
 * strings, plain values and pointers as elements. Contents are compared with literal lists or with
 * a standard container that receives the same operations, so a wrong shift, copy or removal shows
 * up as a difference. Each test builds its own containers, and within a test the steps build on
 * one another, so moving one changes the sizes and indices expected later. Out-of-range indices,
 * null arguments and empty containers are part of the tested contract.
 */
#include "classlib/Core.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Copies the array into a standard vector, so that one comparison covers size, order and text.
std::vector<std::string> Items(const CStringArray& a) {
  std::vector<std::string> v;
  for (int i = 0; i < a.GetSize(); ++i) v.push_back((const char*)a[i]);
  return v;
}

typedef std::vector<std::string> Strings;

}  // namespace

TEST(CArray, StringArrayAddInsertRemove) {
  CStringArray a;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.Add("one"), 0);
  EXPECT_EQ(a.Add(CString("three")), 1);
  a.InsertAt(1, "two");
  a.InsertAt(0, "zero");
  EXPECT_EQ(Items(a), (Strings{"zero", "one", "two", "three"}));
  EXPECT_EQ(a.GetUpperBound(), 3);
  // The third argument is a repeat count: three copies go in at index 2 and "two" moves from there
  // to 5.
  a.InsertAt(2, "x", 3);
  EXPECT_EQ(Items(a), (Strings{"zero", "one", "x", "x", "x", "two", "three"}));
  a.RemoveAt(2, 3);
  EXPECT_EQ(Items(a), (Strings{"zero", "one", "two", "three"}));
  a.RemoveAt(0);
  EXPECT_EQ(Items(a), (Strings{"one", "two", "three"}));
  a.RemoveAt(2);
  EXPECT_EQ(Items(a), (Strings{"one", "two"}));
  a.RemoveAll();
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(a.GetData(), nullptr);
}

TEST(CArray, ManyStringsSurviveGrowthAndShifts) {
  // Many inserts at the front and removals in the middle move the strings
  // with memmove again and again; the sanitizer build checks the memory.
  CStringArray a;
  // Receives the same operations as the array and so gives the expected contents.
  std::vector<std::string> model;
  for (int i = 0; i < 600; ++i) {
    CString s;
    s.Format("item-%d-with-some-length", i);
    if (i % 3 == 0) {
      a.InsertAt(0, s);
      model.insert(model.begin(), (const char*)s);
    } else {
      a.Add(s);
      model.push_back((const char*)s);
    }
    // Every seventh round drops two strings from the middle. The first time, at i = 6, there are
    // seven, so indices 3 and 4 go and five stay.
    if (i % 7 == 6) {
      int at = (int)model.size() / 2;
      a.RemoveAt(at, 2);
      model.erase(model.begin() + at, model.begin() + at + 2);
    }
  }
  EXPECT_EQ(Items(a), model);
  CStringArray copy;
  copy.Copy(a);
  // Emptying the source first shows that the copy keeps strings of its own.
  a.RemoveAll();
  EXPECT_EQ(Items(copy), model);
}

TEST(CArray, ElementsFromTheSameArray) {
  // Adding or inserting an element of the array itself while it grows.
  CStringArray a;
  a.Add("first");
  // The argument is an element of the very array that grows, so its value has to outlive any move
  // of the storage during Add.
  for (int i = 0; i < 40; ++i) a.Add(a[0]);
  EXPECT_EQ(a.GetSize(), 41);
  EXPECT_STREQ(a[40], "first");
  a.SetAt(1, "second");
  // The insertion shifts its own source from index 1 to 2, yet the text that was at 1 must arrive
  // at the front.
  a.InsertAt(0, a[1]);
  EXPECT_STREQ(a[0], "second");
  EXPECT_STREQ(a[1], "first");
  // The array holds 42 strings here. Writing index 60 extends it to 61 and leaves 42 to 59 empty.
  a.SetAtGrow(60, a[0]);
  EXPECT_STREQ(a[60], "second");
  EXPECT_TRUE(a[59].IsEmpty());
  int before = a.GetSize();
  // Source and target are the same array, so the count must be fixed before it grows: 61 becomes
  // 122, and the insertion of itself below makes 244.
  a.Append(a);
  EXPECT_EQ(a.GetSize(), 2 * before);
  EXPECT_STREQ(a[before], "second");
  a.InsertAt(1, &a);
  EXPECT_EQ(a.GetSize(), 4 * before);
}

TEST(CArray, BadIndicesAreSafe) {
  CStringArray a;
  a.Add("a");
  a.Add("b");
  a.RemoveAt(-1);
  // With two elements, index 2 is already one past the end, and nothing is removed.
  a.RemoveAt(2);
  a.RemoveAt(0, 0);
  a.RemoveAt(1, 99);  // clamped
  EXPECT_EQ(Items(a), (Strings{"a"}));
  a.InsertAt(-1, "x");
  a.InsertAt(0, "x", 0);
  a.InsertAt(0, "x", -5);
  a.SetSize(-3);
  a.SetAt(5, "x");
  a.SetAtGrow(-1, "x");
  a.SetAtGrow(INT_MAX, "x");  // one past it would not fit in an int
  CStringArray two;
  two.Add("x");
  two.Add("y");
  a.InsertAt(INT_MAX - 1, &two);  // the end would not fit in an int
  a.InsertAt(0, (const CStringArray*)NULL);
  EXPECT_EQ(Items(a), (Strings{"a"}));
  EXPECT_TRUE(a.GetAt(5).IsEmpty());
  EXPECT_TRUE(a[-1].IsEmpty());
  a.ElementAt(9) = "lost";  // writes to a scratch element
  EXPECT_EQ(a.GetSize(), 1);
  // The scratch element is empty again on the next access, so the text written to it does not leak
  // into later reads.
  EXPECT_TRUE(a.ElementAt(9).IsEmpty());
  // Inserting beyond the end extends the array.
  a.InsertAt(3, "d");
  EXPECT_EQ(Items(a), (Strings{"a", "", "", "d"}));
}

TEST(CArray, SetSizeConstructsAndDestroys) {
  CStringArray a;
  a.SetSize(5);
  EXPECT_EQ(a.GetSize(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(a[i].IsEmpty());
  a[4] = "last";
  // Shrinking destroys "last"; when the array grows back, index 4 must be a new empty string and
  // not the old text.
  a.SetSize(2);
  EXPECT_EQ(a.GetSize(), 2);
  a.SetSize(5);
  EXPECT_TRUE(a[4].IsEmpty());
  a.SetSize(0);
  EXPECT_TRUE(a.IsEmpty());

  CDWordArray d;
  d.SetSize(3, 16);
  EXPECT_EQ(d[0], 0u);
  d[2] = 7;
  // Gives up spare capacity only; the size and the values stay.
  d.FreeExtra();
  EXPECT_EQ(d[2], 7u);
  EXPECT_EQ(d.GetCount(), 3);
}

TEST(CArray, PlainTypesAndCopies) {
  CArray<CRect, const CRect&> rects;
  rects.Add(CRect(1, 2, 3, 4));
  rects.InsertAt(0, CRect(0, 0, 10, 10), 2);
  EXPECT_EQ(rects.GetSize(), 3);
  EXPECT_TRUE(rects[2] == CRect(1, 2, 3, 4));

  CPtrArray ptrs;
  int x = 0;
  ptrs.Add(&x);
  ptrs.Add(NULL);
  EXPECT_EQ(ptrs[0], &x);
  EXPECT_EQ(ptrs.GetAt(1), nullptr);

  CUIntArray u, v;
  for (UINT i = 0; i < 10; ++i) u.Add(i * i);
  v.Add(99);
  // Append returns the index of the first element added, here 1 because 99 was there before.
  EXPECT_EQ(v.Append(u), 1);
  EXPECT_EQ(v.GetSize(), 11);
  EXPECT_EQ(v[10], 81u);
  CUIntArray w(v);
  v.RemoveAll();
  EXPECT_EQ(w.GetSize(), 11);
  // Index 3 of the copy is u[2], 2 * 2 = 4, as the 99 in front moves everything by one.
  EXPECT_EQ(w.GetData()[3], 4u);
}

TEST(CPtrList, AddRemoveIterate) {
  int v[5] = {0, 1, 2, 3, 4};
  CPtrList list;
  EXPECT_EQ(list.RemoveHead(), nullptr);
  EXPECT_EQ(list.GetTail(), nullptr);
  list.AddTail(&v[1]);
  list.AddTail(&v[2]);
  list.AddHead(&v[0]);
  POSITION p3 = list.AddTail(&v[3]);
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetHead(), &v[0]);
  EXPECT_EQ(list.GetTail(), &v[3]);

  std::vector<void*> seen;
  // GetNext returns the element at the position and then advances it, to NULL after the tail, so
  // the loop needs no step of its own.
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) seen.push_back(list.GetNext(pos));
  EXPECT_EQ(seen, (std::vector<void*>{&v[0], &v[1], &v[2], &v[3]}));

  POSITION p2 = list.Find(&v[2]);
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(list.GetAt(p2), &v[2]);
  // The search starts after the given position, so the element at p2 itself is not found again.
  EXPECT_EQ(list.Find(&v[2], p2), nullptr);
  EXPECT_EQ(list.Find(&v[4]), nullptr);
  // Order by index: 0 1 2 3 becomes 0 1 2 4 3, then 0 1 4 after both removals, then 3 0 1 4. The
  // position p3 stays usable while its neighbours change.
  list.InsertAfter(p2, &v[4]);
  list.RemoveAt(p2);
  list.RemoveAt(p3);
  list.InsertBefore(list.GetHeadPosition(), &v[3]);
  seen.clear();
  for (POSITION pos = list.GetTailPosition(); pos != NULL;) seen.push_back(list.GetPrev(pos));
  EXPECT_EQ(seen, (std::vector<void*>{&v[4], &v[1], &v[0], &v[3]}));
  EXPECT_EQ(list.FindIndex(2), list.Find(&v[1]));
  EXPECT_EQ(list.FindIndex(4), nullptr);

  EXPECT_EQ(list.RemoveHead(), &v[3]);
  EXPECT_EQ(list.RemoveTail(), &v[4]);
  EXPECT_EQ(list.GetCount(), 2);
  // GetNext changes the position it is given, so NULL has to be passed in a variable.
  POSITION none = NULL;
  EXPECT_EQ(list.GetNext(none), nullptr);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(CMap, StringToStringLookupRemoveIterate) {
  CMapStringToString map;
  CString value;
  EXPECT_FALSE(map.Lookup("missing", value));
  map.SetAt("a", "1");
  map["b"] = "2";
  map.SetAt("a", "one");  // replaces
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_TRUE(map.Lookup("a", value));
  EXPECT_STREQ(value, "one");
  EXPECT_FALSE(map.Lookup("A", value));  // keys are case-sensitive
  EXPECT_TRUE(map.RemoveKey("a"));
  EXPECT_FALSE(map.RemoveKey("a"));
  EXPECT_FALSE(map.Lookup("a", value));
  EXPECT_EQ(map.GetCount(), 1);
  map.SetAt(NULL, "null key");  // a null key is the empty key
  EXPECT_TRUE(map.Lookup("", value));
  EXPECT_STREQ(value, "null key");
  map.RemoveAll();
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CMap, ManyEntriesIterateOnceEachAndRemoveWhileIterating) {
  CMapStringToPtr map(10);
  std::map<std::string, void*> model;
  // Only the addresses matter: they give each key a distinct value.
  static int slots[2000];
  for (int i = 0; i < 2000; ++i) {
    CString key;
    key.Format("key%d", i);
    map.SetAt(key, &slots[i]);
    model[(const char*)key] = &slots[i];
  }
  EXPECT_EQ(map.GetCount(), 2000);
  EXPECT_GT(map.GetHashTableSize(), 17u);  // the table grew with the entries

  std::map<std::string, void*> seen;
  POSITION pos = map.GetStartPosition();
  while (pos != NULL) {
    CString key;
    void* value;
    map.GetNextAssoc(pos, key, value);
    EXPECT_TRUE(seen.insert({(const char*)key, value}).second) << "seen twice: " << (const char*)key;
    // The position has already moved on, so removing this entry does not break the walk. One key
    // in ten ends in 7, which takes 200 of the 2,000 away.
    if (key.Right(1) == "7") map.RemoveKey(key);  // the entry just returned
  }
  EXPECT_EQ(seen, model);
  EXPECT_EQ(map.GetCount(), 1800);
  void* found = NULL;
  EXPECT_TRUE(map.Lookup("key1234", found));
  EXPECT_EQ(found, &slots[1234]);
  EXPECT_FALSE(map.Lookup("key1237", found));
}

TEST(CMap, IntegerAndPointerKeys) {
  CMap<int, int, CString, const char*> byNumber;
  for (int i = -50; i < 50; ++i) {
    CString s;
    s.Format("%d", i);
    byNumber.SetAt(i, s);
  }
  CString text;
  EXPECT_TRUE(byNumber.Lookup(-7, text));
  EXPECT_STREQ(text, "-7");
  EXPECT_FALSE(byNumber.Lookup(50, text));
  EXPECT_TRUE(byNumber.RemoveKey(0));
  EXPECT_EQ(byNumber.GetCount(), 99);

  int objects[3];
  CMap<void*, void*, DWORD, DWORD> byPointer;
  byPointer[&objects[0]] = 10;
  // The subscript creates a missing entry with the value 0, so adding 5 twice gives 10.
  byPointer[&objects[1]] += 5;
  byPointer[&objects[1]] += 5;
  DWORD n = 0;
  EXPECT_TRUE(byPointer.Lookup(&objects[1], n));
  EXPECT_EQ(n, 10u);
  EXPECT_FALSE(byPointer.Lookup(&objects[2], n));
  byPointer.InitHashTable(101);  // redistributes the entries present
  EXPECT_TRUE(byPointer.Lookup(&objects[0], n));
  EXPECT_EQ(n, 10u);
}
