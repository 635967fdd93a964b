/*
 * Checks process-wide settings and small ownership helpers by feeding them fixed inputs: version
 * records, hidden-file values, language lists, growing buffers and owning containers. Two globals
 * carry the evidence: g_calls counts how often the fake version reader is asked, and
 * Counted::s_live holds how many Counted objects exist at a moment. The ownership tests read
 * s_live between nested blocks, so the braces decide when destructors run. Each of those tests
 * must bring the count back to zero, because the next one starts from it.
 */
#include <gtest/gtest.h>
#include "CPtrArrayAutoRelease.h"
#include "CacheEntryBaseClass.h"
#include "DeleteAtDestructorClass.h"
#include "SingletonClass.h"
#include "TemporaryMemoryArrayClass.h"
#include "UILanguage.h"

namespace
{
// Zeroes the record first, so the size field and the fields not set here hold 0 rather than stack
// garbage.
OSVERSIONINFOEXA Version(DWORD platform, DWORD major, DWORD minor)
{
    OSVERSIONINFOEXA v;
    memset(&v, 0, sizeof(v));
    v.dwPlatformId = platform;
    v.dwMajorVersion = major;
    v.dwMinorVersion = minor;
    return v;
}

int g_calls = 0;
// Stands in for the system call and accepts nothing but the plain record size. The caller
// therefore has to lower dwOSVersionInfoSize and ask again before it gets 5.1.
BOOL WINAPI FailExtendedRecord(OSVERSIONINFOA* record)
{
    g_calls++;
    if (record->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
        return FALSE;
    record->dwMajorVersion = 5;
    record->dwMinorVersion = 1;
    record->dwPlatformId = VER_PLATFORM_WIN32_NT;
    return TRUE;
}

class Counted : public CObject
{
public:
    Counted() { ++s_live; }
    virtual ~Counted() { --s_live; }
    // Copies the value alone. The count stays as it is, since assignment neither creates nor
    // destroys an object.
    Counted& operator=(const Counted& other)
    {
        m_value = other.m_value;
        return *this;
    }
    int m_value = 0;
    static int s_live;
};
int Counted::s_live = 0;
}

TEST(Context, GlobalNamesFollowTheVersionRule)
{
    struct Case
    {
        DWORD platform, major, minor;
        bool global;
    } cases[] = {{2, 5, 0, false}, {2, 5, 1, true},  {2, 5, 2, true}, {2, 6, 0, false},
                 {2, 6, 1, true},  {2, 10, 0, false}, {1, 5, 1, false}, {2, 4, 10, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.global, SingletonClass::IsGlobalNamespaceVersion(Version(c.platform, c.major, c.minor)) != FALSE)
            << c.major << "." << c.minor;
    }
    // The instance is shared by the whole process, so its version record is saved here and put
    // back at the end. The checks between are EXPECT_, which do not leave the function, so the
    // restore is reached even when one fails.
    SingletonClass* context = SingletonClass::GetInstance();
    OSVERSIONINFOEXA saved = context->m_osVersion;
    context->m_osVersion = Version(2, 6, 0);
    EXPECT_FALSE(context->IsGlobalNamespaceOS());
    context->m_osVersion = Version(2, 6, 1);
    EXPECT_TRUE(context->IsGlobalNamespaceOS());
    context->m_osVersion = saved;
}

TEST(Context, VersionRecordFallsBackToThePlainRecord)
{
    OSVERSIONINFOEXA version;
    g_calls = 0;
    SingletonClass::ReadVersionRecord(version, FailExtendedRecord);
    // The three calls include the refused ones as well as the accepted one; the size checked next
    // shows which form was accepted.
    EXPECT_EQ(3, g_calls);
    EXPECT_EQ(sizeof(OSVERSIONINFOA), version.dwOSVersionInfoSize);
    EXPECT_EQ(1u, version.dwMinorVersion);

    SingletonClass::ReadVersionRecord(version);
    EXPECT_EQ(sizeof(OSVERSIONINFOEXA), version.dwOSVersionInfoSize);
    EXPECT_GE(version.dwMajorVersion, 5u);
}

TEST(Context, ExplorerHiddenFileSettings)
{
    struct Case
    {
        BOOL haveSuper;
        DWORD super;
        BOOL haveHidden;
        DWORD hidden;
        BOOL system, shown;
    } cases[] = {{FALSE, 0, FALSE, 0, TRUE, TRUE}, {FALSE, 0, TRUE, 0, FALSE, FALSE}, {FALSE, 0, TRUE, 1, TRUE, TRUE},
                 {FALSE, 0, TRUE, 2, TRUE, FALSE}, {FALSE, 0, TRUE, 7, TRUE, TRUE},   {TRUE, 0, TRUE, 1, FALSE, TRUE},
                 {TRUE, 1, TRUE, 2, TRUE, FALSE},  {TRUE, 1, FALSE, 0, TRUE, TRUE}};
    for (const Case& c : cases) {
        // Starting at -1, which is neither TRUE nor FALSE, exposes an output that was left
        // unwritten.
        BOOL system = -1, shown = -1;
        SingletonClass::DecideHiddenFileFlags(c.haveSuper, c.super, c.haveHidden, c.hidden, system, shown);
        EXPECT_EQ(c.system, system);
        EXPECT_EQ(c.shown, shown);
    }
}

TEST(Context, LanguageOrder)
{
    LanguageCandidate candidates[9];
    GetLanguageCandidates(0x407, 0x409, candidates);
    CString german = GetLanguageAbbreviation(0x407);
    CString english = GetLanguageAbbreviation(0x409);
    if (german.IsEmpty() || english.IsEmpty())
        GTEST_SKIP() << "no locale names";
    // Names go in against the preferred order. The result holds indexes into names, so German at 2
    // comes first, English at 1 follows, and FRA, which is no candidate, comes last.
    CStringArray names;
    names.Add("FRA");
    names.Add(english);
    names.Add(german);
    CUIntArray order;
    OrderByLanguage(names, candidates, order);
    ASSERT_EQ(3, (int)order.GetSize());
    EXPECT_EQ(2u, order[0]);
    EXPECT_EQ(1u, order[1]);
    EXPECT_EQ(0u, order[2]);
}

TEST(Context, LanguageFolderNamesTheLanguage)
{
    // The name in the system's words: compared with the locale's own, whatever the system's language.
    char english[128] = "";
    char german[128] = "";
    ASSERT_GT(::GetLocaleInfoA(0x409, LOCALE_SLANGUAGE, english, sizeof(english)), 0);
    ASSERT_GT(::GetLocaleInfoA(0x407, LOCALE_SLANGUAGE, german, sizeof(german)), 0);
    // The lower-case "enu" must be recognised too, while a folder that matches no language is
    // shown under its own name.
    const struct { CString folder; const char* name; } cases[] = {
        {GetLanguageAbbreviation(0x409), english}, {"enu", english}, {GetLanguageAbbreviation(0x407), german},
        {"XYZ", "XYZ"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, GetLanguageDisplayName(c.folder)) << (const char*)c.folder;
}

TEST(Memory, TemporaryMemoryClass)
{
    TemporaryMemoryClass<char*> memory;
    EXPECT_EQ(NULL, memory.Resize(0));
    EXPECT_EQ(0u, memory.m_size);
    ASSERT_NE(nullptr, memory.Resize(4));
    memcpy(memory.m_buffer, "abcd", 4);
    ASSERT_NE(nullptr, memory.Resize(4096));
    EXPECT_EQ(0, memcmp(memory.m_buffer, "abcd", 4));
    TemporaryMemoryClass<char*> copy;
    copy = memory;
    EXPECT_EQ(4096u, copy.m_size);
    // Self-assignment must not release the buffer before copying from it.
    copy = copy;
    EXPECT_EQ(0, memcmp(copy.m_buffer, "abcd", 4));
    copy.ZeroFill();
    EXPECT_EQ(0, copy.m_buffer[0]);
    EXPECT_EQ(NULL, memory.Resize(0));
    EXPECT_EQ(nullptr, memory.m_buffer);
    EXPECT_EQ(0u, memory.m_size);
}

TEST(Memory, OwningArraysAndOwners)
{
    {
        TemporaryMemoryArrayClass<Counted> first;
        Counted item;
        item.m_value = 5;
        first.Add(&item, FALSE);
        first.Add(new Counted, TRUE);
        // Three objects live here: item, the copy made by adding with FALSE, and the new object
        // handed over with TRUE. Assigning the array below clones its two elements, giving 5, and
        // leaving the inner block drops back to 3.
        EXPECT_EQ(3, Counted::s_live);
        {
            TemporaryMemoryArrayClass<Counted> second;
            second = first;
            second = second;
            EXPECT_EQ(2, second.GetCount());
            EXPECT_EQ(5, second.GetAt(0)->m_value);
            EXPECT_EQ(5, Counted::s_live);
        }
        EXPECT_EQ(3, Counted::s_live);
        EXPECT_EQ(5, first.GetAt(0)->m_value);
    }
    EXPECT_EQ(0, Counted::s_live);
    Counted* kept = new Counted;
    {
        DeleteAtDestructorClass<Counted> owner(kept);
        // Clearing the pointer takes the object away from the owner, so kept survives this block
        // and the next owner deletes it.
        owner.m_value = NULL;
    }
    EXPECT_EQ(1, Counted::s_live);
    {
        DeleteAtDestructorClass<Counted> owner(kept);
    }
    EXPECT_EQ(0, Counted::s_live);
}

TEST(Memory, PointerArrayAndCacheEntryBase)
{
    {
        CPtrArrayAutoRelease<Counted> list;
        list.Add(new Counted);
        list.Add(new Counted);
        EXPECT_EQ(2, Counted::s_live);
        EXPECT_EQ(0, list.GetItem(1)->m_value);
    }
    EXPECT_EQ(0, Counted::s_live);
    CacheEntryBaseClass entry;
    EXPECT_EQ(&entry, entry.GetEntry(NULL));
    EXPECT_TRUE(entry.IsValid(NULL));
}
