// Collections: array and list order, map iteration order and stored forms.
#include "TestSupport.h"

#include <afxtempl.h>
#include <gtest/gtest.h>

namespace {

// Puts commas only between elements, so empty elements stay visible: "c", "", "d" gives "c,,d". An
// empty array and an array holding one empty string both give "".
CString Join(const CStringArray& a)
{
    CString s;
    for (int i = 0; i < a.GetSize(); i++)
        s += (i ? "," : "") + a[i];
    return s;
}

// Prints each element as a decimal number, narrowing through INT_PTR so that small integers stored
// as pointers can be listed. Testing s for emptiness is enough to place the commas, because a
// formatted number has at least one digit.
template <class LIST>
CString JoinList(const LIST& l)
{
    CString s;
    // GetNext returns the element at pos and moves pos on, to NULL after the tail, so the loop has
    // no step of its own.
    for (POSITION pos = l.GetHeadPosition(); pos != NULL;) {
        if (!s.IsEmpty())
            s += ",";
        CString item;
        item.Format("%d", (int)(INT_PTR)l.GetNext(pos));
        s += item;
    }
    return s;
}

}  // namespace

TEST(Collections, ArrayInsertAndRemoveKeepOrder)
{
    // Each edit runs on a fresh a,b,c,d, so the cases don't depend on their order. InsertAt(6) on
    // four elements first fills indexes 4 and 5 with empty strings, hence "a,b,c,d,,,x".
    // InsertAt(1, a[3]) takes its value from the array being shifted, so "d" has to survive the
    // move.
    struct Case { void (*edit)(CStringArray& a); const char* expected; } cases[] = {
        { [](CStringArray& a) { a.InsertAt(0, "x"); }, "x,a,b,c,d" },
        { [](CStringArray& a) { a.InsertAt(2, "x", 2); }, "a,b,x,x,c,d" },
        { [](CStringArray& a) { a.InsertAt(4, "x"); }, "a,b,c,d,x" },
        { [](CStringArray& a) { a.InsertAt(6, "x"); }, "a,b,c,d,,,x" },
        { [](CStringArray& a) { a.RemoveAt(0); }, "b,c,d" },
        { [](CStringArray& a) { a.RemoveAt(1, 2); }, "a,d" },
        { [](CStringArray& a) { a.RemoveAt(3); }, "a,b,c" },
        { [](CStringArray& a) { a.SetAt(1, "B"); a.SetAtGrow(5, "f"); }, "a,B,c,d,,f" },
        { [](CStringArray& a) { a.InsertAt(1, a[3]); }, "a,d,b,c,d" },
        { [](CStringArray& a) { a.RemoveAll(); a.Add("z"); }, "z" },
        { [](CStringArray& a) { a.SetSize(2); }, "a,b" },
    };
    for (const auto& c : cases) {
        CStringArray a;
        for (const char* s : { "a", "b", "c", "d" })
            a.Add(s);
        c.edit(a);
        EXPECT_STREQ(Join(a), c.expected);
    }

    CUIntArray u;
    // Setting index 3 of an empty array makes its size 4; the skipped elements 0 to 2 must come
    // out as zero, not as leftover memory.
    u.SetAtGrow(3, 9);
    ASSERT_EQ(u.GetSize(), 4);
    EXPECT_EQ(u[0] + u[1] + u[2], 0u);
    EXPECT_EQ(u.GetAt(3), 9u);
    EXPECT_EQ(u.GetUpperBound(), 3);

    CPtrArray p;
    int n1 = 1, n2 = 2;
    EXPECT_EQ(p.Add(&n1), 0);
    EXPECT_EQ(p.Add(&n2), 1);
    // The array holds bare pointers, so removing an element drops the slot only; n1 and n2 live on
    // the stack and must not be freed by it.
    p.RemoveAt(0);
    EXPECT_EQ(p[0], &n2);
}

TEST(Collections, ListEditing)
{
    // The pointers are small integers in disguise and are compared, never followed.
    CPtrList l;
    POSITION pos2 = l.AddTail((void*)2);
    l.AddTail((void*)4);
    l.AddHead((void*)1);
    // pos2 still names the node of 2 after the insertions at both ends. The list goes 2; 2,4;
    // 1,2,4; 1,2,3,4 and finally 0,1,2,3,4.
    l.InsertAfter(pos2, (void*)3);
    l.InsertBefore(l.GetHeadPosition(), (void*)0);
    EXPECT_STREQ(JoinList(l), "0,1,2,3,4");
    EXPECT_EQ(l.GetCount(), 5);

    POSITION pos = l.Find((void*)3);
    ASSERT_NE(pos, nullptr);
    l.RemoveAt(pos);
    EXPECT_EQ(l.Find((void*)3), nullptr);
    // The search begins after the given position, so looking for 2 from its own node finds no
    // second one.
    EXPECT_EQ(l.Find((void*)2, l.Find((void*)2)), nullptr);
    EXPECT_EQ(l.RemoveHead(), (void*)0);
    EXPECT_EQ(l.RemoveTail(), (void*)4);
    EXPECT_STREQ(JoinList(l), "1,2");
    EXPECT_EQ(l.GetAt(l.FindIndex(1)), (void*)2);
    // Indexes count from zero, so with two elements left index 2 is already past the tail.
    EXPECT_EQ(l.FindIndex(2), nullptr);

    CStringList sl;
    sl.AddTail("one");
    sl.AddTail(CString("two"));
    EXPECT_NE(sl.Find("two"), nullptr);
    EXPECT_EQ(sl.Find("three"), nullptr);

    CList<int, int> tl;
    tl.AddTail(5);
    tl.AddHead(4);
    EXPECT_EQ(tl.GetHead(), 4);
    EXPECT_EQ(tl.GetTail(), 5);
}

