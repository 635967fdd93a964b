/*
 * Checks how a list of schedules is written to the registry and read back. Schedules are stored in
 * list order as values numbered from 1; a save overwrites them one after another and removes
 * surplus numbers last, and a load replaces the list and reads until a number is missing. The
 * tests that touch the registry each use a TestRegistryKey of their own, and compare the result
 * mostly as a comma-separated list of names. The password tests also follow key material through
 * protection, saving and loading.
 */
#include <gtest/gtest.h>

#include "ScheduleHolderClass.h"
#include "ScheduleInfoClass.h"
#include "SchedulePasswordProtection.h"
#include "ScheduleStore.h"
#include "ScheduleTestSupport.h"

namespace
{
// The caller receives a heap object. Fill passes it on to the holder, and no test deletes it.
ScheduleInfoClass* Named(const char* name)
{
    ScheduleInfoClass* schedule = new ScheduleInfoClass;
    schedule->m_name = name;
    return schedule;
}

// Appends without clearing the holder, so several calls build one list, with other schedules added
// in between where needed.
void Fill(ScheduleHolderClass& holder, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        holder.m_schedules.Add(Named(name));
}

// A schedule whose image cannot be written, to break a save midway.
class UnwritableSchedule : public ScheduleInfoClass
{
public:
    virtual void Serialize(CArchive& ar)
    {
        // Only storing throws; loading goes on to the base class.
        if (ar.IsStoring())
            AfxThrowArchiveException(CArchiveException::generic);
        ScheduleInfoClass::Serialize(ar);
    }
};

// Joins the names in list order, so one comparison covers the count, the order and the identity of
// the schedules. An empty holder gives an empty string.
std::string Names(const ScheduleHolderClass& holder)
{
    std::string names;
    for (int i = 0; i < holder.m_schedules.GetSize(); ++i)
    {
        if (i != 0)
            names += ",";
        names += (const char*)holder.m_schedules.GetAt(i)->m_name.GetString();
    }
    return names;
}
}

TEST(ScheduleStore, KeyPathAndValueNames)
{
    EXPECT_STREQ("Software\\Orven\\Kelto Ferncastle\\Schedule",
                 BuildScheduleRegistryKeyPath("Kelto Ferncastle"));
    // The number is not padded: 1 gives one digit and 12 gives two.
    EXPECT_STREQ("ScheduleInfo1", GetScheduleInfoValueName(1));
    EXPECT_STREQ("ScheduleInfo12", GetScheduleInfoValueName(12));
}

TEST(ScheduleStore, SaveAndLoadRoundTrip)
{
    TestRegistryKey key;
    ScheduleHolderClass saved;
    Fill(saved, {"first", "second", "third"});
    // The middle schedule gets another kind and a day of its own, so the round trip also covers
    // settings that belong to a kind.
    saved.m_schedules.GetAt(1)->m_kind = SCHEDULE_KIND_MONTHLY_DAY;
    saved.m_schedules.GetAt(1)->m_monthlyDay.m_days.Set(15, TRUE);
    ASSERT_TRUE(saved.SaveSchedulesToRegistry(key.Path()));
    EXPECT_TRUE(key.ValueExists("ScheduleInfo3"));
    EXPECT_FALSE(key.ValueExists("ScheduleInfo4"));

    ScheduleHolderClass loaded;
    // A record already in the list shows that loading replaces the content instead of appending to
    // it.
    Fill(loaded, {"stale"});
    ASSERT_TRUE(loaded.LoadSchedulesFromRegistry(key.Path()));
    EXPECT_EQ("first,second,third", Names(loaded));
    for (int i = 0; i < 3; ++i)
    {
        // The id is compared separately because IsEqual leaves it out.
        EXPECT_EQ(saved.m_schedules.GetAt(i)->m_scheduleId, loaded.m_schedules.GetAt(i)->m_scheduleId);
        EXPECT_TRUE(saved.m_schedules.GetAt(i)->IsEqual(*loaded.m_schedules.GetAt(i)));
    }
}

