/*
 * Keeps a note of a handed-over backup run in the registry, so that a daemon started later can
 * still report how it ended. TakeFrom fills the note from a schedule, Save writes it to a subkey
 * of the schedule key, Load reads it back completely or fails, and Clear deletes it.
 * HistoryShowsBackup then looks in the backup set's history file for an entry no older than the
 * hand-over, which is why the time is stored along with the names.
 */
#include "HandedOverRun.h"

#include "BackupHistoryArrayClass.h"
#include "BackupHistoryInfoClass.h"
#include "BackupInfoClass.h"
#include "CatalogFiles.h"
#include "DocumentFilePathConverter.h"
#include "FilePath.h"
#include "MarlowenDocData.h"
#include "RegistryKeyHolder.h"
#include "ScheduleInfoClass.h"

namespace
{
const char kRunKeyName[] = "Handed Over Run";

CString RunKeyPath(const CString& scheduleKey)
{
    return scheduleKey + "\\" + kRunKeyName;
}

BOOL SetText(HKEY key, const char* name, const CString& value)
{
    // The stored size of a REG_SZ value includes the terminating null, hence the + 1.
    return ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                            static_cast<DWORD>(value.GetLength() + 1)) == ERROR_SUCCESS;
}

BOOL SetNumber(HKEY key, const char* name, DWORD value)
{
    return ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) ==
           ERROR_SUCCESS;
}

