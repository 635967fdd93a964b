// A scripted host for the option dialogs: capabilities are plain members, calls are counted.
#pragma once

#include <string.h>

#include <vector>

#include "OptionsHost.h"

// Stands in for the recorder, the disk and the message windows behind the option dialogs. A test
// sets the public members before it opens a sheet, and the overrides hand those values back
// unchanged or derive simple answers from them. What the dialogs report in return, such as
// prompts, is kept for the test to read after the sheet has closed.
class CFakeOptionsHost : public COptionsHost
{
public:
    int nCdTextCap = 1, nBusType = 0, nBufr = 0, nBufrOnTest = 0, nWriteModeCap = 6;
    DWORD dwRecorderFlags = 0;
    DWORD speeds[4] = {0, 0, 0, 0};
    int nPlusRwTest = 1, nPlusRTest = 1, nRestricted = 0, nFormat21 = 0, nCopyPermit = 1, nPreEmphasis = 1, nRawDao = 0;
    BOOL bProfileKnown = FALSE;
    int nProfile = 0;
    // Stays -1 until SetNoUsbLimit is called, which tells "not called" from a limit switched off.
    int nLastNoUsbLimit = -1;
    int nLongestValidId = 1000;   // CheckPvdId fails for longer texts and for '*'
    std::vector<UINT> prompts;
    CString strBrowseResult;
    CString strChooseResult;

    int GetCdTextCap() override { return nCdTextCap; }
    int GetBusType() override { return nBusType; }
    DWORD GetRecorderFlags() override { return dwRecorderFlags; }
    int BufrCap(int) override { return nBufr; }
    int BufrDefaultCapOnTest() override { return nBufrOnTest; }
    void GetWriteSpeedCaps(DWORD out[4]) override { memcpy(out, speeds, sizeof(speeds)); }
    // Gives the speed in tenths, the unit that FormatSpeed takes: factor 8 becomes 80 and is shown
    // as X 8.
    int ConvertDvdWriteSpeed(int nFactor, int nBase) override { return nFactor * 10 + (nBase == 0 ? 0 : 0); }
    int DvdPlusRwTestWriteCap() override { return nPlusRwTest; }
    int DvdPlusRTestWriteCap() override { return nPlusRTest; }
    int RestrictedOverwriteCap() override { return nRestricted; }
    int CanFormatRestrictedOverwrite() override { return nFormat21; }
    int GetWriteModeCap() override { return nWriteModeCap; }
    int CopyPermitCap(int) override { return nCopyPermit; }
    int PreEmphasisCap(int) override { return nPreEmphasis; }
    int RawDaoCap() override { return nRawDao; }
    // The profile is written even when the answer is FALSE, so callers have to look at the return
    // value.
    BOOL QueryCurrentProfile(int* pn) override { *pn = nProfile; return bProfileKnown; }
    BOOL CanAppendSession(int, int) override { return FALSE; }
    void SetNoUsbLimit(int b) override { nLastNoUsbLimit = b; }
    BOOL IsCdTextImageExt(LPCTSTR p) override { return strstr(p, ".cdt") != NULL; }
    BOOL CheckPvdId(LPCTSTR p, int, int) override { return (int)strlen(p) <= nLongestValidId && strchr(p, '*') == NULL; }
    BOOL IsValidVolumeLabel(LPCTSTR p) override { return strchr(p, '*') == NULL; }
    ULONGLONG GetDiskFree(LPCTSTR) override { return 300ULL * 1024 * 1024; }
    // An empty scripted result plays the part of a cancelled choice. The caller's text is replaced
    // in that case too.
    BOOL BrowseFolder(CWnd*, CString& s) override { s = strBrowseResult; return !s.IsEmpty(); }
    BOOL ChooseFile(CWnd*, LPCTSTR, LPCTSTR, DWORD, CString& s) override { s = strChooseResult; return !s.IsEmpty(); }
    // Records the message and opens no window, so a prompt cannot hold up a scripted step.
    void ShowPrompt(CWnd*, UINT, UINT nMessage, const CString&) override { prompts.push_back(nMessage); }
};
