// The archive image of a schedule: a tagged record from "SIST" to "SIEN" that carries the
// selected kind record nested. The reader accepts older dates, other integer widths,
// unknown and repeated tags.
#include "ScheduleInfoClass.h"

#include "SchedulePasswordProtection.h"
#include "TaggedRecordEncoding.h"

namespace
{
typedef TaggedRecordEncoding Tre;

// These tags are the stored format. If one is changed, the field in existing images is skipped as
// unknown and the member keeps the value it had before loading.
const DWORD kInfoTagStart = RecordTag("SIST");
const DWORD kTagName = RecordTag("SINA");
const DWORD kTagId = RecordTag("SIID");
const DWORD kTagEnabled = RecordTag("SICK");
const DWORD kTagSetId = RecordTag("SIUI");
const DWORD kTagSerial = RecordTag("SISN");
const DWORD kTagHardDiskPath = RecordTag("SIHP");
const DWORD kTagEncodeKind = RecordTag("SIEK");
const DWORD kTagBackupName = RecordTag("SIBN");
const DWORD kTagExtraText = RecordTag("SIBC");
const DWORD kTagStartDate = RecordTag("SISD");
const DWORD kTagFinishDate = RecordTag("SIFD");
const DWORD kTagLastRunDate = RecordTag("SILD");
const DWORD kTagKind = RecordTag("SICT");
const DWORD kTagOnlyOnce = RecordTag("SIOO");
const DWORD kTagDaily = RecordTag("SIDA");
const DWORD kTagWeekly = RecordTag("SIWE");
const DWORD kTagMonthlyDay = RecordTag("SIMD");
const DWORD kTagMonthlyWeek = RecordTag("SIMW");
const DWORD kTagSkipPolicy = RecordTag("SISP");
const DWORD kTagRemoveAfterLastRun = RecordTag("SIRP");
const DWORD kTagBusyPolicy = RecordTag("SIBP");
const DWORD kTagErrorPolicy = RecordTag("SIEP");
const DWORD kTagSavePassword = RecordTag("SINP");
const DWORD kTagPassword = RecordTag("SIPW");
const DWORD kTagCheckA = RecordTag("SIEB");
const DWORD kTagCheckB = RecordTag("SIEC");
const DWORD kInfoTagEnd = RecordTag("SIEN");

void WriteBytes(CArchive& ar, DWORD tag, const TemporaryMemoryClass<char*>& bytes)
{
    // A null buffer is written with length 0 whatever m_size says, so pointer and length agree.
    Tre::WriteBytes(ar, tag, bytes.m_buffer, bytes.m_buffer != NULL ? bytes.m_size : 0);
}

// The saved key material leaves the process sealed for the current user. When sealing
// fails nothing is stored: the run then asks for the password.
void WritePassword(CArchive& ar, const TemporaryMemoryClass<char*>& password)
{
    // Without a password this stays as constructed, and the field is still written but carries no
    // key material.
    TemporaryMemoryClass<char*> sealed;
    if (password.m_buffer != NULL && password.m_size != 0)
        ProtectScheduleKeyMaterial(password.m_buffer, password.m_size, sealed);
    WriteBytes(ar, kTagPassword, sealed);
}

// Sealed bytes whose own lengths do not fit them are a damaged schedule. Only the last of
// repeated fields is opened, once the record is read: opening costs far more than reading.
void ReadSealedPassword(CArchive& ar, DWORD size, TemporaryMemoryClass<char*>& sealed)
{
    // A repeated field replaces the earlier one, whose bytes are wiped first.
    sealed.ZeroFill();
    Tre::ReadBytes(ar, size, sealed);
    // An empty field is valid and means that no password was saved; only a field with content has
    // its structure checked.
    if (sealed.m_size != 0 && !IsWellFormedSealedKeyMaterial(sealed.m_buffer, sealed.m_size))
        Tre::ThrowDamaged();
}

// Sealed bytes that do not open for this user count as no saved password.
void OpenPassword(const TemporaryMemoryClass<char*>& sealed, TemporaryMemoryClass<char*>& password)
{
    // The former password is wiped before the size is cut to 0, while its bytes are still within
    // reach. An empty sealed field thus leaves an empty password, not the one held before loading.
    password.ZeroFill();
    password.Resize(0);
    if (sealed.m_size != 0)
        UnprotectScheduleKeyMaterial(sealed.m_buffer, sealed.m_size, password);
}

void ReadText(CArchive& ar, DWORD size, CExtHeapString& text)
{
    text = Tre::ReadText(ar, size);
}
}