TEST(Collections, StringMapIteratesByBucketNewestFirst)
{
    // Buckets of the 17-entry table: "ab" 1, "a" 12, "r" 12, "b" 13, "c" 14.
    CMapStringToString map;
    for (const char* key : { "c", "a", "b", "r", "ab" })
        map.SetAt(key, CString(key) + "v");
    map.SetAt("a", "changed");   // an existing key keeps its place
    CString strOrder;
    // The walk goes through the buckets in rising order. "r" comes before "a" in bucket 12 because
    // it was added later and new entries go to the front of their chain.
    for (POSITION pos = map.GetStartPosition(); pos != NULL;) {
        CString strKey, strValue;
        map.GetNextAssoc(pos, strKey, strValue);
        strOrder += strKey + "=" + strValue + ";";
    }
    EXPECT_STREQ(strOrder, "ab=abv;r=rv;a=changed;b=bv;c=cv;");

    CString strValue;
    EXPECT_TRUE(map.Lookup("r", strValue));
    EXPECT_STREQ(strValue, "rv");
    EXPECT_TRUE(map.RemoveKey("r"));
    EXPECT_FALSE(map.RemoveKey("r"));
    EXPECT_FALSE(map.Lookup("r", strValue));
    EXPECT_EQ(map.GetCount(), 4);
    map.RemoveAll();
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    EXPECT_TRUE(map.IsEmpty());
}

TEST(Collections, StringMapStoredForm)
{
    CMemFile file;
    {
        // The inner block ends the archive before the file is examined: its destructor flushes the
        // buffered bytes, which might otherwise not be in the file yet.
        CMapStringToString empty;
        CArchive ar(&file, CArchive::store);
        empty.Serialize(ar);
    }
    EXPECT_EQ(MemFileBytes(file), B({ 0, 0 }));

    CMapStringToString map;
    map.SetAt("a", "1");
    map.SetAt("r", "22");
    CMemFile file2;
    {
        CArchive ar(&file2, CArchive::store);
        map.Serialize(ar);
    }
    // A two-byte count, low byte first, then key and value of each pair as a length byte and the
    // characters. The pairs follow iteration order, so "r" is written before "a" although it was
    // added second.
    EXPECT_EQ(MemFileBytes(file2), B({ 2, 0, 1, 'r', 2, '2', '2', 1, 'a', 1, '1' }));

    // Loading reads from the current file position, so the file has to be rewound after the store.
    file2.SeekToBegin();
    CMapStringToString loaded;
    {
        CArchive ar(&file2, CArchive::load);
        loaded.Serialize(ar);
    }
    CString strValue;
    EXPECT_EQ(loaded.GetCount(), 2);
    EXPECT_TRUE(loaded.Lookup("r", strValue));
    EXPECT_STREQ(strValue, "22");
}

TEST(Collections, ArraysStoredForms)
{
    CMemFile file;
    {
        CStringArray strings;
        strings.Add("ab");
        strings.Add("");
        CDWordArray dwords;
        dwords.Add(0x01020304);
        // Both arrays go through one archive back to back with nothing to tell them apart, so they
        // must be loaded in the order they were stored.
        CArchive ar(&file, CArchive::store);
        strings.Serialize(ar);
        dwords.Serialize(ar);
    }
    // The strings take a count of 2, then 2 'a' 'b', then a lone 0 for the empty string. The
    // numbers take a count of 1 and 0x01020304 with its low byte first.
    EXPECT_EQ(MemFileBytes(file), B({ 2, 0, 2, 'a', 'b', 0, 1, 0, 4, 3, 2, 1 }));
    file.SeekToBegin();
    CStringArray strings;
    CDWordArray dwords;
    CArchive ar(&file, CArchive::load);
    strings.Serialize(ar);
    dwords.Serialize(ar);
    EXPECT_STREQ(Join(strings), "ab,");
    ASSERT_EQ(dwords.GetSize(), 1);
    EXPECT_EQ(dwords[0], 0x01020304u);
}

TEST(Collections, TemplateMapWithNumericKeys)
{
    CMap<DWORD, DWORD, int, int> map;
    // The table size has to be set while the map is empty. With 100 keys in 17 buckets at least
    // one chain holds six or more, so lookups must compare keys and not just buckets.
    map.InitHashTable(17);
    for (DWORD k = 0; k < 100; k++)
        map.SetAt(k * 16, (int)k);
    EXPECT_EQ(map.GetCount(), 100);
    int nValue = 0;
    EXPECT_TRUE(map.Lookup(16 * 42, nValue));
    EXPECT_EQ(nValue, 42);
    EXPECT_FALSE(map.Lookup(7, nValue));
    // The index operator returns a reference to the stored value, so this overwrites the entry for
    // 672 in place.
    map[16 * 42] = -1;
    EXPECT_TRUE(map.Lookup(16 * 42, nValue));
    EXPECT_EQ(nValue, -1);

    // Counting the steps shows that the walk crosses from chain to chain without losing or
    // repeating entries.
    int nSeen = 0;
    for (POSITION pos = map.GetStartPosition(); pos != NULL;) {
        DWORD key;
        int value;
        map.GetNextAssoc(pos, key, value);
        nSeen++;
    }
    EXPECT_EQ(nSeen, 100);

    CMapWordToPtr wordMap;
    wordMap.SetAt(5, &nValue);
    void* p = NULL;
    EXPECT_TRUE(wordMap.Lookup(5, p));
    EXPECT_EQ(p, &nValue);
}
