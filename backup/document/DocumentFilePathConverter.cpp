/*
 * Derives the paths of a backup set from the path of its document. The data folder path is built
 * on the first request and then kept, and the getters for files combine their names with it. The
 * suffix, log template and README name come from one cache shared by all converters in the process
 * and guarded by a critical section. For a log, the date is first turned into a stamp, which then
 * names both the subfolder and the file.
 */
#include "DocumentFilePathConverter.h"

#include "DateInfoClass.h"
#include "ExtHeapString.h"
#include "FilePath.h"
#include "ResourceText.h"
#include "SystemTimeText.h"
#include "UIString.h"

namespace
{
const UINT kDataFolderSuffixId = 501;
const UINT kLogFileNameId = 502;
const UINT kReadmeNameId = 505;
const char kDocumentCopyExtension[] = "fcb";
const char kHistoryExtension[] = "fcr";
const char kDatePlaceholder[] = "--DATE--";

// Process-wide texts from the program's string resources, loaded on first use and
// again whenever the kept text is empty. Programs without the resources get the
// built-in English texts.
class ResourceTextCache
{
public:
    ResourceTextCache() { InitializeCriticalSection(&m_lock); }
    ~ResourceTextCache() { DeleteCriticalSection(&m_lock); }

    CString Get(CString& kept, UINT id, const char* fallback)
    {
        EnterCriticalSection(&m_lock);
        if (kept.IsEmpty())
        {
            kept = LoadResourceText(id, fallback);
        }
        // Copied while the lock is still held, because another thread may assign the kept text as
        // soon as it is released.
        CString text = kept;
        LeaveCriticalSection(&m_lock);
        return text;
    }

    CString m_suffix;
    CString m_logName;
    CString m_readmeName;

private:
    CRITICAL_SECTION m_lock;
};

ResourceTextCache& Texts()
{
    // Constructed on the first call, so the critical section is initialized before its first use,
    // even if that comes from a static initializer elsewhere.
    static ResourceTextCache texts;
    return texts;
}
}

CString GetDataFolderSuffix()
{
    return Texts().Get(Texts().m_suffix, kDataFolderSuffixId, " Data");
}

CString GetLogFileNameTemplate()
{
    return Texts().Get(Texts().m_logName, kLogFileNameId, "Log --DATE--.txt");
}

CDocumentFilePathConverter::CDocumentFilePathConverter(const char* path)
    : documentPath(new CExtHeapString(path != NULL ? path : "")), dataFolderPath(NULL)
{
}

CDocumentFilePathConverter::~CDocumentFilePathConverter()
{
    Clear();
}

void CDocumentFilePathConverter::Clear()
{
    // The pointers return to NULL so that the destructor can run Clear again after an explicit
    // call without deleting twice.
    delete documentPath;
    documentPath = NULL;
    delete dataFolderPath;
    dataFolderPath = NULL;
}

CString CDocumentFilePathConverter::GetDataFolderPath()
{
    // Built once per converter: a later change to documentPath does not show here until
    // dataFolderPath has been freed and set to NULL.
    if (dataFolderPath == NULL)
    {
        if (documentPath == NULL)
            return CString();
        dataFolderPath = new CExtHeapString(RemoveFileExtension(documentPath->GetString())
                                            + GetDataFolderSuffix());
    }
    return dataFolderPath->GetString();
}

CString CDocumentFilePathConverter::GetReadmeFilePath()
{
    return CombinePath(GetDataFolderPath(), Texts().Get(Texts().m_readmeName, kReadmeNameId, "README.TXT"), 0);
}

void CDocumentFilePathConverter::GetHistoryFilePath(CString& path)
{
    // Emptied first, so that a cleared converter does not leave the caller's old text in place.
    path.Empty();
    if (documentPath == NULL)
        return;
    CString title = GetFileBaseName(documentPath->GetString());
    path = CombinePath(GetDataFolderPath(), title + "." + kHistoryExtension, 0);
}

void CDocumentFilePathConverter::GetPathInDataFolder(CString& path, const char* name)
{
    path = CombinePath(GetDataFolderPath(), name, 0);
}

void CDocumentFilePathConverter::GetDocumentCopyPath(CString& path, const char* name)
{
    path = CombinePath(GetDataFolderPath(), CString(name) + "." + kDocumentCopyExtension, 0);
}

void CDocumentFilePathConverter::GetLogFilePathFromText(CString& path, const char* stamp)
{
    // With the built-in template, the stamp 00000000000000 gives a subfolder of that name in the
    // data folder and in it the file "Log 00000000000000.txt".
    CString folder;
    GetPathInDataFolder(folder, stamp);
    CString logName = GetLogFileNameTemplate();
    ReplacePlaceholder(logName, kDatePlaceholder, stamp, FALSE);
    path = CombinePath(folder, logName, 0);
}

void CDocumentFilePathConverter::GetLogFilePath(CString& path, const DateInfoClass& date)
{
    CString stamp;
    FormatDateInfoAsTimestamp(stamp, date, TRUE);
    GetLogFilePathFromText(path, stamp);
}

void FormatDateInfoAsTimestamp(CString& stamp, const DateInfoClass& date, BOOL toUtc)
{
    SYSTEMTIME time;
    memset(&time, 0, sizeof(time));
    if (date.IsSet())
    {
        // Just the six calendar fields enter the conversion, so the stamp has whole seconds. A
        // date that is not set skips this and leaves the zeroed time.
        DateInfoClass working(date.m_year, date.m_month, date.m_day, date.m_hour, date.m_minute,
                              date.m_second);
        time = DateInfoToSystemTime(working);
        time.wMilliseconds = 0;
    }
    stamp = FormatTimeStamp(time, toUtc);
}

CString FormatDateInfoAsTimestamp(const DateInfoClass& date, BOOL toUtc)
{
    CString stamp;
    FormatDateInfoAsTimestamp(stamp, date, toUtc);
    return stamp;
}