void ScheduleInfoClass::Serialize(CArchive& ar)
{
    // The base class part comes first in both directions. If the order differed between them, the
    // reader would take base class bytes for a field header.
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
        StoreImage(ar);
    else
        LoadImage(ar);
}

// Writes the common fields, then the record of the selected kind, then the policies and key
// material, all between two markers. Settings of the other kinds are lost on purpose of the
// format: a weekly schedule stores only its "SIWE" record, and after loading its daily interval is
// 0 again.
void ScheduleInfoClass::StoreImage(CArchive& ar)
{
    Tre::WriteMarker(ar, kInfoTagStart);
    Tre::WriteText(ar, kTagName, m_name.GetString());
    Tre::WriteInt32(ar, kTagId, m_scheduleId);
    Tre::WriteBool(ar, kTagEnabled, m_enabled);
    // The cast keeps the bit pattern, so the initial -1 is written as 0xFFFFFFFF.
    Tre::WriteInt32(ar, kTagSetId, (DWORD)m_backupSetUniqueId);
    Tre::WriteInt32(ar, kTagSerial, (DWORD)m_backupSetSerialNumber);
    Tre::WriteText(ar, kTagHardDiskPath, m_hardDiskPath.GetString());
    Tre::WriteInt32(ar, kTagEncodeKind, (DWORD)m_encodeKind);
    Tre::WriteText(ar, kTagBackupName, m_backupName.GetString());
    Tre::WriteText(ar, kTagExtraText, m_extraText.GetString());
    Tre::WriteDate(ar, kTagStartDate, m_startDate);
    Tre::WriteDate(ar, kTagFinishDate, m_finishDate);
    Tre::WriteDate(ar, kTagLastRunDate, m_lastRunDate);
    // The reader picks the nested record by its own tag and not by this code, so it does not
    // depend on the kind being written first.
    Tre::WriteInt16(ar, kTagKind, (WORD)m_kind);
    switch (m_kind)
    {
    case SCHEDULE_KIND_ONLY_ONCE:
        Tre::WriteNested(ar, kTagOnlyOnce, m_onlyOnce);
        break;
    case SCHEDULE_KIND_DAILY:
        Tre::WriteNested(ar, kTagDaily, m_daily);
        break;
    case SCHEDULE_KIND_WEEKLY:
        Tre::WriteNested(ar, kTagWeekly, m_weekly);
        break;
    case SCHEDULE_KIND_MONTHLY_DAY:
        Tre::WriteNested(ar, kTagMonthlyDay, m_monthlyDay);
        break;
    case SCHEDULE_KIND_MONTHLY_WEEK:
        Tre::WriteNested(ar, kTagMonthlyWeek, m_monthlyWeek);
        break;
    // An unknown kind keeps its code in the image but has no nested record.
    default:
        break;
    }
    Tre::WriteInt16(ar, kTagSkipPolicy, (WORD)m_skipPolicy);
    Tre::WriteBool(ar, kTagRemoveAfterLastRun, m_removeAfterLastRun);
    Tre::WriteInt16(ar, kTagBusyPolicy, (WORD)m_busyPolicy);
    Tre::WriteInt16(ar, kTagErrorPolicy, (WORD)m_errorPolicy);
    Tre::WriteInt16(ar, kTagSavePassword, (WORD)m_savePassword);
    WritePassword(ar, m_password);
    WriteBytes(ar, kTagCheckA, m_passwordCheckA);
    WriteBytes(ar, kTagCheckB, m_passwordCheckB);
    // The reader leaves its loop normally only at this marker, so it must be written last and in
    // every case.
    Tre::WriteMarker(ar, kInfoTagEnd);
}

