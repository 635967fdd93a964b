/*
 * Answers the option sheets' questions by passing the selected recorder to the engine's Cdr
 * functions. The recorder is read from the application state at each question, so a new selection
 * counts from the next one on. Questions about a recorder test for OV_NO_RECORDER first, so the
 * engine is not called without one. The rest checks identifiers and shows dialogs.
 */
#include "PlenarOptionsHost.h"

#include <afxdlgs.h>

#include "FolderSelectDlg.h"
#include "MediumChecks.h"
#include "OvRecording.h"
#include "OvTools.h"
#include "PlenarApp.h"
#include "PlenarDoc.h"
#include "PromptBox.h"

namespace
{
int Recorder()
{
    return App().m_state.m_nRecorder;
}

BOOL IsDCharacter(TCHAR c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

BOOL IsACharacter(TCHAR c)
{
    // strchr also finds the terminating zero of its list, so a zero character has to be ruled out
    // first.
    return IsDCharacter(c) || (c != 0 && strchr(" !\"%&'()*+,-./:;<=>?", c) != NULL);
}
}

int CPlenarOptionsHost::GetBusType()
{
    return Recorder() == OV_NO_RECORDER ? 0 : CdrGetBusType(Recorder());
}

// Without a recorder, or when the engine has no status record for it, the flags are 0.
DWORD CPlenarOptionsHost::GetRecorderFlags()
{
    const _tagOvRecStatus* pStatus = Recorder() == OV_NO_RECORDER ? NULL : CdrGetRecHandle(Recorder());
    return pStatus != NULL ? pStatus->dwExtraBusType : 0;
}

int CPlenarOptionsHost::BufrCap(int nKind)
{
    (void)nKind;
    return Recorder() == OV_NO_RECORDER ? 0 : CdrBUFRCap(Recorder(), NULL);
}

int CPlenarOptionsHost::BufrDefaultCapOnTest()
{
    return Recorder() == OV_NO_RECORDER ? 0 : CdrBUFRDefaultCapOnTest(Recorder());
}

int CPlenarOptionsHost::DvdPlusRwTestWriteCap()
{
    return Recorder() == OV_NO_RECORDER ? 0 : CdrDVDpRWTestWriteCap(Recorder());
}

int CPlenarOptionsHost::DvdPlusRTestWriteCap()
{
    return Recorder() == OV_NO_RECORDER ? 0 : CdrDVDpRTestWriteCap(Recorder());
}

int CPlenarOptionsHost::RawDaoCap()
{
    return Recorder() == OV_NO_RECORDER ? 0 : CdrRawDAOCap(Recorder(), 0);
}

void CPlenarOptionsHost::SetNoUsbLimit(int bNoLimit)
{
    CdrSetNoUsbLimit(bNoLimit);
}

void CPlenarOptionsHost::GetWriteSpeedCaps(DWORD speeds[4])
{
    // The row is cleared first, so the caller gets four zeros when there is no recorder. Only the
    // first four entries of the row are passed on.
    OvSpeedRow row;
    memset(row, 0, sizeof(row));
    if (Recorder() != OV_NO_RECORDER)
        CdrGetWriteSpeedCapEx(Recorder(), row);
    memcpy(speeds, row, sizeof(DWORD) * 4);
}

// Without a recorder this does not answer 0 but ten times the factor, so 4 gives 40; nBase then
// plays no part.
int CPlenarOptionsHost::ConvertDvdWriteSpeed(int nFactor, int nBase)
{
    return Recorder() == OV_NO_RECORDER ? nFactor * 10 : CdrConvertDVDWriteLogicalSpeed(Recorder(), nFactor, nBase);
}

int CPlenarOptionsHost::RestrictedOverwriteCap()
{
    return Recorder() == OV_NO_RECORDER ? 0 : CdrGetRestrictedOverwriteCap(Recorder());
}

int CPlenarOptionsHost::CanFormatRestrictedOverwrite()
{
    return Recorder() == OV_NO_RECORDER ? 0 : CdrReadFormatCapacityEx(Recorder(), 21, 0, 0);
}

int CPlenarOptionsHost::GetWriteModeCap()
{
    return Recorder() == OV_NO_RECORDER ? 0 : CdrGetWriteModeCap(Recorder());
}

int CPlenarOptionsHost::CopyPermitCap(int nWriteMode)
{
    return Recorder() == OV_NO_RECORDER ? 0 : CdrCopyPermitCap(Recorder(), nWriteMode);
}

// *pnProfile is written only on success, so the caller must not read it after FALSE. The leading
// :: calls the free function, which this method's name would otherwise hide.
BOOL CPlenarOptionsHost::QueryCurrentProfile(int* pnProfile)
{
    WORD wProfile = 0, wReported = 0;
    if (Recorder() == OV_NO_RECORDER || !::QueryCurrentProfile(Recorder(), &wProfile, &wReported))
        return FALSE;
    *pnProfile = wProfile;
    return TRUE;
}

BOOL CPlenarOptionsHost::CanAppendSession(int nProfile, int nMode)
{
    return Recorder() != OV_NO_RECORDER && ::CanAppendSession(Recorder(), nProfile, nMode);
}

// nLength is the greatest number of characters allowed, and an empty text passes. "README.TXT;1"
// passes as class 2 but fails as class 1 at the dot. Lower-case letters fail in every class, and a
// class other than 1 or 2 is checked as a-characters.
BOOL CPlenarOptionsHost::CheckPvdId(LPCTSTR pszText, int nLength, int nClass)
{
    int nChars = lstrlen(pszText);
    if (nChars > nLength)
        return FALSE;
    for (int i = 0; i < nChars; ++i) {
        TCHAR c = pszText[i];
        BOOL bOk = nClass == 1 ? IsDCharacter(c) : nClass == 2 ? (IsDCharacter(c) || c == '.' || c == ';')
                                                               : IsACharacter(c);
        if (!bOk)
            return FALSE;
    }
    return TRUE;
}

// The active document decides when there is one; without it any label that is not empty will do.
// pszName must not be NULL.
BOOL CPlenarOptionsHost::IsValidVolumeLabel(LPCTSTR pszName)
{
    CFrameWnd* pFrame = (CFrameWnd*)AfxGetMainWnd();
    CPlenarDoc* pDoc = pFrame != NULL ? (CPlenarDoc*)pFrame->GetActiveDocument() : NULL;
    return pDoc != NULL ? pDoc->IsValidVolumeLabel(pszName) : *pszName != 0;
}

ULONGLONG CPlenarOptionsHost::GetDiskFree(LPCTSTR pszRoot)
{
    ULARGE_INTEGER available, total, free;
    if (!::GetDiskFreeSpaceEx(pszRoot, &available, &total, &free))
        return 0;
    // This is the space open to the calling user, which a disk quota can make smaller than the
    // total free space. A failed query also gives 0, so the caller cannot tell it from a full
    // disk.
    return available.QuadPart;
}

// strFolder keeps its old value unless the dialog ends with OK; ChooseFile treats strPath the same
// way.
BOOL CPlenarOptionsHost::BrowseFolder(CWnd* pParent, CString& strFolder)
{
    CFolderSelectDlg dlg(pParent);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strFolder = dlg.m_strPath;
    return TRUE;
}

BOOL CPlenarOptionsHost::ChooseFile(CWnd* pParent, LPCTSTR pszFilter, LPCTSTR pszInitialName, DWORD dwFlags,
                                    CString& strPath)
{
    CFileDialog dlg(TRUE, NULL, pszInitialName, dwFlags, pszFilter, pParent);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strPath = dlg.GetPathName();
    return TRUE;
}

void CPlenarOptionsHost::ShowPrompt(CWnd* pParent, UINT nHelpContext, UINT nMessage, const CString& strDetail)
{
    CPromptBox box(pParent);
    box.m_nHelpContext = (int)nHelpContext;
    box.m_strMessage.LoadString(nMessage);
    box.m_strDetails = strDetail;
    box.DoModal();
}