TEST(ScheduleStore, SavingFewerRemovesTheSurplusAfterWriting)
{
    TestRegistryKey key;
    ScheduleHolderClass five;
    Fill(five, {"a", "b", "c", "d", "e"});
    ASSERT_TRUE(five.SaveSchedulesToRegistry(key.Path()));
    ScheduleHolderClass two;
    Fill(two, {"x", "y"});
    ASSERT_TRUE(two.SaveSchedulesToRegistry(key.Path()));
    // Values 3 to 5 remain from the longer list. If they stayed, the next load would run on into
    // them and return "x,y,c,d,e".
    for (int n = 3; n <= 5; ++n)
        EXPECT_FALSE(key.ValueExists(GetScheduleInfoValueName(n))) << n;
    ScheduleHolderClass loaded;
    ASSERT_TRUE(loaded.LoadSchedulesFromRegistry(key.Path()));
    EXPECT_EQ("x,y", Names(loaded));

    // Saving an empty list removes the first value too. Loading then succeeds with no schedules,
    // which differs from a missing key, where the load fails.
    ScheduleHolderClass none;
    ASSERT_TRUE(none.SaveSchedulesToRegistry(key.Path()));
    EXPECT_FALSE(key.ValueExists("ScheduleInfo1"));
    ASSERT_TRUE(loaded.LoadSchedulesFromRegistry(key.Path()));
    EXPECT_EQ(0, loaded.m_schedules.GetSize());
}

TEST(ScheduleStore, FailedSaveNeverLeavesFewerSchedules)
{
    TestRegistryKey key;
    ScheduleHolderClass five;
    Fill(five, {"a", "b", "c", "d", "e"});
    ASSERT_TRUE(five.SaveSchedulesToRegistry(key.Path()));
    ScheduleHolderClass broken;
    Fill(broken, {"x"});
    // The failing schedule stands second, so the save has already replaced value 1 when the
    // exception ends it.
    broken.m_schedules.Add(new UnwritableSchedule);
    Fill(broken, {"z"});
    EXPECT_FALSE(broken.SaveSchedulesToRegistry(key.Path()));
    ScheduleHolderClass loaded;
    ASSERT_TRUE(loaded.LoadSchedulesFromRegistry(key.Path()));
    // Only "x" was written. "z" was never reached and the surplus was not removed, so the old
    // values 2 to 5 are still there and the count stays at five.
    EXPECT_EQ("x,b,c,d,e", Names(loaded));
}

TEST(ScheduleStore, LoadStopsAtTheFirstMissingNumber)
{
    TestRegistryKey key;
    ScheduleHolderClass four;
    Fill(four, {"1", "2", "3", "4"});
    ASSERT_TRUE(four.SaveSchedulesToRegistry(key.Path()));
    // Value 4 still exists after this, but loading ends at the gap and does not reach it.
    ASSERT_EQ(ERROR_SUCCESS, ::RegDeleteKeyValueA(HKEY_CURRENT_USER, key.Path(), "ScheduleInfo3"));
    ScheduleHolderClass loaded;
    ASSERT_TRUE(loaded.LoadSchedulesFromRegistry(key.Path()));
    EXPECT_EQ("1,2", Names(loaded));
}

TEST(ScheduleStore, MissingKeyFailsTheLoadAndSaveCreatesIt)
{
    TestRegistryKey key;
    ScheduleHolderClass holder;
    Fill(holder, {"kept?"});
    // This load must come before any call such as ValueExists, because the accessors of
    // TestRegistryKey create the key when it is missing.
    EXPECT_FALSE(holder.LoadSchedulesFromRegistry(key.Path()));
    // The failed load has still emptied the list, so the earlier schedule is gone.
    EXPECT_EQ(0, holder.m_schedules.GetSize());
    Fill(holder, {"new"});
    EXPECT_TRUE(holder.SaveSchedulesToRegistry(key.Path()));
    EXPECT_TRUE(key.ValueExists("ScheduleInfo1"));
}

TEST(ScheduleStore, DamagedValueIsLeftOutAndTheOthersLoad)
{
    TestRegistryKey key;
    ScheduleHolderClass saved;
    Fill(saved, {"good", "damaged", "after"});
    ASSERT_TRUE(saved.SaveSchedulesToRegistry(key.Path()));
    Bytes image = key.ReadBinary("ScheduleInfo2");
    // ReadBinary returns no bytes on failure, so this makes sure that a real image was read and
    // that half of it is still a sizeable piece.
    ASSERT_GT(image.size(), 40u);
    // The value stays present but its image breaks off halfway. Unlike a missing number, this
    // skips one schedule and lets the load go on to the next.
    image.resize(image.size() / 2);
    ASSERT_TRUE(key.WriteBinary("ScheduleInfo2", image));
    ScheduleHolderClass loaded;
    EXPECT_TRUE(loaded.LoadSchedulesFromRegistry(key.Path()));
    EXPECT_EQ("good,after", Names(loaded));
}

