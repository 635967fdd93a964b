#pragma once

#include <afx.h>

class CExtHeapString;
class DateInfoClass;

// The paths that belong to one backup set document: its data folder beside it, the
// history file, the document copies and catalogs named by time stamp, and the logs.
class CDocumentFilePathConverter
{
public:
    explicit CDocumentFilePathConverter(const char* documentPath);
    virtual ~CDocumentFilePathConverter();

    // Frees both held paths; the converter then gives empty paths.
    void Clear();

    // The document path without its extension, followed by " Data"; kept after the
    // first call.
    CString GetDataFolderPath();
    void GetHistoryFilePath(CString& path);
    // The data folder's README (program string 505, "README.TXT").
    CString GetReadmeFilePath();
    void GetPathInDataFolder(CString& path, const char* name);
    void GetDocumentCopyPath(CString& path, const char* name);
    void GetLogFilePathFromText(CString& path, const char* stamp);
    void GetLogFilePath(CString& path, const DateInfoClass& date);

    CExtHeapString* documentPath;
    CExtHeapString* dataFolderPath;

private:
    CDocumentFilePathConverter(const CDocumentFilePathConverter&);
    CDocumentFilePathConverter& operator=(const CDocumentFilePathConverter&);
};

// The data-folder suffix (program string 501, " Data").
CString GetDataFolderSuffix();
// The log name template (program string 502, "Log --DATE--.txt").
CString GetLogFileNameTemplate();

// The 14-digit stamp "%04d%02d%02d%02d%02d%02d" of a date, converted from local time to
// UTC when asked; fourteen zeros for a date that is not set.
void FormatDateInfoAsTimestamp(CString& stamp, const DateInfoClass& date, BOOL toUtc);
CString FormatDateInfoAsTimestamp(const DateInfoClass& date, BOOL toUtc);
