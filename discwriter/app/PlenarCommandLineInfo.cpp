/*
 * Sorts the arguments that MFC hands over one at a time into the program's own switches and
 * values, and leaves the rest to CCommandLineInfo. A switch only sets a flag; the flags decide
 * where later values go, so a value has to follow its switch.
 */
#include "PlenarCommandLineInfo.h"

namespace
{
const TCHAR kProjectExtension[] = _T(".pfl");
}

CPlenarCommandLineInfo::CPlenarCommandLineInfo()
    : m_bAppName(FALSE), m_bBackup(FALSE), m_bAddOn(FALSE), m_bFileLoad(FALSE)
{
}

void CPlenarCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag) {
        if (!ParseSwitch(pszParam))
            ParseParamFlag(pszParam);
    } else if (!ParseValue(pszParam)) {
        ParseParamNotFlag(pszParam);
    }
    ParseLast(bLast);
    // ParseLast turns FileNew into FileOpen once a file name was collected, so this test has to
    // come after it to set the command back. "Disc.PFL" matches too, as case is ignored.
    if (bLast) {
        int nLength = m_strFileName.GetLength();
        if (nLength >= 4 && m_strFileName.Right(4).CompareNoCase(kProjectExtension) == 0) {
            m_strFileName.Empty();
            m_nShellCommand = FileNew;
        }
    }
}

BOOL CPlenarCommandLineInfo::ParseSwitch(LPCTSTR pszSwitch)
{
    CString strSwitch(pszSwitch);
    if (strSwitch.CompareNoCase(_T("backup")) == 0) {
        m_bBackup = TRUE;
        return TRUE;
    }
    if (strSwitch.CompareNoCase(_T("AppName")) == 0) {
        m_bAppName = TRUE;
        return TRUE;
    }
    if (strSwitch.CompareNoCase(_T("addoniso")) == 0 || strSwitch.CompareNoCase(_T("addon-iso")) == 0 ||
        strSwitch.CompareNoCase(_T("addon")) == 0 || strSwitch.CompareNoCase(_T("add-on")) == 0) {
        m_bAddOn = TRUE;
        m_bShowSplash = FALSE;
        return TRUE;
    }
    if (strSwitch.CompareNoCase(_T("fileload")) == 0) {
        m_bFileLoad = TRUE;
        m_bShowSplash = FALSE;
        return TRUE;
    }
    return FALSE;
}

// The flags stay set, so one value can fill several fields: after "/backup /AppName x" both
// m_strBackupName1 and m_strAppName hold x.
BOOL CPlenarCommandLineInfo::ParseValue(LPCTSTR pszValue)
{
    BOOL bTaken = FALSE;
    if (m_bBackup) {
        if (m_strBackupName1.IsEmpty()) {
            m_strBackupName1 = pszValue;
            bTaken = TRUE;
        } else if (m_strBackupName2.IsEmpty()) {
            m_strBackupName2 = pszValue;
            bTaken = TRUE;
        }
    }
    if (m_bAppName && m_strAppName.IsEmpty()) {
        m_strAppName = pszValue;
        bTaken = TRUE;
    }
    // A third value finds no free add-on field and is dropped, yet it counts as taken, so the
    // framework does not get it as a file name.
    if (m_bAddOn) {
        if (m_strAddOn1.IsEmpty())
            m_strAddOn1 = pszValue;
        else if (m_strAddOn2.IsEmpty())
            m_strAddOn2 = pszValue;
        bTaken = TRUE;
    }
    if (m_bFileLoad) {
        if (m_strFileLoad.IsEmpty())
            m_strFileLoad = pszValue;
        bTaken = TRUE;
    }
    return bTaken;
}