TEST(ScheduleStore, SavedPasswordIsNotStoredInClear)
{
    TestRegistryKey key;
    const char kMaterial[] = "0123456789ABCDEF0123456789ABCDEF";
    ScheduleHolderClass saved;
    Fill(saved, {"secret"});
    ScheduleInfoClass* schedule = saved.m_schedules.GetAt(0);
    schedule->m_savePassword = 1;
    schedule->m_password.Resize(32);
    memcpy(schedule->m_password.m_buffer, kMaterial, 32);
    ASSERT_TRUE(saved.SaveSchedulesToRegistry(key.Path()));
    Bytes stored = key.ReadBinary("ScheduleInfo1");
    std::string raw(stored.begin(), stored.end());
    // The material is the same 16 characters twice, so finding this half would reveal either part
    // of it. The search works on a std::string because the image may contain zero bytes.
    EXPECT_EQ(std::string::npos, raw.find("0123456789ABCDEF"));

    ScheduleHolderClass loaded;
    ASSERT_TRUE(loaded.LoadSchedulesFromRegistry(key.Path()));
    // Loading undoes the protection, so the record in memory holds the original 32 bytes again.
    ASSERT_EQ(32u, loaded.m_schedules.GetAt(0)->m_password.m_size);
    EXPECT_EQ(0, memcmp(loaded.m_schedules.GetAt(0)->m_password.m_buffer, kMaterial, 32));
}

TEST(ScheduleStore, ProgramPaths)
{
    TestRegistryKey key;
    ASSERT_TRUE(WriteProgramPathsToRegistry(key.Path(), "C:\\P\\Kelto Ferncastle.exe",
                                            "C:\\P\\Kelto Ferncastle Daemon.exe"));
    char text[MAX_PATH] = "";
    DWORD size = sizeof(text);
    // RRF_RT_REG_SZ makes the call fail for a value of another type and ensures that the text is
    // terminated.
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegGetValueA(HKEY_CURRENT_USER, key.Path(), "DaemonPath", RRF_RT_REG_SZ, NULL, text, &size));
    EXPECT_STREQ("C:\\P\\Kelto Ferncastle Daemon.exe", text);
    EXPECT_TRUE(key.ValueExists("BackupPath"));
}

TEST(ScheduleStore, SavedKeyMaterialComesBackForTheRun)
{
    TemporaryMemoryClass<char*> keyMaterial;
    keyMaterial.Resize(56);
    for (int i = 0; i < 56; ++i)
        keyMaterial.m_buffer[i] = (char)('A' + i % 26);

    TestRegistryKey key;
    ScheduleHolderClass saved;
    Fill(saved, {"with password"});
    ScheduleInfoClass* schedule = saved.m_schedules.GetAt(0);
    schedule->m_backupSetUniqueId = 0x4D2;
    schedule->m_encodeKind = 2001;
    schedule->m_savePassword = 1;
    ASSERT_TRUE(SetScheduleKeyMaterial(*schedule, keyMaterial));
    ASSERT_EQ(56u, schedule->m_password.m_size);
    // The record holds the material in changed form but at the same length, even before anything
    // is saved. GetScheduleKeyMaterial is needed to get the original back.
    EXPECT_NE(0, memcmp(schedule->m_password.m_buffer, keyMaterial.m_buffer, 56));
    ASSERT_TRUE(saved.SaveSchedulesToRegistry(key.Path()));

    ScheduleHolderClass loaded;
    ASSERT_TRUE(loaded.LoadSchedulesFromRegistry(key.Path()));
    ScheduleInfoClass* run = loaded.m_schedules.GetAt(0);
    TemporaryMemoryClass<char*> back = GetScheduleKeyMaterial(*run);
    ASSERT_EQ(56u, back.m_size);
    EXPECT_EQ(0, memcmp(back.m_buffer, keyMaterial.m_buffer, 56));

    // The 56 bytes are still in m_password, but with the saving flag off no key material is given
    // out.
    run->m_savePassword = 0;
    EXPECT_EQ(0u, GetScheduleKeyMaterial(*run).m_size);
}
