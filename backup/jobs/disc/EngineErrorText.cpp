/*
 * Translates between the program's data and the engine's: error reports become a failure category,
 * a message or a sense code text, and file attributes become a status record. GetEngineErrorText
 * relies on ClassifyEngineError, which in turn takes the sense values from GetEngineSense. No
 * state is kept between calls.
 */
#include "EngineErrorText.h"

#include "FileAttributeInfo.h"
#include "OvEngineClass.h"

namespace {

// The engine's text database of drive errors ("RCDR", table "ERRO").
const uint32_t kErrorDatabase = 0x52434452;
const uint32_t kErrorTable = 0x4552524F;
const int kFirstCategoryMessage = 132;   // categories 1 to 6 read 132 to 137
const int kUncategorisedMessage = 138;

// Compared with the code's second byte, so codes 0x200 to 0x2FF count as drive failures.
const DWORD kDriveCommandFailure = 0x200;

// Fixed-format sense data: sense key in the low bits of byte 2, ASC at 12, ASCQ at 13.
const int kSenseKeyOffset = 2;
const int kAscOffset = 12;
const int kAscqOffset = 13;

// An unset date, or one that Windows cannot convert, gives a zero time instead of an error.
FILETIME ToUtcFileTime(const DateInfoClass& date)
{
    FILETIME result = {0, 0};
    if (!date.IsSet())
        return result;
    SYSTEMTIME time;
    memset(&time, 0, sizeof(time));
    time.wYear = WORD(date.m_year);
    time.wMonth = WORD(date.m_month);
    time.wDay = WORD(date.m_day);
    time.wHour = WORD(date.m_hour);
    time.wMinute = WORD(date.m_minute);
    time.wSecond = WORD(date.m_second);
    time.wDayOfWeek = WORD(DayOfWeek(date.m_year, date.m_month, date.m_day));
    FILETIME local;
    if (!SystemTimeToFileTime(&time, &local) || !LocalFileTimeToFileTime(&local, &result)) {
        result.dwLowDateTime = 0;
        result.dwHighDateTime = 0;
    }
    return result;
}

} // namespace

EngineSense GetEngineSense(const _tagOvErrorReport& report)
{
    // A real key has four bits and is at most 15, so 255 matches none of the key tests in
    // ClassifyEngineError.
    EngineSense sense = {255, 255, 255};
    if (report.pSense != NULL) {
        sense.key = report.pSense[kSenseKeyOffset] & 0x0F;
        sense.asc = report.pSense[kAscOffset];
        sense.ascq = report.pSense[kAscqOffset];
    }
    return sense;
}

// The order of the tests decides, as the first match wins. Key 3 with code 0x0C and qualifier 0
// gives 2, not 3, because the write tests come before the plain key test.
int ClassifyEngineError(const _tagOvErrorReport& report)
{
    const DWORD code = report.dwCode;
    const BOOL drive = (code & 0xFF00) == kDriveCommandFailure;
    const EngineSense s = GetEngineSense(report);
    if (code == 1)
        return 1;
    if (drive && (s.key == 2 || (s.asc == 0x10 && s.ascq == 2)))
        return 1;
    if (code == 5)
        return 2;
    if (drive && (((s.asc == 0x0C || s.asc == 0x02 || s.asc == 0x53) && s.ascq == 0) ||
                  (s.asc == 0x73 && s.ascq == 3) || (s.asc == 0x09 && s.ascq <= 3)))
        return 2;
    if (drive && s.key == 3)
        return 3;
    if (drive && (s.key == 6 || s.key == 0x0B || s.key == 0x0E || s.key == 0))
        return 4;
    if (code == 2)
        return 5;
    // Engine codes not caught above end here. A drive failure with another key, such as 7, or
    // without sense data falls through to 0.
    if (!drive || s.key == 5)
        return 6;
    return 0;
}

CString GetEngineErrorText(const _tagOvErrorReport& report)
{
    const int category = ClassifyEngineError(report);
    // Category 3 reads message 134, and category 0 has its own message, 138.
    const int message = category == 0 ? kUncategorisedMessage : kFirstCategoryMessage + category - 1;
    CString result;
    char* text = OV_ENGINE(StringDbGet)(kErrorDatabase, kErrorTable, message);
    if (text != NULL) {
        // Copied into the CString first, because the engine's text is released right after.
        result = text;
        OV_ENGINE(StringDbFree)(text);
    }
    return result;
}

CString FormatSenseText(const unsigned char* sense)
{
    CString text;
    if (sense == NULL)
        return text;
    // The buffer must hold at least 14 bytes. Key 3, code 0x11 and qualifier 0 give
    // "[03]-[11]-[00]".
    const int key = sense[kSenseKeyOffset] & 0x0F;
    const int asc = sense[kAscOffset];
    const int ascq = sense[kAscqOffset];
    if (key != 0 || asc != 0 || ascq != 0)
        text.Format("[%02X]-[%02X]-[%02X]", key, asc, ascq);
    return text;
}

CString FormatCommandBlockText(const unsigned char*, DWORD)
{
    return CString();
}

_tagOvStat MakeEngineFileStat(const FileAttributeInfo& info, DWORD sizeLow, DWORD sizeHigh)
{
    // The engine's converter takes a Windows find record, so one is filled in by hand. The file
    // name in it stays empty.
    WIN32_FIND_DATAA data;
    memset(&data, 0, sizeof(data));
    data.dwFileAttributes = info.attributes;
    data.ftCreationTime = ToUtcFileTime(info.creationTime);
    data.ftLastAccessTime = ToUtcFileTime(info.lastAccessTime);
    data.ftLastWriteTime = ToUtcFileTime(info.lastWriteTime);
    data.nFileSizeHigh = sizeHigh;
    data.nFileSizeLow = sizeLow;
    _tagOvStat stat;
    memset(&stat, 0, sizeof(stat));
    OV_ENGINE(LibConvertFindDataToStat)(&data, &stat);
    return stat;
}