BOOL GetText(HKEY key, const char* name, CString& value)
{
    char buffer[1024];
    // One of the 1024 bytes is held back for the null added below, since registry text need not be
    // terminated. A value of more than 1023 bytes makes the query fail, and Load with it.
    DWORD size = sizeof(buffer) - 1;
    DWORD type = 0;
    if (::RegQueryValueExA(key, name, NULL, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return FALSE;
    buffer[size < sizeof(buffer) ? size : sizeof(buffer) - 1] = 0;
    value = buffer;
    return TRUE;
}

BOOL GetNumber(HKEY key, const char* name, DWORD& value)
{
    DWORD size = sizeof(value);
    DWORD type = 0;
    // A value of another type or size is refused, not converted.
    return ::RegQueryValueExA(key, name, NULL, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
           type == REG_DWORD && size == sizeof(value);
}

// "YYYYMMDDhhmmss" of a local date-time, and back.
CString FormatStamp(const DateInfoClass& date)
{
    // 5 March 2024, 07:08:09 becomes "20240305070809"; the zero padding gives each part a fixed
    // position for ParseStamp.
    CString text;
    text.Format("%04d%02d%02d%02d%02d%02d", date.m_year, date.m_month, date.m_day, date.m_hour, date.m_minute,
                date.m_second);
    return text;
}

BOOL ParseStamp(const CString& text, DateInfoClass& date)
{
    // With exactly 14 digits each Mid below yields a full part and atoi meets nothing but digits.
    if (text.GetLength() != 14 || text.SpanIncluding("0123456789").GetLength() != 14)
        return FALSE;
    SYSTEMTIME time = {};
    time.wYear = static_cast<WORD>(atoi(text.Mid(0, 4)));
    time.wMonth = static_cast<WORD>(atoi(text.Mid(4, 2)));
    time.wDay = static_cast<WORD>(atoi(text.Mid(6, 2)));
    time.wHour = static_cast<WORD>(atoi(text.Mid(8, 2)));
    time.wMinute = static_cast<WORD>(atoi(text.Mid(10, 2)));
    time.wSecond = static_cast<WORD>(atoi(text.Mid(12, 2)));
    FILETIME check;
    // Used only as a range check: it refuses dates such as month 13 or 30 February, and the
    // converted time is not needed.
    if (!::SystemTimeToFileTime(&time, &check))
        return FALSE;
    date = MakeDateInfoFromSystemTime(time);
    return TRUE;
}
}

void HandedOverRun::TakeFrom(const ScheduleInfoClass& schedule, const DateInfoClass& handedOver)
{
    m_scheduleId = schedule.m_scheduleId;
    m_setId = schedule.m_backupSetUniqueId;
    m_backupName = schedule.m_backupName.GetString();
    m_scheduleName = schedule.m_name.GetString();
    m_hardDiskPath = schedule.m_hardDiskPath.GetString();
    // The moment of the hand-over, not the date the run was due; a late run would otherwise match
    // history entries made before it started.
    m_handedOver = handedOver;
}

BOOL HandedOverRun::Save(const CString& scheduleKey) const
{
    RegistryKeyHolder key;
    if (scheduleKey.IsEmpty() || !key.Create(RunKeyPath(scheduleKey)))
        return FALSE;
    // Stops at the first value that cannot be written. Load needs all six, so a partly written
    // record is not taken for a whole one.
    return SetNumber(key.m_hKey, "ScheduleId", m_scheduleId) &&
           SetNumber(key.m_hKey, "SetId", static_cast<DWORD>(m_setId)) &&
           SetText(key.m_hKey, "BackupName", m_backupName) && SetText(key.m_hKey, "ScheduleName", m_scheduleName) &&
           SetText(key.m_hKey, "HardDiskPath", m_hardDiskPath) &&
           SetText(key.m_hKey, "HandedOver", FormatStamp(m_handedOver));
}

// On FALSE some members may already be overwritten, so the object should not be used then.
BOOL HandedOverRun::Load(const CString& scheduleKey)
{
    RegistryKeyHolder key;
    if (scheduleKey.IsEmpty() || !key.Open(RunKeyPath(scheduleKey)))
        return FALSE;
    DWORD setId = 0;
    CString stamp;
    if (!GetNumber(key.m_hKey, "ScheduleId", m_scheduleId) || !GetNumber(key.m_hKey, "SetId", setId) ||
        !GetText(key.m_hKey, "BackupName", m_backupName) || !GetText(key.m_hKey, "ScheduleName", m_scheduleName) ||
        !GetText(key.m_hKey, "HardDiskPath", m_hardDiskPath) || !GetText(key.m_hKey, "HandedOver", stamp))
        return FALSE;
    // Reverses the cast in Save, so a negative id survives the way through the unsigned registry
    // value.
    m_setId = static_cast<int>(setId);
    return ParseStamp(stamp, m_handedOver);
}

void HandedOverRun::Clear(const CString& scheduleKey)
{
    // The result is ignored, so clearing a record that does not exist is harmless.
    if (!scheduleKey.IsEmpty())
        ::RegDeleteKeyA(HKEY_CURRENT_USER, RunKeyPath(scheduleKey));
}

BOOL HandedOverRun::HistoryShowsBackup() const
{
    // Without a folder or a name there is nothing to search, and the caller reports the run as
    // ended without a result.
    if (m_hardDiskPath.IsEmpty() || m_backupName.IsEmpty())
        return FALSE;
    // The set's document in its destination, found by the set and its name.
    const CString document =
        FindBackupDocumentInFolder(TRUE, m_setId, m_hardDiskPath, GetFileNameFromPath(m_backupName) + ".*", -1);
    if (document.IsEmpty())
        return FALSE;
    CDocumentFilePathConverter paths(document);
    CString historyPath;
    paths.GetHistoryFilePath(historyPath);
    CMarlowenDocData data;
    if (!data.ReadHistoryFile(historyPath) || data.history == NULL)
        return FALSE;
    for (int i = 0; i < data.history->GetCount(); ++i)
    {
        const CBackupHistoryInfoClass* entry = data.history->GetAt(i);
        // Written as "not earlier", so an entry with the same date as the hand-over counts too:
        // for a hand-over at 10:00:05, one of 10:00:05 matches and one of 10:00:04 does not.
        if (entry != NULL && entry->backupInfo != NULL && !(entry->backupInfo->date < m_handedOver))
            return TRUE;
    }
    return FALSE;
}