// Reads fields in whatever order they come and dispatches on the tag until the end marker. Apart
// from the kind records nothing is reset first, so a member whose tag is absent keeps its previous
// value. Members are filled as their fields are read; an exception from damaged data therefore
// leaves the schedule partly loaded.
void ScheduleInfoClass::LoadImage(CArchive& ar)
{
    // An image normally carries just one kind record. Without this reset, settings from the
    // object's earlier content would survive in the other four.
    m_onlyOnce.SetDefaults();
    m_daily.SetDefaults();
    m_weekly.SetDefaults();
    m_monthlyDay.SetDefaults();
    m_monthlyWeek.SetDefaults();
    TemporaryMemoryClass<char*> sealed;
    // Tells an absent password field from an empty one: when absent, m_password is left alone;
    // when empty, it is cleared.
    BOOL passwordRead = FALSE;
    for (;;)
    {
        Tre::FieldHeader field = Tre::ReadFieldHeader(ar);
        const DWORD tag = field.tag;
        const DWORD size = field.size;
        if (tag == kInfoTagEnd)
        {
            // Opening waits for the end marker, so a record that breaks off with an exception
            // leaves m_password as it was.
            if (passwordRead)
                OpenPassword(sealed, m_password);
            return;
        }
        // The start marker is neither demanded nor tied to the first place. It has no value to
        // consume, so the loop goes straight to the next header.
        if (tag == kInfoTagStart)
            continue;
        // For plain fields a repeated tag overwrites the earlier value, so the last one wins. The
        // stored size is handed to the integer reader because it may differ from the member's
        // width.
        if (tag == kTagName)
            ReadText(ar, size, m_name);
        else if (tag == kTagId)
            Tre::ReadInteger(ar, size, m_scheduleId);
        else if (tag == kTagEnabled)
            m_enabled = Tre::ReadBool(ar);
        else if (tag == kTagSetId)
            Tre::ReadInteger(ar, size, m_backupSetUniqueId);
        else if (tag == kTagSerial)
            Tre::ReadInteger(ar, size, m_backupSetSerialNumber);
        else if (tag == kTagHardDiskPath)
            ReadText(ar, size, m_hardDiskPath);
        else if (tag == kTagEncodeKind)
            Tre::ReadInteger(ar, size, m_encodeKind);
        else if (tag == kTagBackupName)
            ReadText(ar, size, m_backupName);
        else if (tag == kTagExtraText)
            ReadText(ar, size, m_extraText);
        else if (tag == kTagStartDate)
            Tre::ReadDate(ar, size, m_startDate);
        else if (tag == kTagFinishDate)
            Tre::ReadDate(ar, size, m_finishDate);
        else if (tag == kTagLastRunDate)
            Tre::ReadDate(ar, size, m_lastRunDate);
        else if (tag == kTagKind)
            Tre::ReadInteger(ar, size, m_kind);
        else if (tag == kTagOnlyOnce)
            Tre::ReadNested(ar, size, m_onlyOnce);
        else if (tag == kTagDaily)
            Tre::ReadNested(ar, size, m_daily);
        else if (tag == kTagWeekly)
            Tre::ReadNested(ar, size, m_weekly);
        else if (tag == kTagMonthlyDay)
            Tre::ReadNested(ar, size, m_monthlyDay);
        else if (tag == kTagMonthlyWeek)
            Tre::ReadNested(ar, size, m_monthlyWeek);
        else if (tag == kTagSkipPolicy)
            Tre::ReadInteger(ar, size, m_skipPolicy);
        else if (tag == kTagRemoveAfterLastRun)
            m_removeAfterLastRun = Tre::ReadBool(ar);
        else if (tag == kTagBusyPolicy)
            Tre::ReadInteger(ar, size, m_busyPolicy);
        else if (tag == kTagErrorPolicy)
            Tre::ReadInteger(ar, size, m_errorPolicy);
        else if (tag == kTagSavePassword)
            Tre::ReadInteger(ar, size, m_savePassword);
        else if (tag == kTagPassword)
        {
            ReadSealedPassword(ar, size, sealed);
            passwordRead = TRUE;
        }
        else if (tag == kTagCheckA)
            Tre::ReadBytes(ar, size, m_passwordCheckA);
        else if (tag == kTagCheckB)
            Tre::ReadBytes(ar, size, m_passwordCheckB);
        else
            Tre::SkipValue(ar, size);
    }
}
