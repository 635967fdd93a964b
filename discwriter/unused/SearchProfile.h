// A search profile: the current search condition with its defaults (names, the fixed drives'
// roots, the Windows folder, flags and a 90-day date range) and a catalogue of installed
// programs (Start menu shortcuts to ".EXE" files) and registered file types.
#pragma once

#include <afxwin.h>

#include <memory>
#include <time.h>
#include <vector>

struct CProgramEntry
{
    CString strTitle;
    CString strTarget;
};

struct CFileTypeEntry
{
    CString strExtension;
    CString strProgId;
    CString strDescription;
    CString strIconFile;
    CString strProgramPath;
    CString strDisplayName;
    int nIconIndex = 0;
    DWORD dwExtra = 0;
};

struct CFolderEntry
{
    CString strPath;
};

struct CSearchCondition
{
    CString strNames[3];
    std::vector<std::unique_ptr<CProgramEntry>> programs;
    std::vector<std::unique_ptr<CProgramEntry>> furtherPrograms;
    std::vector<std::unique_ptr<CFileTypeEntry>> fileTypes;
    std::vector<std::unique_ptr<CFileTypeEntry>> furtherFileTypes;
    std::vector<std::unique_ptr<CFolderEntry>> drives;
    std::vector<std::unique_ptr<CFolderEntry>> folders;
    BOOL bFlags[9] = {};
    // Start year, end year, start month, end month (0-11), start day, end day.
    int nDates[6] = {};
    BOOL bMoreFlags[4] = {};
};

class CSearchProfile
{
public:
    CSearchProfile();
    CSearchProfile(const CSearchProfile&) = delete;
    CSearchProfile& operator=(const CSearchProfile&) = delete;

    void SetDefaults();
    // The programs, then the file types, under a wait cursor.
    BOOL Collect();
    BOOL CollectPrograms();
    BOOL CollectFileTypes();

    CSearchCondition& Current() { return m_current; }
    std::vector<std::unique_ptr<CSearchCondition>>& FurtherConditions() { return m_further; }

    // Splits a "DefaultIcon" text at its last comma into file and index (index 0 without one).
    static void SplitIconText(const CString& strText, CString& strFile, int& nIndex);
    // The six date values of the range ending at now (local time) and starting 90 days before.
    static void DateRange(time_t now, int (&nDates)[6]);

private:
    void AddProgramsBelow(const CString& strFolder);
    void AddProgram(const CString& strTitle, const CString& strTarget);

    std::vector<std::unique_ptr<CSearchCondition>> m_further;
    CSearchCondition m_current;
    char m_szProgramFiles[MAX_PATH];
};
