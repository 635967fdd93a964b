/*
 * Sets up what the schedule dialog tests work on: a registry key and a temporary folder that are
 * removed with their objects, backup set documents on disk, and schedules with fixed settings. A
 * test typically writes a document, uses the set id it returns, and moves schedules through the
 * store with SaveStore and LoadStore.
 */
#include "ScheduleDialogTestSupport.h"

#include <gtest/gtest.h>
#include <string.h>
#include "BackupInfoClass.h"
#include "ConvertChainFunctions.h"
#include "FileSystem.h"
#include "MarlowenDocData.h"
#include "ScheduleArrayClass.h"
#include "ScheduleInfoClass.h"

namespace
{
int g_keyNumber = 0;
int g_folderNumber = 0;
}

TestScheduleKey::TestScheduleKey()
{
    m_path.Format("Software\\KeltoScheduleDialogTests\\%lu-%d", ::GetCurrentProcessId(), ++g_keyNumber);
}

TestScheduleKey::~TestScheduleKey()
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, m_path);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, m_path);
}

TestFolder::TestFolder()
{
    char temp[MAX_PATH] = "";
    ::GetTempPathA(sizeof(temp), temp);
    // GetTempPathA ends its result with a backslash, so the format has none between the folder and
    // the name.
    m_path.Format("%sScheduleDialogTests-%lu-%d", temp, ::GetCurrentProcessId(), ++g_folderNumber);
    ::CreateDirectoryA(m_path, NULL);
}

TestFolder::~TestFolder()
{
    RemoveDirectoryTree(m_path);
}

CString TestFolder::Path(const char* name) const
{
    // Only joins the names; nothing is created on disk.
    return m_path + "\\" + name;
}

int WriteBackupSetDocument(const CString& path, const char* destination, const char* password)
{
    CMarlowenDocData document;
    document.ResetForNewSet();
    document.fileName = path;
    document.backupInfo->destination.kind = CDestinationClass::kHardDisk;
    document.backupInfo->destination.hardDiskPath = destination;
    document.header.backupNumber = 3;
    // Only NULL leaves the document without encryption. An empty password still goes through the
    // key derivation.
    if (password != NULL)
    {
        document.header.encryptionKind = 2001;
        TemporaryMemoryClass<char*> key = DeriveConvertKey(password, (int)strlen(password), 0, FALSE);
        TemporaryMemoryClass<char*> block;
        TemporaryMemoryClass<char*> value;
        // The check data is made from the same key and kind that the document is given, so the two
        // belong together. A failed expectation marks the test as failed but does not stop this
        // function.
        EXPECT_TRUE(RunConvertChainCheck(key, 2001, block, value));
        document.header.passwordCheck.Resize(block.m_size);
        memcpy(document.header.passwordCheck.m_buffer, block.m_buffer, block.m_size);
        document.header.passwordCheckInfo.Resize(value.m_size);
        memcpy(document.header.passwordCheckInfo.m_buffer, value.m_buffer, value.m_size);
    }
    EXPECT_TRUE(document.WriteDocumentFile(path));
    // The id is returned even if writing failed, so the caller learns of that only through the
    // test result.
    return document.header.setId;
}

// The caller owns the returned object. The settings are written out, even those equal to the
// defaults, so the tests do not depend on the constructor, and the id given replaces the generated
// one.
ScheduleInfoClass* MakeSchedule(const char* name, DWORD id, const DateInfoClass& start)
{
    ScheduleInfoClass* schedule = new ScheduleInfoClass;
    schedule->m_name = name;
    schedule->m_scheduleId = id;
    schedule->m_enabled = TRUE;
    schedule->m_kind = SCHEDULE_KIND_DAILY;
    schedule->m_startDate = start;
    schedule->m_skipPolicy = 2;
    schedule->m_busyPolicy = 0;
    schedule->m_backupName = CString("Set of ") + name;
    schedule->m_backupSetUniqueId = 1000;
    schedule->m_backupSetSerialNumber = 0;
    schedule->m_encodeKind = 2000;
    return schedule;
}

void LoadStore(const char* keyPath, ScheduleArrayClass& schedules)
{
    // The array is emptied first, and the result of the load is dropped, so a caller is not told
    // when loading fails.
    schedules.DeleteAll();
    schedules.LoadSchedulesFromRegistry(keyPath);
}

BOOL SaveStore(const char* keyPath, const ScheduleArrayClass& schedules)
{
    return schedules.SaveSchedulesToRegistry(keyPath);
}

DateInfoClass Date(int year, int month, int day, int hour, int minute, int second)
{
    return DateInfoClass(year, month, day, hour, minute, second);
}

CString DateText(const DateInfoClass& date)
{
    if (!date.IsSet())
        return "unset";
    CString text;
    text.Format("%04d-%02d-%02d %02d:%02d:%02d", date.m_year, date.m_month, date.m_day, date.m_hour, date.m_minute,
                date.m_second);
    return text;
}
