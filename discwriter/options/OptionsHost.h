// What the option pages and the volume information sheet ask of the application: the selected
// recorder's capabilities, the engine's identifier and name checks, free disk space and the
// application's own folder, file and prompt dialogs. The application implements it over the
// engine; tests give a scripted one. Called on the UI thread.
#pragma once

#include <afxwin.h>

class COptionsHost
{
public:
    virtual ~COptionsHost() {}

    // Recorder questions (the engine's Cdr... calls on the selected recorder).
    virtual int GetCdTextCap() = 0;
    virtual int GetBusType() = 0;
    // The 32-bit flags field at offset 20 of the recorder record.
    virtual DWORD GetRecorderFlags() = 0;
    // Buffer-under-run protection of a DVD kind (-1: no kind).
    virtual int BufrCap(int nKind) = 0;
    virtual int BufrDefaultCapOnTest() = 0;
    // The 128-bit set of offered write speed factors for the loaded medium.
    virtual void GetWriteSpeedCaps(DWORD speeds[4]) = 0;
    virtual int ConvertDvdWriteSpeed(int nFactor, int nBase) = 0;
    virtual int DvdPlusRwTestWriteCap() = 0;
    virtual int DvdPlusRTestWriteCap() = 0;
    virtual int RestrictedOverwriteCap() = 0;
    // Whether the DVD-RW can be formatted for restricted overwrite (format type 21).
    virtual int CanFormatRestrictedOverwrite() = 0;
    virtual int GetWriteModeCap() = 0;
    virtual int CopyPermitCap(int nWriteMode) = 0;
    virtual int PreEmphasisCap(int nWriteMode) = 0;
    virtual int RawDaoCap() = 0;
    // The loaded medium's current profile; FALSE when it cannot be asked.
    virtual BOOL QueryCurrentProfile(int* pnProfile) = 0;
    virtual BOOL CanAppendSession(int nProfile, int nMode) = 0;
    // Switches the engine's USB speed limit at once.
    virtual void SetNoUsbLimit(int bNoLimit) = 0;

    // Engine checks.
    virtual BOOL IsCdTextImageExt(LPCTSTR pszPath) = 0;
    virtual BOOL CheckPvdId(LPCTSTR pszText, int nLength, int nClass) = 0;
    virtual BOOL IsValidVolumeLabel(LPCTSTR pszName) = 0;
    // Free bytes of a drive root such as "C:\".
    virtual ULONGLONG GetDiskFree(LPCTSTR pszRoot) = 0;

    // Application dialogs. BrowseFolder and ChooseFile return TRUE on OK with the choice.
    virtual BOOL BrowseFolder(CWnd* pParent, CString& strFolder) = 0;
    virtual BOOL ChooseFile(CWnd* pParent, LPCTSTR pszFilter, LPCTSTR pszInitialName, DWORD dwFlags,
                            CString& strPath) = 0;
    // The program's prompt box with a message and a second (detail) text.
    virtual void ShowPrompt(CWnd* pParent, UINT nHelpContext, UINT nMessage, const CString& strDetail) = 0;
};
